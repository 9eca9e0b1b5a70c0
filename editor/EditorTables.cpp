// The editor control's tables.
#include "editor/EditorTables.h"

// Builds the HTML text of a new table, and walks the cells of tables already in a document. The
// two functions share no state: Markup only assembles a string, while ForEachCell fetches each
// table, row and cell from the engine by index and hands the cell to the visitor, whose result
// decides whether the walk goes on.
QString EditorTables::Markup(int ACols, int ARows, bool AHeaderRow)
{
    QString Text = QStringLiteral(
        "<table border=1 cellspacing=0 style=\"border-collapse:collapse\" bordercolor=\"#000000\">");
    for (int Row = 0; Row < ARows; ++Row) {
        Text += QStringLiteral("<tr>");
        for (int Col = 0; Col < ACols; ++Col)
            Text += AHeaderRow && Row == 0 ? QStringLiteral("<th>&nbsp;</th>") : QStringLiteral("<td>&nbsp;</td>");
        Text += QStringLiteral("</tr>");
    }
    return Text + QStringLiteral("</table>");
}

void EditorTables::ForEachCell(const IHTMLDocument2Ptr &ADocument,
                               const std::function<bool(const IHTMLElementPtr &, int)> &AVisit)
{
    const auto Tables = Supports<IHTMLElementCollection>(ADocument->all()->tags(QVariant(QStringLiteral("TABLE"))));
    const int TableCount = Tables->length();
    // Nested tables are entries of their own in this collection, so their cells come after all the
    // cells of the table around them. The counts are read before the visits; an item that has
    // since gone comes back null.
    for (int TableIndex = 0; TableIndex < TableCount; ++TableIndex) {
        const auto Table = Supports<IHTMLTable>(Tables->item(QVariant(TableIndex), QVariant(TableIndex)));
        if (!Table)
            return;
        const int RowCount = Table->rows()->length();
        for (int RowIndex = 0; RowIndex < RowCount; ++RowIndex) {
            const auto Row = Supports<IHTMLTableRow>(Table->rows()->item(QVariant(RowIndex), QVariant(RowIndex)));
            if (!Row)
                break;
            const int CellCount = Row->cells()->length();
            for (int CellIndex = 0; CellIndex < CellCount; ++CellIndex) {
                const IInterfacePtr Item = Row->cells()->item(QVariant(CellIndex), QVariant(CellIndex));
                const auto Cell = Supports<IHTMLTableCell>(Item);
                if (!Cell)
                    break;
                // False from the visitor ends the whole walk, not just this row. The index counts
                // cells, not columns: after a cell with colspan 2 the next one has index 1.
                if (!AVisit(Supports<IHTMLElement>(Item), Cell->cellIndex()))
                    return;
            }
        }
    }
}

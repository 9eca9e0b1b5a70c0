// The editor control's tables: the markup of a new table, and a walk over the cells of every
// table in a document.
#pragma once

#include "engine/EngineInterfaces.h"

#include <functional>

namespace EditorTables {
// A bordered table of ACols x ARows empty cells; with AHeaderRow its first row is of header
// cells.
QString Markup(int ACols, int ARows, bool AHeaderRow = false);
// Calls AVisit(cell, its index in the row) for every cell of every table, in document order,
// until it returns false. A table, row or cell that is no longer there ends the walk of its
// collection (a visit may run a modal loop in which the document changes).
void ForEachCell(const IHTMLDocument2Ptr &ADocument, const std::function<bool(const IHTMLElementPtr &, int)> &AVisit);
}

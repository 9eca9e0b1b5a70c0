// The format at the caret: font, size, colours and paragraph style, as the page reports them.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// A paragraph style (the engine command "FormatBlock"). Other: the caret's block has none of
// these styles (a list item, a table cell, a division, the body).
enum class TBlockFormat { Other, Paragraph, Heading1, Heading2, Heading3, Heading4, Heading5, Heading6, Preformatted,
                          Quotation, Address };

// The format of the selection's start, where the engine reads it: a style a command left
// pending at the caret counts.
struct TCaretFormat
{
    QString FontName;         // the first font family, unquoted ("Courier New", "serif")
    int FontSize = 0;         // on the scale of FontSize, 1 (smallest) to 7; 0 when between
    QColor ForegroundColor;   // the text's colour
    QColor BackgroundColor;   // the background behind the text; invalid where none is set
    TBlockFormat BlockFormat = TBlockFormat::Other; // the style of the block the caret is in

    // Whether every part of the two formats is the same.
    bool operator==(const TCaretFormat &AOther) const;
    // Whether any part differs.
    bool operator!=(const TCaretFormat &AOther) const { return !(*this == AOther); }
};
Q_DECLARE_METATYPE(TCaretFormat)

namespace CaretFormat {
// The tag the engine's command takes for AFormat ("<h1>"); empty for Other.
QString Tag(TBlockFormat AFormat);
// The style of a block's tag name in any case ("H1", "blockquote"); Other for the rest.
TBlockFormat FromTag(const QString &ATag);
// The page agent's report of the format ([name, size, "#rrggbb", "#rrggbb" or "", tag]).
TCaretFormat FromAgent(const QVariant &AValue);
}

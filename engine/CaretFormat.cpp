// The format at the caret, and the paragraph styles' tags.
#include "engine/CaretFormat.h"

#include <QVariantList>
#include <array>

namespace {

// In the enumeration's order.
constexpr std::array<const char *, 11> Tags = {"", "p", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote", "address"};

} // namespace

bool TCaretFormat::operator==(const TCaretFormat &AOther) const
{
    // The != operator is derived from this one, so a field added to TCaretFormat must be compared
    // here too.
    return FontName == AOther.FontName && FontSize == AOther.FontSize && ForegroundColor == AOther.ForegroundColor
        && BackgroundColor == AOther.BackgroundColor && BlockFormat == AOther.BlockFormat;
}

QString CaretFormat::Tag(TBlockFormat AFormat)
{
    // The enumerator's value is the index: Heading1 is 2, which finds h1 and returns it in angle
    // brackets. Other is 0, whose empty name gives an empty string.
    const char *Name = Tags.at(static_cast<std::size_t>(AFormat));
    return *Name ? QStringLiteral("<%1>").arg(QLatin1String(Name)) : QString();
}

TBlockFormat CaretFormat::FromTag(const QString &ATag)
{
    // Starts at 1 to pass over the empty name of Other. H2 matches at index 3, which is Heading2.
    for (std::size_t Index = 1; Index < Tags.size(); ++Index)
        if (ATag.compare(QLatin1String(Tags.at(Index)), Qt::CaseInsensitive) == 0)
            return static_cast<TBlockFormat>(Index);
    return TBlockFormat::Other;
}

TCaretFormat CaretFormat::FromAgent(const QVariant &AValue)
{
    const QVariantList Fields = AValue.toList();
    TCaretFormat Result;
    // A report with fewer than five fields is not used in part: the result is the default format,
    // with size 0, invalid colours and Other.
    if (Fields.size() < 5)
        return Result;
    Result.FontName = Fields.at(0).toString();
    Result.FontSize = Fields.at(1).toInt();
    Result.ForegroundColor = QColor(Fields.at(2).toString());
    Result.BackgroundColor = QColor(Fields.at(3).toString());
    Result.BlockFormat = FromTag(Fields.at(4).toString());
    return Result;
}

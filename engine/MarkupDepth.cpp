// How deep a document's markup nests its elements, to refuse one the engine cannot lay out in time.
#include "engine/MarkupDepth.h"

#include "engine/EngineErrors.h"

#include <cstring>

namespace {

// A tag name of up to 8 letters or digits in lower case, packed into one number; 0 for a longer
// name, which is none of the names below.
using TNameKey = quint64;
constexpr TNameKey Key(const char *AName)
{
    TNameKey Result = 0;
    for (int Index = 0; AName[Index]; ++Index)
        Result = Result << 8 | TNameKey(uchar(AName[Index]));
    return Result;
}

// Elements that add no level: void elements; those whose end tag may be left out, which a sloppy
// document opens again and again without closing; and those that a new one of their kind closes
// (a link in a link).
bool IsUncounted(TNameKey AName)
{
    static constexpr TNameKey Names[] = {
        Key("area"), Key("base"), Key("br"), Key("col"), Key("embed"), Key("hr"), Key("img"), Key("input"),
        Key("link"), Key("meta"), Key("param"), Key("source"), Key("track"), Key("wbr"), Key("basefont"),
        Key("bgsound"), Key("frame"), Key("keygen"), Key("image"), Key("isindex"), Key("spacer"), Key("nextid"),
        Key("p"), Key("li"), Key("dt"), Key("dd"), Key("tr"), Key("td"), Key("th"), Key("thead"), Key("tbody"),
        Key("tfoot"), Key("option"), Key("optgroup"), Key("colgroup"), Key("caption"), Key("rb"), Key("rt"),
        Key("rtc"), Key("rp"), Key("html"), Key("head"), Key("body"), Key("a"), Key("button"), Key("form"),
        Key("nobr")};
    for (const TNameKey Name : Names)
        if (Name == AName)
            return true;
    return false;
}

// Elements whose content is text, not markup, up to their own end tag ("plaintext" has no end).
bool IsRawText(TNameKey AName)
{
    static constexpr TNameKey Names[] = {Key("script"), Key("style"), Key("textarea"), Key("title"),
                                         Key("xmp"), Key("noembed"), Key("noframes")};
    for (const TNameKey Name : Names)
        if (Name == AName)
            return true;
    return false;
}

// "</name" for a packed name.
QByteArray EndTagOf(TNameKey AName)
{
    QByteArray Name;
    for (; AName; AName >>= 8)
        Name.prepend(char(AName & 0xFF));
    return "</" + Name;
}

char16_t Lower(char16_t AChar)
{
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + 32) : AChar;
}
bool IsLetter(char16_t AChar)
{
    return Lower(AChar) >= u'a' && Lower(AChar) <= u'z';
}

// Where AChar is next in [AFrom, ASize) of AText; ASize when nowhere.
qsizetype IndexOf(const char *AText, qsizetype ASize, char AChar, qsizetype AFrom)
{
    if (AFrom >= ASize)
        return ASize;
    const void *Found = std::memchr(AText + AFrom, AChar, size_t(ASize - AFrom));
    return Found ? static_cast<const char *>(Found) - AText : ASize;
}
qsizetype IndexOf(const char16_t *AText, qsizetype ASize, char AChar, qsizetype AFrom)
{
    if (AFrom >= ASize)
        return ASize;
    const qsizetype Found = QStringView(AText, ASize).indexOf(QChar::fromLatin1(AChar), AFrom);
    return Found < 0 ? ASize : Found;
}

// Where ANeedle (ASCII, lower case) starts in AText from AFrom on, in any case; ASize when absent.
template<class TChar>
qsizetype Find(const TChar *AText, qsizetype ASize, const QByteArray &ANeedle, qsizetype AFrom)
{
    for (qsizetype Index = AFrom;; ++Index) {
        Index = IndexOf(AText, ASize, ANeedle[0], Index);
        if (Index + ANeedle.size() > ASize)
            return ASize;
        qsizetype Matched = 1;
        while (Matched < ANeedle.size() && Lower(char16_t(AText[Index + Matched])) == char16_t(ANeedle[Matched]))
            ++Matched;
        if (Matched == ANeedle.size())
            return Index;
    }
}

template<class TChar>
int DeepestIn(const TChar *AText, qsizetype ASize, int AStopAt)
{
    const auto At = [&](qsizetype AIndex) { return AIndex < ASize ? Lower(char16_t(AText[AIndex])) : u'\0'; };
    int Depth = 0;
    int Deepest = 0;
    qsizetype Index = 0;
    while (Deepest <= AStopAt) {
        Index = IndexOf(AText, ASize, '<', Index);
        if (Index >= ASize)
            break;
        const char16_t Next = At(Index + 1);
        if (Next == u'!' || Next == u'?') {
            // A comment ends at "-->", a declaration at its '>'.
            const bool Comment = At(Index + 2) == u'-' && At(Index + 3) == u'-';
            Index = (Comment ? Find(AText, ASize, QByteArrayLiteral("-->"), Index + 4)
                             : IndexOf(AText, ASize, '>', Index + 2)) + 1;
            continue;
        }
        const bool Closing = Next == u'/';
        qsizetype NameEnd = Index + (Closing ? 2 : 1);
        if (!IsLetter(At(NameEnd))) {
            ++Index;
            continue;
        }
        TNameKey Name = 0;
        for (int Length = 0; IsLetter(At(NameEnd)) || (At(NameEnd) >= u'0' && At(NameEnd) <= u'9'); ++NameEnd, ++Length)
            Name = Length < 8 ? Name << 8 | TNameKey(At(NameEnd)) : 0;
        // The tag's end: a '>' outside quoted attribute values.
        qsizetype TagEnd = IndexOf(AText, ASize, '>', NameEnd);
        for (qsizetype Scan = NameEnd; Scan < TagEnd; ++Scan) {
            const char16_t Quote = At(Scan);
            if (Quote == u'"' || Quote == u'\'') {
                Scan = IndexOf(AText, ASize, char(Quote), Scan + 1);
                TagEnd = IndexOf(AText, ASize, '>', qMax(Scan, TagEnd));
            }
        }
        const bool SelfClosing = TagEnd > NameEnd && At(TagEnd - 1) == u'/';
        Index = TagEnd + 1;
        if (Name == 0 || IsUncounted(Name))
            continue;
        if (Closing) {
            if (Depth > 0)
                --Depth;
            continue;
        }
        if (IsRawText(Name)) {
            Index = Find(AText, ASize, EndTagOf(Name), Index);
            continue;
        }
        if (SelfClosing)
            continue;
        Deepest = qMax(Deepest, ++Depth);
    }
    return Deepest;
}

} // namespace

int MarkupDepth::Deepest(QByteArrayView AMarkup, int AStopAt)
{
    return DeepestIn(AMarkup.data(), AMarkup.size(), AStopAt);
}

int MarkupDepth::Deepest(QStringView AMarkup, int AStopAt)
{
    return DeepestIn(AMarkup.utf16(), AMarkup.size(), AStopAt);
}

namespace {
void Refuse(int ADepth, const QString &AShownName)
{
    if (ADepth <= MarkupDepth::Limit)
        return;
    const QString Reason = QStringLiteral("The document nests its elements more than %1 levels deep; the HTML engine keeps "
                                          "at most 512 levels of it and would take a minute or more to lay it out.")
                               .arg(MarkupDepth::Limit);
    if (AShownName.isEmpty())
        throw EReadError::FromStream(Reason);
    throw EReadError::FromFile(AShownName, Reason);
}
} // namespace

void MarkupDepth::Check(QByteArrayView AMarkup, const QString &AShownName)
{
    Refuse(Deepest(AMarkup), AShownName);
}

void MarkupDepth::Check(QStringView AMarkup, const QString &AShownName)
{
    Refuse(Deepest(AMarkup), AShownName);
}

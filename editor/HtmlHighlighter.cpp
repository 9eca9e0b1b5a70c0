// THtmlHighlighter: HTML source colours.
#include "editor/HtmlHighlighter.h"

#include <QRegularExpression>

namespace {
// The block state of a line that ends inside a comment.
constexpr int InComment = 1;
}

THtmlHighlighter::THtmlHighlighter(QTextDocument *ADocument)
    : QSyntaxHighlighter(ADocument)
{
    FTag.setForeground(QColor(0x1f, 0x4e, 0xa8));
    FTag.setFontWeight(QFont::Bold);
    FAttribute.setForeground(QColor(0x8a, 0x2b, 0x1f));
    FValue.setForeground(QColor(0x1e, 0x7a, 0x32));
    FEntity.setForeground(QColor(0x7a, 0x4c, 0x00));
    FComment.setForeground(QColor(0x80, 0x80, 0x80));
    FComment.setFontItalic(true);
}

// Works on one line at a time; a later setFormat replaces an earlier one, so the order of the
// passes decides which colour wins. Open is local, so attributes are coloured only where a tag's
// start and end are on the same line.
void THtmlHighlighter::highlightBlock(const QString &AText)
{
    // Matches either a tag's start up to a space, slash or bracket, or its end. In <a href="x">
    // the start is <a, Open becomes 2 and the end is found at 11, which leaves href="x" with its
    // leading space for the attribute pass.
    static const QRegularExpression Tag(QStringLiteral("</?[A-Za-z!][^\\s>/]*|/?>"));
    // Group 1 is the name and group 3 the value with its quotes; group 3 is empty for an attribute
    // without a value.
    static const QRegularExpression Attribute(QStringLiteral("\\s([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*(=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+))?"));
    static const QRegularExpression Entity(QStringLiteral("&[A-Za-z0-9#]+;"));

    // Tags first, then what is inside them, then comments over everything.
    qsizetype Open = -1;
    for (qsizetype At = 0; At < AText.size();) {
        const QRegularExpressionMatch Match = Tag.match(AText, At);
        if (!Match.hasMatch())
            break;
        setFormat(int(Match.capturedStart()), int(Match.capturedLength()), FTag);
        // The pattern's first alternative stops before a closing bracket, so only a tag's end can
        // have one as its last character.
        const bool Closes = Match.captured().endsWith(QLatin1Char('>'));
        if (!Closes)
            Open = Match.capturedEnd();
        else if (Open >= 0) {
            // The attributes between the tag's name and its end.
            const QString Inside = AText.mid(Open, Match.capturedStart() - Open);
            auto Attributes = Attribute.globalMatch(Inside);
            while (Attributes.hasNext()) {
                const QRegularExpressionMatch Each = Attributes.next();
                setFormat(int(Open + Each.capturedStart(1)), int(Each.capturedLength(1)), FAttribute);
                if (Each.capturedLength(3) > 0)
                    setFormat(int(Open + Each.capturedStart(3)), int(Each.capturedLength(3)), FValue);
            }
            Open = -1;
        }
        At = Match.capturedEnd();
    }
    auto Entities = Entity.globalMatch(AText);
    while (Entities.hasNext()) {
        const QRegularExpressionMatch Each = Entities.next();
        setFormat(int(Each.capturedStart()), int(Each.capturedLength()), FEntity);
    }

    setCurrentBlockState(0);
    // A line that continues a comment has no opening mark of its own, so the comment starts at 0.
    qsizetype Start = previousBlockState() == InComment ? 0 : AText.indexOf(QLatin1String("<!--"));
    while (Start >= 0) {
        // Skipping the four characters of the opening mark keeps its own dashes from counting as
        // part of the end mark.
        const qsizetype End = AText.indexOf(QLatin1String("-->"), Start + (previousBlockState() == InComment && Start == 0 ? 0 : 4));
        qsizetype Length;
        if (End < 0) {
            setCurrentBlockState(InComment);
            Length = AText.size() - Start;
        } else {
            // The 3 takes in the end mark: for <!--x--> End is 5 and Length 8.
            Length = End - Start + 3;
        }
        setFormat(int(Start), int(Length), FComment);
        Start = End < 0 ? -1 : AText.indexOf(QLatin1String("<!--"), Start + Length);
    }
}

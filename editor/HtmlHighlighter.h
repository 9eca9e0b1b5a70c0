// THtmlHighlighter: colours HTML source in a plain-text editor.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

// Tags and their names, attribute names, quoted values, entities and comments each get their
// own colour; a comment may run over several lines.
class THtmlHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit THtmlHighlighter(QTextDocument *ADocument);

    QTextCharFormat TagFormat() const { return FTag; }
    QTextCharFormat AttributeFormat() const { return FAttribute; }
    QTextCharFormat ValueFormat() const { return FValue; }
    QTextCharFormat CommentFormat() const { return FComment; }

protected:
    void highlightBlock(const QString &AText) override;

private:
    QTextCharFormat FTag;
    QTextCharFormat FAttribute;
    QTextCharFormat FValue;
    QTextCharFormat FEntity;
    QTextCharFormat FComment;
};

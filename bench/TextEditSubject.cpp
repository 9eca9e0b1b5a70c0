// Qt's own rich text editor as the baseline of the side-by-side comparison.
#include "bench/TextEditSubject.h"

#include "bench/BenchIO.h"
#include "bench/BenchTiming.h"
#include "engine/EngineErrors.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QVBoxLayout>

// Measures a QTextEdit through its own synchronous calls, so each operation has taken effect when
// it returns and the deadlines go unused. Formatting, state refresh and the typing check all work
// on the edit's text cursor, and the selection left by one call is what the next one meets.
// PrepareTyping therefore has to come before the first TypeKey: a key pressed while everything is
// still selected would replace the document.
TTextEditSubject::TTextEditSubject()
{
    FWindow = new QWidget;
    FWindow->setWindowTitle(QStringLiteral("QTextEdit"));
    auto *Layout = new QVBoxLayout(FWindow);
    Layout->setContentsMargins(0, 0, 0, 0);
    FEdit = new QTextEdit(FWindow);
    Layout->addWidget(FEdit);
    FWindow->resize(1024, 768);
    FWindow->show();
}

TTextEditSubject::~TTextEditSubject()
{
    // The edit and the layout are children of the window, so this one delete frees them too.
    delete FWindow;
}

void TTextEditSubject::LoadDocument(const QString &AFileName)
{
    FEdit->setHtml(QString::fromUtf8(BenchIO::ReadFile(AFileName)));
    // The layout runs lazily; asking for the document's size finishes it.
    FEdit->document()->documentLayout()->documentSize();
}

QString TTextEditSubject::SerialiseDocument()
{
    return FEdit->toHtml();
}

bool TTextEditSubject::SelectAllAndFormat(TSideCommand ACommand, int ADeadline)
{
    Q_UNUSED(ADeadline)
    FEdit->selectAll();
    // textCursor() returns a copy, but edits made through it change the document itself. The
    // selection stays as it was, so the copy need not be set back.
    QTextCursor Cursor = FEdit->textCursor();
    switch (ACommand) {
    case TSideCommand::Bold: {
        QTextCharFormat Format;
        Format.setFontWeight(QFont::Bold);
        // Merging sets only the weight; italics, sizes and colours already in the text survive,
        // which setCharFormat would overwrite.
        Cursor.mergeCharFormat(Format);
        break;
    }
    case TSideCommand::JustifyCenter: {
        QTextBlockFormat Format;
        Format.setAlignment(Qt::AlignHCenter);
        Cursor.mergeBlockFormat(Format);
        break;
    }
    case TSideCommand::InsertUnorderedList:
        // One new list takes in all selected blocks, including those that belonged to another list
        // before.
        Cursor.createList(QTextListFormat::ListDisc);
        break;
    }
    return true;
}

void TTextEditSubject::SelectEverything()
{
    FEdit->selectAll();
}

void TTextEditSubject::RefreshState()
{
    // The same eight states: character format at the cursor, block alignment, the list's style.
    const QTextCharFormat Char = FEdit->currentCharFormat();
    const QTextCursor Cursor = FEdit->textCursor();
    const Qt::Alignment Alignment = Cursor.blockFormat().alignment();
    // Null when the cursor's block is in no list, hence the check before each style test below.
    const QTextList *List = Cursor.currentList();
    // The order fixes the bit positions in FStates. A block without an alignment of its own reads
    // as left aligned.
    const bool States[] = {Char.fontWeight() >= QFont::DemiBold, Char.fontUnderline(), Char.fontItalic(),
                           bool(Alignment & Qt::AlignLeft), bool(Alignment & Qt::AlignRight),
                           bool(Alignment & Qt::AlignHCenter),
                           List && List->format().style() == QTextListFormat::ListDisc,
                           List && List->format().style() == QTextListFormat::ListDecimal};
    // Packs the states with the first as the highest bit: bold text in a left-aligned block
    // outside a list gives 10010000 in binary, 144.
    FStates = 0;
    for (bool State : States)
        FStates = FStates * 2 + (State ? 1 : 0);
}

double TTextEditSubject::Coverage(TSideCommand ACommand)
{
    // Characters are weighed, not blocks or fragments: a bold "ab c" followed by a plain "de"
    // gives 3 hits of 5, so 0.6.
    qint64 All = 0, Hit = 0;
    for (QTextBlock Block = FEdit->document()->begin(); Block.isValid(); Block = Block.next()) {
        // A property of the whole block, worked out once for its fragments. For Bold it is
        // computed too but not used, as weight can change within a block.
        const bool BlockHit = ACommand == TSideCommand::JustifyCenter
                                  ? bool(Block.blockFormat().alignment() & Qt::AlignHCenter)
                                  : Block.textList() != nullptr;
        for (auto Fragment = Block.begin(); !Fragment.atEnd(); ++Fragment) {
            const QString Text = Fragment.fragment().text();
            qint64 Visible = 0;
            for (QChar Character : Text)
                Visible += Character.isSpace() ? 0 : 1;
            All += Visible;
            const bool FragmentHit = ACommand == TSideCommand::Bold
                                         ? Fragment.fragment().charFormat().fontWeight() >= QFont::DemiBold
                                         : BlockHit;
            Hit += FragmentHit ? Visible : 0;
        }
    }
    // A document without visible characters gives 0 instead of dividing by zero.
    return All ? double(Hit) / All : 0;
}

void TTextEditSubject::Activate()
{
    FWindow->activateWindow();
    FEdit->setFocus();
}

void TTextEditSubject::PrepareTyping()
{
    // Also drops a selection left by an earlier run.
    FEdit->moveCursor(QTextCursor::Start);
    Activate();
}

bool TTextEditSubject::TypeKey(int ATyped, int ADeadline)
{
    Q_UNUSED(ADeadline)
    // The key press edits the document before it returns; the refresh is what a tool bar
    // connected to the cursor's format changes runs.
    QTest::keyClick(FEdit, 'x');
    RefreshState();
    const QTextCursor Cursor = FEdit->textCursor();
    const int Column = Cursor.positionInBlock();
    // With three typed before "Hello", the block reads "xxxHello" and the caret is at column 3, so
    // mid(0, 3) must be "xxx". The column test comes first to keep the start position from going
    // negative.
    return Column >= ATyped && Cursor.block().text().mid(Column - ATyped, ATyped) == QString(ATyped, QLatin1Char('x'));
}

void TTextEditSubject::Settle()
{
    FEdit->document()->documentLayout()->documentSize();
    BenchTiming::PumpEvents(150);
}

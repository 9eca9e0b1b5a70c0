// The editors' Qt API against the real engine: the signals and when they fire (and when not),
// the modified flag through edits, undo, loads and saves, selecting and finding text, QColor
// commands, and command states read right after a command.
#include "ModalAnswer.h"
#include "EditorWindowTest.h"
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"
#include "htmledit/HtmlEdit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextLayout>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <atomic>
#include <iterator>
#include <thread>

using namespace TestSupport;

namespace {

// Writes ABytes into the file AName of the test's folder and returns its path; empty when it
// cannot be written.
QString WriteTempFile(const QString &AName, const QByteArray &ABytes)
{
    // The slash is put in here, so AName is a bare file name. The same name gives the same path
    // again, which is how several Open calls in one test come to load from one path.
    const QString Path = TempDir() + QLatin1Char('/') + AName;
    return WriteFile(Path, ABytes) ? Path : QString();
}

// Follows the chain of focus proxies to the widget at its end, the one that gets the keys when
// AWidget is given the focus. AWidget must not be null, since it is read before any check; the
// result is then not null either.
QWidget *KeyTarget(QWidget *AWidget)
{
    QWidget *Target = AWidget;
    while (Target->focusProxy())
        Target = Target->focusProxy();
    return Target;
}

// The modified flags a spy on modificationChanged recorded, in order.
QList<bool> Flags(const QSignalSpy &ASpy)
{
    QList<bool> Result;
    // Takes the first argument of each emission as a bool, so it serves loadFinished,
    // undoAvailable and redoAvailable just as well. A spy on a signal without arguments would fail
    // in at(0).
    for (const QList<QVariant> &Arguments : ASpy)
        Result.append(Arguments.at(0).toBool());
    return Result;
}

// Either editor, driven through what both offer.
struct TEditorUnderTest
{
    // For THtmlEdit this is the same object as Browser, as that editor is its own browser. For
    // TZoHTMLEditor the signals are spied on the control, while selecting, finding and command
    // states go through the browser inside it.
    QObject *Object;     // has the signals
    TWebBrowser *Browser;
    std::function<void(const QByteArray &)> Open; // loads a body from a file, editing on
    std::function<void()> Bold, Undo, Redo;
    std::function<void(const QString &)> Save;
    std::function<bool()> CanUndo, CanRedo;
};

// Calls that another thread makes on the editors, each of which must fail at once.
struct TThreadCall
{
    const char *Name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Both editors
    // are passed to each call, and a call uses the one it is about.
    void (*Run)(TZoHTMLEditor &AEditor, THtmlEdit &AEdit);
};
// The index into this table is the "call" column of callsFromAnotherThreadFailAtOnce, and the
// names become row names. Results are cast to void because the test looks only at what the call
// throws.
const TThreadCall ThreadCalls[] = {
    {"TZoHTMLEditor::HTML", [](TZoHTMLEditor &AEditor, THtmlEdit &) { (void)AEditor.HTML(); }},
    {"TZoHTMLEditor::IsModified", [](TZoHTMLEditor &AEditor, THtmlEdit &) { (void)AEditor.IsModified(); }},
    {"TWebBrowser::Navigate", [](TZoHTMLEditor &AEditor, THtmlEdit &) { AEditor.HTMLEditor()->Navigate(QString()); }},
    {"THtmlEdit::LoadFromStream", [](TZoHTMLEditor &, THtmlEdit &AEdit) {
         // The stream is made on the calling thread and is valid and open for reading, so a
         // failure comes from the thread check and not from bad input.
         QBuffer Stream;
         Stream.setData(Utf16LE(QStringLiteral("<p>x</p>")));
         Stream.open(QIODevice::ReadOnly);
         AEdit.LoadFromStream(&Stream);
     }},
    {"IHTMLDocument2::body", [](TZoHTMLEditor &, THtmlEdit &AEdit) {
         (void)Supports<IHTMLDocument2>(AEdit.Document())->body();
     }},
};

} // namespace

// Runs the editors of the fixture's window through their Qt interface. FEditor is the control most
// tests use; a test that needs a THtmlEdit makes its own as a child of FWindow. Qt Test runs each
// private slot as a test, and a slot with the suffix _data supplies the rows for the slot of the
// same name.
class TestQtApi : public TEditorWindowTest
{
    Q_OBJECT

private:
    // Loads ABody from a file into the editor and switches editing on.
    void Open(const QByteArray &ABody)
    {
        const QString Path = WriteTempFile(QStringLiteral("open.html"),
                                           "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + ABody
                                               + "</body></html>");
        // QVERIFY returns only from the function it stands in. A failure here marks the test as
        // failed and skips the load, but the calling test goes on with the document it had.
        QVERIFY(!Path.isEmpty());
        FEditor->LoadFromFile(Path);
        FEditor->Edit();
    }
    // Types AText where the caret is, as the user would.
    void Type(const QString &AText)
    {
        QWidget *Target = FocusForTyping(Browser());
        QVERIFY(Target);
        // The keys reach the page asynchronously, so a caller waits with one of the QTRY macros
        // before it looks at the flag or the text.
        QTest::keyClicks(Target, AText);
    }
    // The rows of a test that runs on either editor: "control" is true for TZoHTMLEditor.
    static void EditorRows()
    {
        // Name and type have to match the QFETCH(bool, control) of the tests that use these rows.
        QTest::addColumn<bool>("control");
        QTest::newRow("TZoHTMLEditor") << true;
        QTest::newRow("THtmlEdit") << false;
    }
    // Lets every report the page has sent so far arrive: a selection placed now is reported
    // after them, and the page's reports arrive in order.
    void Settle(QSignalSpy &ASelection)
    {
        // Cleared first, so that only reports arriving from now on end the wait. The caret is at
        // offset 0 afterwards: a caller that needs another selection has to place it after this
        // call.
        ASelection.clear();
        FEditor->SelectText(0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(ASelection.count() > 0, 30000);
    }

private slots:
    void loadIsNoModificationTypingIsAndUndoGoesBack()
    {
        // The spies exist before the load, so anything the load itself emits is recorded and the
        // zero counts below cover it.
        QSignalSpy Loaded(FEditor, &TZoHTMLEditor::loadFinished);
        QSignalSpy Modification(FEditor, &TZoHTMLEditor::modificationChanged);
        QSignalSpy Contents(FEditor, &TZoHTMLEditor::contentsChanged);
        QSignalSpy Selection(FEditor, &TZoHTMLEditor::selectionChanged);
        Open("<p>alpha beta</p>");
        QTRY_COMPARE_WITH_TIMEOUT(Loaded.count(), 1, 30000);
        QCOMPARE(Loaded.first().at(0).toBool(), true);
        // Without this wait a late report from the load could arrive after the checks for zero,
        // and they would pass without having proved anything.
        Settle(Selection);
        QVERIFY(!FEditor->IsModified());
        QCOMPARE(Modification.count(), 0);
        QCOMPARE(Contents.count(), 0);

        // Offset 5 is just behind "alpha", so typing XY there gives "alphaXY beta".
        FEditor->SelectText(5, 0);
        Type(QStringLiteral("XY"));
        // Two keys are typed but one true is expected: the signal tells a change of the flag, not
        // each edit.
        QTRY_COMPARE_WITH_TIMEOUT(Flags(Modification), QList<bool>{true}, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(Contents.count() >= 1, 30000);
        QVERIFY(FEditor->IsModified());
        QVERIFY(FEditor->Text().contains(QStringLiteral("alphaXY beta")));

        // Both keys go back in one step, which returns the document to its loaded state and so
        // clears the flag. The checks after Undo and Redo do not wait, as these commands have
        // taken effect when they return.
        FEditor->Undo();
        QVERIFY(!FEditor->IsModified());
        QCOMPARE(Flags(Modification), (QList<bool>{true, false}));
        FEditor->Redo();
        QVERIFY(FEditor->IsModified());

        const QString Path = TempDir() + QStringLiteral("/saved.html");
        FEditor->SaveToFile(Path);
        QVERIFY(!FEditor->IsModified());
        // The third entry comes from the redo, the fourth from the save. The save makes the
        // present text the unmodified state.
        QCOMPARE(Flags(Modification), (QList<bool>{true, false, true, false}));
        // Typing after the save is its own step: one undo is the saved text again.
        FEditor->SelectText(0, 0);
        Type(QStringLiteral("Z"));
        QTRY_VERIFY_WITH_TIMEOUT(FEditor->IsModified(), 30000);
        FEditor->Undo();
        QVERIFY(!FEditor->IsModified());
        QVERIFY(FEditor->Text().contains(QStringLiteral("alphaXY beta")));
        QVERIFY(!FEditor->Text().contains(QLatin1Char('Z')));

        // A load clears the flag.
        FEditor->SetModified(true);
        QVERIFY(FEditor->IsModified());
        // Drops the true that SetModified has just caused, so that the list below holds only what
        // the load tells.
        Modification.clear();
        Open("<p>other</p>");
        QVERIFY(!FEditor->IsModified());
        QCOMPARE(Flags(Modification), QList<bool>{false});
    }

    void commandsEmitContentsOnlyWhenTheyChangeSomething()
    {
        Open("<p>alpha beta</p>");
        // Created after the load, so the load's own signals do not count here.
        QSignalSpy Contents(FEditor, &TZoHTMLEditor::contentsChanged);
        QSignalSpy Selection(FEditor, &TZoHTMLEditor::selectionChanged);
        QSignalSpy States(FEditor, &TZoHTMLEditor::commandStateChanged);
        // A caret takes bold for what is typed next; the document stays as it is.
        FEditor->SelectText(2, 0);
        FEditor->Bold();
        // Waits for the page's reports, since a change wrongly reported for the bold at the caret
        // could come later than the command's return.
        Settle(Selection);
        QCOMPARE(Contents.count(), 0);
        QVERIFY(!FEditor->IsModified());

        // The match is left selected, which gives the next Bold text to work on. Settle had moved
        // the caret to the start.
        QVERIFY(FEditor->FindText(QStringLiteral("beta")));
        FEditor->Bold();
        // The states and the flag reflect the command before the event loop runs again.
        QVERIFY(FEditor->IsBold());
        QVERIFY(FEditor->IsModified());
        QVERIFY(Contents.count() >= 1);
        QVERIFY(States.count() >= 1);
        QCOMPARE(FEditor->property("Bold").toBool(), true);
        QCOMPARE(FEditor->property("Modified").toBool(), true);
        // setProperty returns true only when the property is declared and writable with a bool, so
        // this checks the declaration as well as the effect on the flag.
        QVERIFY(FEditor->setProperty("Modified", false));
        QVERIFY(!FEditor->IsModified());
        // Errors in property access go to the application's error display instead of being thrown,
        // so the captured list has to be looked at to notice them.
        QVERIFY(CapturedErrors().isEmpty());
    }

    void findText_data()
    {
        QTest::addColumn<QString>("text");
        // The flags travel as a plain int, which needs no metatype registration, and are turned
        // back into TFindFlags in the test.
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("start"); // -1: not found
        QTest::addColumn<QString>("html");
        // The body's text is "Cat cat concat cat.": the matches start at 0, 4, 11 and 15.
        QTest::newRow("any case") << "cat" << 0 << 0 << 0 << "Cat";
        // "Cat" at 0 differs in case and is passed over, so the first match is the one at 4.
        QTest::newRow("case") << "cat" << int(TFindFlag::CaseSensitive) << 0 << 4 << "cat";
        QTest::newRow("next after caret") << "cat" << 0 << 1 << 4 << "cat";
        // A match that starts where an element starts selects inside it, none of the text before.
        QTest::newRow("whole words skip concat") << "cat" << int(TFindFlag::WholeWords) << 5 << 15 << "cat";
        // From 5 the rest of the word at 4 holds no whole match, so the next one is the end of
        // "concat": that word starts at 8 and its "cat" at 11.
        QTest::newRow("inside a word") << "cat" << 0 << 5 << 11 << "cat";
        // Looking back from 10, the match at 11 is still ahead and the nearest one behind starts
        // at 4.
        QTest::newRow("backward") << "cat" << int(TFindFlag::Backward) << 10 << 4 << "cat";
        // The last match starts at 15, before the caret at 16, so the search goes on from the
        // beginning and finds the one at 0.
        QTest::newRow("wraps round") << "cat" << 0 << 16 << 0 << "Cat";
        QTest::newRow("missing") << "dog" << 0 << 0 << -1 << "";
        // The match starts with the last letter of "concat" at 13, runs through the bold word and
        // ends with the full stop. The HTML therefore holds the whole b element, unlike in the
        // rows that match only the text inside it.
        QTest::newRow("across elements") << "t cat." << 0 << 0 << 13 << "t <b>cat</b>.";
    }
    void findText()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(int, caret);
        QFETCH(int, start);
        QFETCH(QString, html);
        Open("<p>Cat cat concat <b>cat</b>.</p>");
        FEditor->SelectText(caret, 0);
        // One comparison covers both outcomes: FindText has to return true exactly for the rows
        // with a start of 0 or more.
        QCOMPARE(FEditor->FindText(text, TFindFlags(flags)), start >= 0);
        if (start < 0) {
            // A search without a result leaves the caret where it was and selects nothing.
            QCOMPARE(FEditor->SelectionStart(), caret);
            QCOMPARE(FEditor->SelectionLength(), 0);
            return;
        }
        QCOMPARE(FEditor->SelectionStart(), start);
        QCOMPARE(FEditor->SelectionLength(), text.size());
        QCOMPARE(FEditor->SelectedText().toLower(), text.toLower());
        QCOMPARE(FEditor->SelectedHTML(), html);
        QVERIFY(FEditor->IsSelected());
    }

    void replaceAllIsOneUndoStep()
    {
        Open("<p>Cat cat concat <b>cat</b>.</p><p contenteditable=\"false\">cat locked</p>");
        const QString Before = FEditor->HTML();
        // The three are "Cat", "cat" and the bold "cat". "concat" fails the whole-word test, and
        // the paragraph that is not editable is left out of the count too. "Cat" counts because
        // case is ignored without CaseSensitive.
        QCOMPARE(FEditor->ReplaceAll(QStringLiteral("cat"), QStringLiteral("dog"), TFindFlag::WholeWords), 3);
        QVERIFY(FEditor->Text().startsWith(QLatin1String("dog dog concat dog.")));
        // Text that cannot be edited by hand stays.
        QVERIFY(FEditor->Text().contains(QLatin1String("cat locked")));
        // The text is replaced inside its element, so the formatting round the match survives.
        QVERIFY(FEditor->HTML().contains(QLatin1String("<b>dog</b>")));
        QVERIFY(FEditor->IsModified());
        FEditor->Undo();
        QCOMPARE(FEditor->HTML(), Before);
        QVERIFY(!FEditor->IsModified());
        // Replacing nothing must not count as a change, or the flag just cleared by the undo would
        // be set again.
        QCOMPARE(FEditor->ReplaceAll(QStringLiteral("cow"), QStringLiteral("dog")), 0);
        QVERIFY(!FEditor->IsModified());
    }

    void replaceTextReplacesTheMatchAndMovesOn()
    {
        Open("<p>one two one two one</p>");
        FEditor->SelectText(0, 0);
        // A caret is no match: the first call only finds.
        QVERIFY(!FEditor->ReplaceText(QStringLiteral("one"), QStringLiteral("1")));
        QCOMPARE(FEditor->SelectionStart(), 0);
        // Now "one" at 0 is selected, so it is replaced and the next match selected. The text has
        // become "1 two one two one", two characters shorter, which puts that match at 6 where it
        // had been at 8.
        QVERIFY(FEditor->ReplaceText(QStringLiteral("one"), QStringLiteral("1")));
        QCOMPARE(FEditor->SelectedText(), QStringLiteral("one"));
        QCOMPARE(FEditor->SelectionStart(), 6);
        // Case is ignored without a flag, so the selected "one" matches "ONE" and is replaced.
        QVERIFY(FEditor->ReplaceText(QStringLiteral("ONE"), QStringLiteral("1")));
        QCOMPARE(FEditor->Text().trimmed(), QStringLiteral("1 two 1 two one"));
        // Case matters when asked: the selected "one" is no match for "ONE".
        QVERIFY(!FEditor->ReplaceText(QStringLiteral("ONE"), QStringLiteral("1"), TFindFlag::CaseSensitive));
        // Takes back the second replacement only: each ReplaceText is an undo step of its own, in
        // contrast to ReplaceAll, and the refused call before added none.
        FEditor->Undo();
        QCOMPARE(FEditor->Text().trimmed(), QStringLiteral("1 two one two one"));
    }

    void replaceDialogDrivesTheEditor()
    {
        Open("<p>red green red</p>");
        // Returns while the dialog is still open, so the test can work its fields and buttons
        // directly, finding them by object name.
        FEditor->SearchAndReplace();
        auto *Dialog = FEditor->findChild<QDialog *>(QStringLiteral("replaceDialog"));
        QVERIFY(Dialog && Dialog->isVisible());
        Dialog->findChild<QLineEdit *>(QStringLiteral("findEdit"))->setText(QStringLiteral("red"));
        Dialog->findChild<QLineEdit *>(QStringLiteral("replaceEdit"))->setText(QStringLiteral("blue"));
        QTest::mouseClick(Dialog->findChild<QPushButton *>(QStringLiteral("nextButton")), Qt::LeftButton);
        QCOMPARE(FEditor->SelectedText(), QStringLiteral("red"));
        // Both matches are replaced, including the one that "next" had just selected.
        QTest::mouseClick(Dialog->findChild<QPushButton *>(QStringLiteral("replaceAllButton")), Qt::LeftButton);
        QCOMPARE(FEditor->Text().trimmed(), QStringLiteral("blue green blue"));
        QCOMPARE(Dialog->findChild<QLabel *>(QStringLiteral("status"))->text(), QStringLiteral("2 replaced."));
        // No "red" is left, so the search fails. The dialog says so in its status label and
        // nothing is raised as an error.
        QTest::mouseClick(Dialog->findChild<QPushButton *>(QStringLiteral("nextButton")), Qt::LeftButton);
        QVERIFY(Dialog->findChild<QLabel *>(QStringLiteral("status"))->text().contains(QLatin1String("not found")));
        QVERIFY(CapturedErrors().isEmpty());
    }

    void sourceViewRoundTripIsOneUndoStep()
    {
        Open("<p class=\"x\">alpha <!-- note --> beta</p>");
        const QString Before = FEditor->HTML();
        FEditor->SetSourceView(true);
        QVERIFY(FEditor->SourceView());
        QPlainTextEdit *Source = FEditor->SourceEditor();
        QVERIFY(Source && Source->isVisible());
        QVERIFY(Source->toPlainText().contains(QLatin1String("<p class=\"x\">alpha")));
        // Tags, attributes, values and comments are coloured.
        const QTextBlock Line = Source->document()->findBlock(int(Source->toPlainText().indexOf(QLatin1String("<p class"))));
        const auto Colour = [&Line](const char *AText) {
            // Takes the first place where AText stands in the line, and of that place only the
            // first character decides the colour. A character no highlighting range covers gives
            // an invalid QColor, which is how plain text is recognised.
            const int At = int(Line.text().indexOf(QLatin1String(AText)));
            for (const QTextLayout::FormatRange &Range : Line.layout()->formats())
                if (At >= Range.start && At < Range.start + Range.length)
                    return Range.format.foreground().color();
            return QColor();
        };
        const QList<QColor> Colours{Colour("<p class"), Colour("class="), Colour("\"x\""), Colour("<!-- note"),
                                    Colour("alpha")};
        QVERIFY(Colours.at(0).isValid() && Colours.at(1).isValid() && Colours.at(2).isValid() && Colours.at(3).isValid());
        // A set keeps equal colours once, so a size of 4 means that no two of the four kinds share
        // a colour.
        QCOMPARE((QSet<QRgb>{Colours.at(0).rgb(), Colours.at(1).rgb(), Colours.at(2).rgb(), Colours.at(3).rgb()}.size()), 4);
        QVERIFY(!Colours.at(4).isValid()); // text is left plain

        // Leaving the view unedited changes nothing.
        FEditor->SetSourceView(false);
        QVERIFY(!FEditor->SourceView());
        QVERIFY(!FEditor->IsModified());

        FEditor->SetSourceView(true);
        QString Text = Source->toPlainText();
        // The div is left open on purpose: unbalanced markup is accepted, and its text has to be
        // in the document afterwards.
        Text.replace(QLatin1String("alpha"), QLatin1String("<b>omega</b><div>unclosed"));
        Source->setPlainText(Text);
        // Leaving the view is what puts the edited source into the document, as a single step that
        // the Undo below takes back whole.
        FEditor->SetSourceView(false);
        QVERIFY(FEditor->HTML().contains(QLatin1String("<b>omega</b>")));
        QVERIFY(FEditor->Text().contains(QLatin1String("unclosed")));
        QVERIFY(FEditor->IsModified());
        FEditor->Undo();
        QCOMPARE(FEditor->HTML(), Before);
        QVERIFY(!FEditor->IsModified());

        // An empty source is refused: the view stays with what was typed, the document as it was.
        FEditor->SetSourceView(true);
        // Three blanks count as empty too, so the check is not one for a length of zero.
        Source->setPlainText(QStringLiteral("   "));
        QVERIFY_THROWS_EXCEPTION(EOleException, FEditor->SetSourceView(false));
        QVERIFY(FEditor->SourceView());
        QCOMPARE(Source->toPlainText(), QStringLiteral("   "));
        // HTML() answers from the document even while the source view is on, so the refused text
        // does not show up in it.
        QCOMPARE(FEditor->HTML(), Before);
    }

    void tableEdits_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("at"); // the cell the caret is in
        QTest::addColumn<QByteArray>("table"); // empty: a b|c d
        QTest::addColumn<QString>("shape"); // rows of cells, "|" between rows, ":" a column span,
                                            // "^" a row span; empty: refused, nothing changes
        QTest::addColumn<QString>("split"); // a merge's shape when split again
        // The caret is in "c", the second row, so the new row comes between the two. The next row
        // reaches the same shape from "a" with "below".
        QTest::newRow("row above") << int(TTableEdit::InsertRowAbove) << "c" << QByteArray() << "a b|_ _|c d" << "";
        QTest::newRow("row below") << int(TTableEdit::InsertRowBelow) << "a" << QByteArray() << "a b|_ _|c d" << "";
        QTest::newRow("column left") << int(TTableEdit::InsertColumnLeft) << "b" << QByteArray() << "a _ b|c _ d" << "";
        QTest::newRow("column right") << int(TTableEdit::InsertColumnRight) << "b" << QByteArray() << "a b _|c d _" << "";
        QTest::newRow("delete row") << int(TTableEdit::DeleteRow) << "a" << QByteArray() << "c d" << "";
        QTest::newRow("delete column") << int(TTableEdit::DeleteColumn) << "a" << QByteArray() << "b|d" << "";
        // "a b:2" is one cell holding the text of both and spanning two columns, with one blank
        // between the texts only if the merge put it there; after the split the second column is
        // an empty cell.
        QTest::newRow("merge right") << int(TTableEdit::MergeRight) << "a" << QByteArray() << "a b:2|c d" << "a b _|c d";
        // The cell below gives its text to the upper one, so the second row keeps only d. When
        // split again, the new empty cell goes in front of d, where c had been.
        QTest::newRow("merge down") << int(TTableEdit::MergeDown) << "a" << QByteArray() << "ac^2 b|d" << "ac b|_ d";
        // There is no row below the last one to merge with, so the edit is refused.
        QTest::newRow("merge down, bottom row") << int(TTableEdit::MergeDown) << "c" << QByteArray() << "" << "";
        // d starts in the grid's second column (a spans two rows): the cell below it is g, not f.
        const QByteArray Spanned = "<table><tr><td rowspan=2>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr>"
                                   "<tr><td>f</td><td>g</td><td>h</td></tr></table>";
        // The merged cell takes g out of the third row, leaving f and h. Split again, the new cell
        // goes between those two, since it belongs to the second column.
        QTest::newRow("merge down beside a row span") << int(TTableEdit::MergeDown) << "d" << Spanned
                                                      << "a^2 b c|dg^2 e|f h" << "a^2 b c|dg e|f _ h";
        // c is two columns wide and b only one. Joined, they would not form a rectangle, so the
        // edit is refused.
        QTest::newRow("merge down onto a wider cell") << int(TTableEdit::MergeDown) << "b"
            << QByteArray("<table><tr><td>a</td><td>b</td></tr><tr><td colspan=2>c</td></tr></table>") << "" << "";
        // The same rule the other way round: a is two rows high, its neighbour b only one.
        QTest::newRow("merge right onto a shorter cell") << int(TTableEdit::MergeRight) << "a" << Spanned << "" << "";
        // The 2x2 cell becomes four cells. Three of them are new and empty: one beside a in the
        // first row, two in front of c in the second.
        QTest::newRow("split 2x2") << int(TTableEdit::Split) << "a"
            << QByteArray("<table><tr><td colspan=2 rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr>"
                          "<tr><td>d</td><td>e</td><td>f</td></tr></table>") << "a _ b|_ _ c|d e f" << "";
        // The new cells of the second row go after a's row span and before d.
        QTest::newRow("split 2x2 beside a row span") << int(TTableEdit::Split) << "b"
            << QByteArray("<table><tr><td rowspan=2>a</td><td colspan=2 rowspan=2>b</td><td>c</td></tr><tr><td>d</td></tr>"
                          "<tr><td>e</td><td>f</td><td>g</td><td>h</td></tr></table>") << "a^2 b _ c|_ _ d|e f g h" << "";
        // A cell that spans one row and one column has nothing to split.
        QTest::newRow("split a plain cell") << int(TTableEdit::Split) << "a" << QByteArray() << "" << "";
    }
    void tableEdits()
    {
        QFETCH(int, edit);
        QFETCH(QString, at);
        QFETCH(QByteArray, table);
        QFETCH(QString, shape);
        QFETCH(QString, split);
        Open(table.isEmpty() ? QByteArray("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>") : table);
        const QString Before = FEditor->HTML();
        // The table as rows of cell texts ("_" for an empty one), the spans after them.
        const QString Shape = QStringLiteral(
            "Array.from(document.querySelectorAll('tr')).map(r => Array.from(r.cells).map(c => "
            "(c.textContent.trim() || '_') + (c.colSpan > 1 ? ':' + c.colSpan : '') + (c.rowSpan > 1 ? '^' + c.rowSpan : ''))"
            ".join(' ')).join('|')");
        // Puts the caret in front of the cell's letter. That works because the tables hold no
        // white space between their tags and each letter occurs once, so an index into the body's
        // text is also an offset for SelectText.
        FEditor->SelectText(Evaluate(Browser(), QStringLiteral("document.body.textContent.indexOf('%1')").arg(at)).toInt(), 0);
        // A refused edit has to return false without leaving a trace, neither in the HTML nor in
        // the flag.
        if (shape.isEmpty()) {
            QVERIFY(!FEditor->EditTable(TTableEdit(edit)));
            QCOMPARE(FEditor->HTML(), Before);
            QVERIFY(!FEditor->IsModified());
            return;
        }
        QVERIFY(FEditor->EditTable(TTableEdit(edit)));
        QCOMPARE(Evaluate(Browser(), Shape).toString(), shape);
        // Each table edit is one undo step, so a single Undo gives the exact HTML from before.
        FEditor->Undo();
        QCOMPARE(FEditor->HTML(), Before);
        if (!split.isEmpty()) {
            // Merged and split again: the grid's shape comes back, the content stays in the first cell.
            QVERIFY(FEditor->EditTable(TTableEdit(edit)));
            // The caret is not placed again for the repeated merge or for this split, so both rely
            // on it still being in the cell after the undo and after the merge.
            QVERIFY(FEditor->EditTable(TTableEdit::Split));
            QCOMPARE(Evaluate(Browser(), Shape).toString(), split);
        }
        // Outside a table nothing changes.
        Open("<p>text</p>");
        FEditor->SelectText(1, 0);
        QVERIFY(!FEditor->EditTable(TTableEdit(edit)));
        QVERIFY(!FEditor->IsModified());
    }

    void tableDialogInsertsAHeaderRow()
    {
        Open("<p>before</p>");
        FEditor->SelectText(6, 0);
        // Has to be set up before the call that opens the dialog, because that call does not
        // return until the dialog is closed.
        AnswerModal<QDialog>([](QDialog *Dialog) {
            Dialog->findChild<QSpinBox *>(QStringLiteral("rows"))->setValue(3);
            Dialog->findChild<QSpinBox *>(QStringLiteral("columns"))->setValue(4);
            Dialog->findChild<QCheckBox *>(QStringLiteral("headerRow"))->setChecked(true);
            Dialog->accept();
        });
        QVERIFY(FEditor->InsertTableWithDialog());
        // The header row is one of the three asked for, not an extra one: 4 header cells in the
        // first row and 2 times 4 plain cells below it.
        QCOMPARE(Evaluate(Browser(), QStringLiteral("document.querySelectorAll('tr').length")).toInt(), 3);
        QCOMPARE(Evaluate(Browser(), QStringLiteral("document.querySelectorAll('th').length")).toInt(), 4);
        QCOMPARE(Evaluate(Browser(), QStringLiteral("document.querySelectorAll('td').length")).toInt(), 8);
        // A rejected dialog makes the command return false and inserts nothing, so the count below
        // is still one table.
        AnswerModal<QDialog>([](QDialog *Dialog) { Dialog->reject(); });
        QVERIFY(!FEditor->InsertTableWithDialog());
        QCOMPARE(Evaluate(Browser(), QStringLiteral("document.querySelectorAll('table').length")).toInt(), 1);
    }

    void picturesBesideTheFileAreSavedRelatively()
    {
        const QDir Folder(TempDir());
        QVERIFY(Folder.mkpath(QStringLiteral("site/pics")) && Folder.mkpath(QStringLiteral("elsewhere")));
        QImage Picture(8, 8, QImage::Format_RGB32);
        Picture.fill(Qt::green);
        // The ampersand in the name tests the escaping: it stays as it is in a file URL but has to
        // be written as &amp; in the attribute.
        const QString Inside = Folder.filePath(QStringLiteral("site/pics/a&b.png"));
        const QString Outside = Folder.filePath(QStringLiteral("elsewhere/dot.png"));
        QVERIFY(Picture.save(Inside, "PNG") && Picture.save(Outside, "PNG"));
        const QString Html = QStringLiteral("<p>x<img src=\"%1\"><img src=\"%2\"></p>")
                                 .arg(QUrl::fromLocalFile(Inside).toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                      QUrl::fromLocalFile(Outside).toString(QUrl::FullyEncoded).toHtmlEscaped());
        // The page lies in "site". The picture below that folder can be reached as pics/..., while
        // the one in "elsewhere" is outside it and keeps its full URL.
        const QString Saved = Folder.filePath(QStringLiteral("site/page.html"));
        const QString Edited = Folder.filePath(QStringLiteral("site/edit.htm"));

        Open("<p>start</p>");
        FEditor->SelectText(5, 0);
        FEditor->InsertHTML(Html);
        FEditor->SaveToFile(Saved);
        THtmlEdit Edit(FWindow.get());
        Edit.Write(Html);
        Edit.SaveToFile(Edited);

        QFile File(Saved);
        QVERIFY(File.open(QIODevice::ReadOnly));
        const QByteArray Bytes = File.readAll();
        QVERIFY2(Bytes.contains("src=\"pics/a&amp;b.png\""), Bytes.constData());
        QVERIFY(Bytes.contains(QUrl::fromLocalFile(Outside).toEncoded()));
        QFile EditFile(Edited);
        QVERIFY(EditFile.open(QIODevice::ReadOnly));
        // THtmlEdit writes its files as UTF-16, so the number of code units is half the file's
        // size. The array from readAll lives until the end of the statement, and fromUtf16 copies
        // out of it.
        const QString EditText = QString::fromUtf16(reinterpret_cast<const char16_t *>(EditFile.readAll().constData()),
                                                    qsizetype(EditFile.size() / 2));
        QVERIFY2(EditText.contains(QLatin1String("src=\"pics/a&amp;b.png\"")), qPrintable(EditText));
        // The saved page shows its picture from where it lies.
        FEditor->LoadFromFile(Saved);
        // A width of 8 is that of the picture drawn above, so the relative address was resolved
        // against the folder of the saved page. Pictures load in the background, hence the
        // repeated check.
        QTRY_VERIFY(Evaluate(Browser(), QStringLiteral("document.images[0].complete && document.images[0].naturalWidth === 8")).toBool());
    }

    void pictureDialogKeepsTheRatio()
    {
        QImage Picture(40, 20, QImage::Format_RGB32);
        Picture.fill(Qt::blue);
        const QString File = TempDir() + QStringLiteral("/wide.png");
        QVERIFY(Picture.save(File, "PNG"));
        // The picture's address is relative: Open writes its page into the same folder as
        // wide.png.
        Open(QStringLiteral("<p>a<img id=pic src=\"wide.png\">b</p>").toUtf8());
        QVERIFY(!FEditor->EditPicture()); // nothing selected
        // The dialog is opened only once the picture has its natural size of 40 by 20.
        QTRY_VERIFY(Evaluate(Browser(), QStringLiteral("document.images[0].naturalWidth === 40")).toBool());
        QVERIFY(SelectNode(Browser(), QStringLiteral("#pic")));
        AnswerModal<QDialog>([](QDialog *Dialog) {
            Dialog->findChild<QLineEdit *>(QStringLiteral("alternativeText"))->setText(QStringLiteral("a wide picture"));
            // Only the width is set. The height follows from the ratio: 100 times 20 / 40 gives
            // the 50 checked below.
            Dialog->findChild<QSpinBox *>(QStringLiteral("width"))->setValue(100);
            Dialog->accept();
        });
        QVERIFY(FEditor->EditPicture());
        // The page offers an element with an id as a global variable, so "pic" is the image. The
        // address has to come out as it was written, still relative.
        QCOMPARE(Evaluate(Browser(), QStringLiteral("[pic.alt, pic.getAttribute('width'), pic.getAttribute('height'), "
                                                    "pic.getAttribute('src')].join(' ')")).toString(),
                 QStringLiteral("a wide picture 100 50 wide.png"));
        // All attributes the dialog set go back in one step.
        FEditor->Undo();
        QCOMPARE(Evaluate(Browser(), QStringLiteral("pic.hasAttribute('alt') || pic.hasAttribute('width')")).toBool(), false);
    }

    void selectTextByOffsetsAndColourIt()
    {
        Open("<p>one <i>two</i></p><p>three</p>");
        // The text counts as "one twothree", with nothing for the border between the paragraphs.
        // From 4, six characters are "two" and "thr", which spans two blocks.
        FEditor->SelectText(4, 6);
        QCOMPARE(FEditor->SelectedText(), QStringLiteral("twothr"));
        FEditor->SetForegroundColor(QColor(Qt::red));
        FEditor->SelectText(100, 0); // past the end: the caret goes to the end
        // 12 is the length of that text: 7 characters in the first paragraph and 5 in the second.
        QCOMPARE(FEditor->SelectionStart(), 12);
        // The colour may sit on an element put inside the i, so the script goes down to the
        // innermost first child and asks for the computed colour there.
        const QString Colour = QStringLiteral("(() => { let n = document.querySelector('i'); "
                                              "while (n.firstElementChild) n = n.firstElementChild; "
                                              "return getComputedStyle(n).color; })()");
        QCOMPARE(Evaluate(Browser(), Colour).toString(), QStringLiteral("rgb(255, 0, 0)"));
        QVERIFY_THROWS_EXCEPTION(EOleException, FEditor->SelectText(-1, 2));
    }

    void failedSaveKeepsTheFlag()
    {
        Open("<p>text</p>");
        FEditor->SetModified(true);
        // The folder does not exist, so the file cannot be created. The flag may be cleared only
        // by a save that succeeded, or the user's changes would pass for saved.
        QVERIFY_THROWS_EXCEPTION(EFCreateError, FEditor->SaveToFile(TempDir() + QStringLiteral("/missing/dir/x.html")));
        QVERIFY(FEditor->IsModified());
    }

    void dirtyFlagFollowsChangesOnly()
    {
        QSignalSpy Selection(FEditor, &TZoHTMLEditor::selectionChanged);
        Open("<p>alpha beta</p>");
        const auto Persist = Supports<IPersistStreamInit>(Browser()->Document());
        // Neither the load nor the reports of a moved selection are changes.
        Settle(Selection);
        QVERIFY(!Persist->IsDirty());
        QVERIFY(FEditor->FindText(QStringLiteral("beta")));
        FEditor->Bold();
        QVERIFY(Persist->IsDirty());
        QBuffer Copy;
        Copy.open(QIODevice::WriteOnly);
        // The second argument says whether to clear the dirty state. With false this writes a
        // copy, and the document still has to count as changed, also after the page's reports.
        Persist->Save(&Copy, false);
        Settle(Selection);
        QVERIFY(Persist->IsDirty());
        // The save clears the flag, and the save's own report does not set it again.
        QBuffer Saved;
        Saved.open(QIODevice::WriteOnly);
        FEditor->SaveToStream(&Saved);
        QVERIFY(!Persist->IsDirty());
        Settle(Selection);
        QVERIFY(!Persist->IsDirty());
        FEditor->SelectText(0, 0);
        Type(QStringLiteral("Z"));
        QTRY_VERIFY_WITH_TIMEOUT(Persist->IsDirty(), 30000);
    }

    void loadsTellTheirEnd_data()
    {
        EditorRows();
    }
    void loadsTellTheirEnd()
    {
        QFETCH(bool, control);
        // The editor has FWindow as its parent but is owned here. It is destroyed when the test
        // ends, which also takes it out of its parent's children, so it is not deleted twice.
        std::unique_ptr<THtmlEdit> Edit;
        if (!control) {
            Edit = std::make_unique<THtmlEdit>(FWindow.get());
            FWindow->layout()->addWidget(Edit.get());
        }
        QObject *Subject = control ? static_cast<QObject *>(FEditor) : Edit.get();
        TWebBrowser *View = control ? Browser() : Edit.get();
        // The control reads files in their own charset, THtmlEdit as UTF-16LE.
        const auto File = [control](const char *AName, const QString &AHTML) {
            return WriteTempFile(QLatin1String(AName), control ? AHTML.toUtf8() : Utf16LE(AHTML));
        };
        const auto LoadFile = [&](const QString &APath) {
            if (control)
                FEditor->LoadFromFile(APath);
            else
                Edit->LoadFromFile(APath);
        };
        // The signals are named as strings because Subject is only known as a QObject here; the
        // same lines then work for both classes.
        QSignalSpy Loaded(Subject, SIGNAL(loadFinished(bool)));
        QSignalSpy Contents(Subject, SIGNAL(contentsChanged()));
        QSignalSpy Selection(Subject, SIGNAL(selectionChanged()));
        const QString Small = File("loaded.htm", QStringLiteral("<p>from a file</p>"));
        // Told before the load returns.
        LoadFile(Small);
        // Compared without waiting, and before any event loop of the test's own: the signal has to
        // have come by the time the load returns.
        QCOMPARE(Flags(Loaded), QList<bool>{true});
        if (!control) {
            QBuffer Stream;
            Stream.setData(Utf16LE(QStringLiteral("<p>from a stream</p>")));
            Stream.open(QIODevice::ReadOnly);
            Edit->LoadFromStream(&Stream);
            QCOMPARE(Flags(Loaded), (QList<bool>{true, true}));
            QVERIFY(Edit->GetText().contains(QStringLiteral("from a stream")));
        }
        Loaded.clear();
        // A load is no change of content, and leaves nothing to save.
        Selection.clear();
        View->SelectText(0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(Selection.count() > 0, 30000);
        QCOMPARE(Contents.count(), 0);
        QVERIFY(!View->IsModified());
        QVERIFY(!Supports<IPersistStreamInit>(View->Document())->IsDirty());
        // A load refused before the document is touched tells nothing.
        Subject->setProperty("MaxLoadSize", 8);
        QVERIFY_THROWS_EXCEPTION(EStreamError, LoadFile(Small));
        QVERIFY(Loaded.isEmpty());

        // A cancelled load ends unsuccessfully, with the document before it back.
        Subject->setProperty("MaxLoadSize", FileRead::DefaultMaxLoadSize);
        const QString Before = View->DocumentSource();
        QString Large;
        // Makes a document of several million characters, so that the load takes long enough to
        // report progress between 50 and 100.
        for (int Index = 0; Index < 120000; ++Index)
            Large += QStringLiteral("<p>paragraph %1 of a large document</p>\n").arg(Index);
        const QString LargeFile = File("large.htm", Large);
        // Above 50 the engine (THtmlEdit: the page) has the document.
        bool Cancelled = false;
        const auto OnProgress = [&Cancelled, View](int AProgress) {
            // CancelLoad is called from inside the progress signal, while LoadFile is still
            // running. The flag makes sure it is called once, and shows afterwards that the
            // cancelling did take place.
            if (!Cancelled && AProgress > 50 && AProgress < 100) {
                Cancelled = true;
                View->CancelLoad();
            }
        };
        if (control)
            connect(FEditor, &TZoHTMLEditor::loadProgress, View, OnProgress);
        else
            connect(Edit.get(), &THtmlEdit::loadProgress, View, OnProgress);
        QVERIFY_THROWS_EXCEPTION(EAbort, LoadFile(LargeFile));
        QVERIFY(Cancelled);
        // Loaded was cleared after the first loads and the refused one told nothing, so the single
        // false belongs to the cancelled load.
        QTRY_COMPARE_WITH_TIMEOUT(Flags(Loaded), QList<bool>{false}, 30000);
        QCOMPARE(View->DocumentSource(), Before);
    }

    void undoAndRedoAvailability_data()
    {
        EditorRows();
    }
    void undoAndRedoAvailability()
    {
        QFETCH(bool, control);
        std::unique_ptr<THtmlEdit> Edit;
        TEditorUnderTest Subject;
        if (control) {
            Subject = {FEditor, Browser(), [this](const QByteArray &ABody) { Open(ABody); }, [this] { FEditor->Bold(); },
                       [this] { FEditor->Undo(); }, [this] { FEditor->Redo(); },
                       [this](const QString &APath) { FEditor->SaveToFile(APath); },
                       [this] { return FEditor->IsUndoAvailable(); }, [this] { return FEditor->IsRedoAvailable(); }};
        } else {
            Edit = std::make_unique<THtmlEdit>(FWindow.get());
            FWindow->layout()->addWidget(Edit.get());
            // The lambdas copy this plain pointer. Edit is declared before Subject and so outlives
            // the functions that use it.
            THtmlEdit *E = Edit.get();
            Subject = {E, E,
                       [E](const QByteArray &ABody) {
                           E->LoadFromFile(WriteTempFile(QStringLiteral("open.htm"), Utf16LE(QString::fromUtf8(ABody))));
                       },
                       [E] { E->Edit()->Bold(); }, [E] { E->Undo(); }, [E] { E->Redo(); },
                       [E](const QString &APath) { E->SaveToFile(APath); }, [E] { return E->IsUndoAvailable(); },
                       [E] { return E->IsRedoAvailable(); }};
        }
        QSignalSpy Undo(Subject.Object, SIGNAL(undoAvailable(bool)));
        QSignalSpy Redo(Subject.Object, SIGNAL(redoAvailable(bool)));
        QSignalSpy Selection(Subject.Object, SIGNAL(selectionChanged()));
        const auto Status = [&Subject](int ACommand) { return Subject.Browser->QueryStatusWB(ACommand); };
        // The state is checked in two ways that must agree: the editor's own queries and the
        // command status, where the command is supported at all times and enabled only when there
        // is something to undo or redo. A failure returns from the lambda, not from the test, but
        // the test is marked as failed.
        const auto Check = [&](bool AUndo, bool ARedo) {
            QCOMPARE(Subject.CanUndo(), AUndo);
            QCOMPARE(Subject.CanRedo(), ARedo);
            QCOMPARE(Status(OLECMDID_UNDO), OLECMDF_SUPPORTED | (AUndo ? OLECMDF_ENABLED : 0));
            QCOMPARE(Status(OLECMDID_REDO), OLECMDF_SUPPORTED | (ARedo ? OLECMDF_ENABLED : 0));
        };

        Subject.Open("<p>alpha beta</p>");
        Check(false, false);
        QVERIFY(Subject.Browser->FindText(QStringLiteral("beta")));
        // Each state is told and readable when the command returns.
        Subject.Bold();
        Check(true, false);
        QCOMPARE(Flags(Undo), QList<bool>{true});
        Subject.Undo();
        Check(false, true);
        QCOMPARE(Flags(Undo), (QList<bool>{true, false}));
        QCOMPARE(Flags(Redo), QList<bool>{true});
        Subject.Redo();
        Check(true, false);
        QCOMPARE(Flags(Redo), (QList<bool>{true, false}));
        // A save keeps the history, also once the page's reports after it have come.
        Subject.Save(TempDir() + QStringLiteral("/undo.html"));
        Selection.clear();
        Subject.Browser->SelectText(0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(Selection.count() > 0, 30000);
        Check(true, false);
        // The three are the bold, the undo and the redo. Neither the save nor the moved caret may
        // add another.
        QCOMPARE(Undo.count(), 3);
        // Typing after an undo leaves nothing to redo; the page's report tells it.
        Subject.Undo();
        QCOMPARE(Flags(Redo), (QList<bool>{true, false, true}));
        Subject.Browser->SelectText(0, 0);
        QWidget *Keys = FocusForTyping(Subject.Browser);
        QVERIFY(Keys);
        QTest::keyClicks(Keys, QStringLiteral("Z"));
        QTRY_COMPARE_WITH_TIMEOUT(Flags(Redo), (QList<bool>{true, false, true, false}), 30000);
        // The false came from the undo, the last true from the typed Z, which is a new step to
        // take back.
        QCOMPARE(Flags(Undo), (QList<bool>{true, false, true, false, true}));
        Check(true, false);
        // A load starts a new history.
        Subject.Open("<p>other</p>");
        Check(false, false);
        // The load empties the history, so undo becomes unavailable. Redo was unavailable already,
        // and no signal is expected for it.
        QCOMPARE(Flags(Undo), (QList<bool>{true, false, true, false, true, false}));
        QVERIFY(CapturedErrors().isEmpty());
    }

    void callsFromAnotherThreadFailAtOnce_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<bool>("joining"); // the GUI thread waits for the other thread, else runs its loop
        // Each call gets two rows, as a call that waits for the GUI thread would behave
        // differently depending on whether that thread runs its loop or is blocked.
        for (int Call = 0; Call < int(std::size(ThreadCalls)); ++Call) {
            QTest::addRow("%s, GUI thread in its loop", ThreadCalls[Call].Name) << Call << false;
            QTest::addRow("%s, GUI thread joining", ThreadCalls[Call].Name) << Call << true;
        }
    }
    void callsFromAnotherThreadFailAtOnce()
    {
        QFETCH(int, call);
        QFETCH(bool, joining);
        THtmlEdit Edit(FWindow.get());
        Edit.Write(QStringLiteral("<p>edit's text</p>"));
        Open("<p>control's text</p>");
        // Selects "cont", so that the Bold at the end of the test has text to change and can set
        // the flag.
        FEditor->SelectText(0, 4);
        std::atomic<bool> Done{false};
        QString Error;
        QString Other;
        QElapsedTimer Clock;
        Clock.start();
        // Everything is caught inside the thread, since an exception leaving a std::thread ends
        // the program. The expected EWrongThread and any other failure go into separate strings,
        // so that the wrong kind of exception is noticed.
        std::thread Worker([&] {
            try {
                ThreadCalls[call].Run(*FEditor, Edit);
            } catch (const EWrongThread &Wrong) {
                Error = Wrong.Message();
            } catch (const std::exception &Failure) {
                Other = QString::fromUtf8(Failure.what());
            }
            // Set after the strings are written. The GUI thread reads them only once it has seen
            // this flag or joined the thread, so the two threads do not touch them at the same
            // time.
            Done = true;
        });
        // A failed check returns from the test early, and destroying a thread that is still
        // joinable ends the program. The guard is declared after Worker and therefore runs before
        // its destructor.
        const auto Join = qScopeGuard([&Worker] {
            if (Worker.joinable())
                Worker.join();
        });
        if (joining)
            Worker.join();
        else
            QTRY_VERIFY_WITH_TIMEOUT(Done, 30000);
        // A call handed to the GUI thread could not finish while that thread is blocked in join.
        // It would return only after a timeout, which the elapsed time would show.
        QVERIFY2(Clock.elapsed() < 10000, "the call waited for its deadline");
        QVERIFY2(Other.isEmpty(), qPrintable(Other));
        QVERIFY2(Error.contains(QStringLiteral("GUI thread")), "the call ran on the other thread");
        // Nothing of the call reached the editors, which go on working.
        QCOMPARE(Edit.GetText().trimmed(), QStringLiteral("edit's text"));
        QCOMPARE(FEditor->Text().trimmed(), QStringLiteral("control's text"));
        QVERIFY(!FEditor->IsModified());
        FEditor->Bold();
        QVERIFY(FEditor->IsModified());
    }

    void guardedReadFromAnotherThreadIsShownOnTheGuiThread()
    {
        // Qt's property system reads guarded: the refusal goes to the application's display,
        // which shows boxes, and so runs on the GUI thread.
        Open("<p>text</p>");
        QList<bool> OnGuiThread;
        QStringList Messages;
        // The function refers to the two lists by reference, so it must not stay installed longer
        // than they live. Restore is declared after them and so replaces it before they are
        // destroyed.
        SetApplicationExceptionDisplay([&](const QString &AMessage) {
            OnGuiThread.append(QThread::currentThread() == qApp->thread());
            Messages.append(AMessage);
        });
        const auto Restore = qScopeGuard([] { CaptureErrors(); });
        QVariant Value;
        std::thread Worker([&] { Value = FEditor->property("HTML"); });
        // Joining makes Value readable here. The read gives an empty value instead of an exception
        // on the worker thread.
        Worker.join();
        QVERIFY(Value.toString().isEmpty());
        // The message comes to the GUI thread through its event loop, so the test has to let that
        // loop run. The list with one true also means that the refusal is shown once, and Messages
        // is not empty below.
        QTRY_COMPARE(OnGuiThread, QList<bool>{true});
        QVERIFY(Messages.first().contains(QStringLiteral("GUI thread")));
    }

    void htmlEditKeepsItsOwnFlag()
    {
        THtmlEdit Edit(FWindow.get());
        FWindow->layout()->addWidget(&Edit);
        QSignalSpy Modification(&Edit, &TWebBrowser::modificationChanged);
        QSignalSpy Contents(&Edit, &TWebBrowser::contentsChanged);
        Edit.Write(QStringLiteral("<p>written word</p>"));
        QVERIFY(!Edit.IsModified());
        // Write changes the content and tells so, though the text it writes counts as unmodified.
        QTRY_VERIFY_WITH_TIMEOUT(Contents.count() >= 1, 30000);
        // Found in spite of the case, and left selected for the Bold that follows.
        QVERIFY(Edit.FindText(QStringLiteral("WORD")));
        QCOMPARE(Edit.SelectedText(), QStringLiteral("word"));
        Edit.Edit()->Bold();
        QVERIFY(Edit.IsModified());
        QCOMPARE(Flags(Modification), QList<bool>{true});
        Edit.SaveToFile(TempDir() + QStringLiteral("/edit.htm"));
        QVERIFY(!Edit.IsModified());
        // As with the control, the flag's signal comes once for the edit and once for the save.
        QCOMPARE(Flags(Modification), (QList<bool>{true, false}));
        QVERIFY(KeyTarget(&Edit));
    }
};

// Supplies a main that creates the application object and runs the test class. The moc output is
// included below because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestQtApi)
#include "tst_qtapi.moc"

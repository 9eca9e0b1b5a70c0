// The document's tools of both editors against the real engine: the word and character counts,
// the zoom and its keys, the text direction, the horizontal rule, the PDF export and the ready
// set of actions, through real keys and clicks and on pages of the Debian Reference.
#include "TestSupport.h"

#include "app/frmMain.h"

#include "editor/DocumentTools.h"
#include "editor/ZoHTMLEditor.h"
#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"
#include "htmledit/HtmlEdit.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TestSupport;

namespace {

// Drives the document tools of both editor kinds through a shown window, so that focus, key
// presses and tool bar clicks take their real path. Each test builds its own TFixture, waits for
// Ready(), loads a document and then acts; the fixture hides which of the two editors it holds.
// Results are read back from the page itself, as body HTML or evaluated script, and compared with
// the tools' own answers. Counts, enabled states and layout may follow an action with a delay, so
// those checks poll, while the direct calls are compared at once.
const QString RealPage = QStringLiteral("/usr/share/debian-reference/ch08.en.html");

// Picks the editor a fixture creates, and serves as a test data column so that one test body runs
// for both.
enum class TKind { ZoHTMLEditor, HtmlEdit };

// One editor of either kind in a shown window, with a tool bar above it for its actions.
struct TFixture
{
    // Owns the layout's widgets through Qt's parent relation, so the raw pointers below are valid
    // as long as the fixture lives.
    std::unique_ptr<QWidget> Window;
    // Just one of Editor and HtmlEdit is set, by the constructor. The accessors below test Editor
    // and otherwise use HtmlEdit, so a new accessor has to branch the same way.
    TZoHTMLEditor *Editor = nullptr;
    THtmlEdit *HtmlEdit = nullptr;
    QToolBar *Bar = nullptr;

    explicit TFixture(TKind AKind)
    {
        Window = std::make_unique<QWidget>();
        auto *Layout = new QVBoxLayout(Window.get());
        Bar = new QToolBar(Window.get());
        Layout->addWidget(Bar);
        if (AKind == TKind::ZoHTMLEditor)
            Layout->addWidget(Editor = new TZoHTMLEditor(Window.get()));
        else
            Layout->addWidget(HtmlEdit = new THtmlEdit(Window.get()));
        Window->resize(640, 480);
        Window->show();
    }
    // To be called before any document is loaded: it waits until the window is exposed and then
    // until the browser has its first document. If the window never appears, the second wait is
    // skipped and the result is false.
    bool Ready() { return QTest::qWaitForWindowExposed(Window.get()) && WaitForDocument(Browser()); }
    // THtmlEdit is itself a TWebBrowser, whereas TZoHTMLEditor contains one and hands it out
    // through HTMLEditor().
    TWebBrowser *Browser() const { return Editor ? Editor->HTMLEditor() : HtmlEdit; }
    QWidget *Widget() const { return Editor ? static_cast<QWidget *>(Editor) : HtmlEdit; }
    TDocumentTools *Tools() const { return Editor ? Editor->DocumentTools() : HtmlEdit->DocumentTools(); }
    QList<QAction *> CreateActions() { return Editor ? Editor->CreateActions() : HtmlEdit->CreateActions(); }
    // Looks an action up by object name and gives null when there is none. It asks for the whole
    // set on each call, which only works because repeated calls give the same objects, as the
    // actions test verifies.
    QAction *Action(const char *AName)
    {
        for (QAction *Each : CreateActions())
            if (Each->objectName() == QLatin1String(AName))
                return Each;
        return nullptr;
    }
    // Loads ABody as the document, editable.
    void Load(const QString &ABody)
    {
        const QString Html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>%1</body></html>").arg(ABody);
        if (Editor) {
            Editor->Edit(Html, true);
            return;
        }
        // THtmlEdit is loaded from a stream of UTF-16 little endian bytes here, so this path
        // covers stream loading while the other kind covers loading from a string. The buffer
        // refers to Bytes, which is therefore declared first and destroyed last.
        QByteArray Bytes = Utf16LE(Html);
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::ReadOnly);
        HtmlEdit->LoadFromStream(&Buffer);
    }
    // Loads the file AFileName, editable.
    void LoadFile(const QString &AFileName)
    {
        if (Editor) {
            Editor->LoadFromFile(AFileName);
            Editor->Edit();
            return;
        }
        HtmlEdit->LoadFromFile(AFileName);
    }
    // The two kinds leave editing differently: TZoHTMLEditor through Save(), THtmlEdit by becoming
    // read-only.
    void SetEditing(bool AOn)
    {
        if (Editor)
            AOn ? Editor->Edit() : Editor->Save();
        else
            HtmlEdit->SetReadOnly(!AOn);
    }
};

void AddKinds()
{
    QTest::addColumn<TKind>("kind");
}

// The words and characters of AText as the tools count them, counted here over the text as the
// engine lays it out (innerText puts a line end between blocks).
TDocumentCounts CountText(const QString &AText)
{
    // A word is a run of letters, digits and combining marks, and an apostrophe belongs to it only
    // with such a run on both sides. So "don't stop 'quoted'" has three words: the inner
    // apostrophe joins, the quotes around the last word do not count towards it.
    static const QRegularExpression Word(QStringLiteral("[\\p{L}\\p{N}\\p{M}]+(?:['\u2019][\\p{L}\\p{N}\\p{M}]+)*"));
    TDocumentCounts Counts;
    for (auto Words = Word.globalMatch(AText); Words.hasNext(); Words.next())
        ++Counts.Words;
    // Works on code points, so an emoji stored as a surrogate pair is one character, while a
    // letter followed by a combining accent is two. White space and U+FEFF are left out.
    for (const uint Code : AText.toUcs4())
        if (!QChar::isSpace(Code) && Code != 0xFEFF)
            ++Counts.Characters;
    // The selection fields are not filled in here; callers compare them separately.
    return Counts;
}

} // namespace

Q_DECLARE_METATYPE(TKind)

class TDocumentToolsTest : public QObject
{
    Q_OBJECT

private slots:
    // Starts the capture before the first test, so that the actions test can require at its end
    // that no error was recorded.
    void initTestCase() { CaptureErrors(); }

    void counts_data();
    void counts();
    void countsFollowTyping_data() { kinds(); }
    void countsFollowTyping();
    void countsOfRealPage();
    void zoomKeys_data();
    void zoomKeys();
    void zoomBoundsAndLoads();
    void horizontalRule_data() { kinds(); }
    void horizontalRule();
    void direction_data();
    void direction();
    void directionOfRealPage();
    void exportToPdf();
    void exportToPdfRefused();
    void actions_data() { kinds(); }
    void actions();
    void demoOffersTheTools();

private:
    // Not a slot, so Qt Test does not run it as a test of its own; the _data slots that need one
    // row for each kind call it.
    void kinds()
    {
        AddKinds();
        QTest::newRow("TZoHTMLEditor") << TKind::ZoHTMLEditor;
        QTest::newRow("THtmlEdit") << TKind::HtmlEdit;
    }
};

void TDocumentToolsTest::counts_data()
{
    QTest::addColumn<QString>("body");
    // An empty value means that no selection is made, so both selection counts have to be zero.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("selectionWords");
    QTest::addColumn<int>("selectionCharacters");
    // White space never counts, however long the run: 3 + 3 + 5 gives 11 characters. The selection
    // cuts the last word short, and the fragment still counts as a word: two and thr give 2 words
    // and 6 characters.
    QTest::newRow("spaces") << "<p>one two  three</p>" << "two  thr" << 3 << 11 << 2 << 6;
    // An element boundary inside a line does not end a word: wo and rd make one, so there are 2
    // words with 4 + 3 characters.
    QTest::newRow("inline elements join") << "<p><b>wo</b>rd and</p>" << "" << 2 << 7 << 0 << 0;
    // Paragraphs, div and line break do end a word although no blank stands between them: end,
    // start, x and y give 4 words and 3 + 5 + 1 + 1 characters.
    QTest::newRow("blocks part") << "<p>end</p><p>start</p><div>x<br>y</div>" << "" << 4 << 10 << 0 << 0;
    // Quotes and apostrophes count as characters even where they are no part of a word: 5 + 4 + 8
    // gives 17. The selected n't is a single word of 3 characters.
    QTest::newRow("apostrophe") << "<p>don't stop 'quoted'</p>" << "n't" << 3 << 17 << 1 << 3;
    // The fifth word holds one accent as a separate combining mark and one composed into its
    // letter, so it has 4 characters: 5 + 4 + 2 + 3 + 4 gives 18.
    QTest::newRow("unicode") << QString::fromUtf8("<p>naïve café 東京 ١٢٣ e\u0301t\u00e9</p>") << QString::fromUtf8("café")
                             << 5 << 18 << 1 << 4;
    // The emoji, the dash and the full stop are characters but no words, which leaves x and y as
    // the 2 words among 5 characters.
    QTest::newRow("astral and punctuation") << QString::fromUtf8("<p>\U0001F600 x - y.</p>") << "" << 2 << 5 << 0 << 0;
    QTest::newRow("scripts and styles are no text")
        << "<style>p{}</style><p>a</p><script>var b;</script><template>c d</template>" << "" << 1 << 1 << 0 << 0;
    QTest::newRow("empty") << "" << "" << 0 << 0 << 0 << 0;
}

void TDocumentToolsTest::counts()
{
    QFETCH(QString, body);
    QFETCH(QString, selected);
    TFixture Fixture(TKind::ZoHTMLEditor);
    QVERIFY(Fixture.Ready());
    Fixture.Load(body);
    if (!selected.isEmpty())
        QVERIFY(SelectText(Fixture.Browser(), selected));
    QFETCH(int, words);
    QFETCH(int, characters);
    QFETCH(int, selectionWords);
    QFETCH(int, selectionCharacters);
    // There is no polling here, unlike in countsFollowTyping, so Counts() has to answer for the
    // current document and selection when asked, not with the result of an earlier count.
    const TDocumentCounts Counts = Fixture.Editor->Counts();
    QCOMPARE(Counts.Words, words);
    QCOMPARE(Counts.Characters, characters);
    QCOMPARE(Counts.SelectionWords, selectionWords);
    QCOMPARE(Counts.SelectionCharacters, selectionCharacters);
}

void TDocumentToolsTest::countsFollowTyping()
{
    QFETCH(TKind, kind);
    TFixture Fixture(kind);
    QVERIFY(Fixture.Ready());
    Fixture.Load(QStringLiteral("<p>one</p>"));
    QObject *Editor = Fixture.Widget();
    // The spy uses the string form of the signal because the editor is held as a plain QObject,
    // which lets one line serve both kinds.
    QSignalSpy Changed(Editor, SIGNAL(countsChanged()));
    // The count of the loaded document has to be in before typing starts, so the later 3 can only
    // come from the keys.
    QTRY_COMPARE(Fixture.Tools()->Counts().Words, 1);
    QWidget *Keys = FocusForTyping(Fixture.Browser());
    QVERIFY(Keys);
    QVERIFY(PlaceCaretAfter(Fixture.Browser(), QStringLiteral("one")));
    QTest::keyClicks(Keys, QStringLiteral(" two three"));
    // Counted once the typing pauses, and told.
    QTRY_COMPARE_WITH_TIMEOUT(Fixture.Tools()->Counts().Words, 3, 10000);
    // one, two and three have 3 + 3 + 5 characters; the two blanks typed are not counted.
    QCOMPARE(Fixture.Tools()->Counts().Characters, 11);
    QVERIFY(!Changed.isEmpty());
    // Selecting counts the selection too.
    Changed.clear();
    QVERIFY(SelectText(Fixture.Browser(), QStringLiteral("two thr")));
    QTRY_COMPARE_WITH_TIMEOUT(Fixture.Tools()->Counts().SelectionWords, 2, 10000);
    QCOMPARE(Fixture.Tools()->Counts().SelectionCharacters, 6);
    QVERIFY(!Changed.isEmpty());
}

void TDocumentToolsTest::countsOfRealPage()
{
    // A chapter of lists, tables and terminal examples.
    TFixture Fixture(TKind::ZoHTMLEditor);
    if (!QFile::exists(RealPage))
        QSKIP("the pages of debian-reference-en are missing: run scripts/install-deps.sh");
    QVERIFY(Fixture.Ready());
    Fixture.LoadFile(RealPage);
    // The expected numbers come from the text as the engine lays it out, counted by CountText, so
    // the tools are checked against a second, independent count.
    const TDocumentCounts Expected = CountText(Evaluate(Fixture.Browser(), QStringLiteral("document.body.innerText")).toString());
    // Guards against a page that failed to load, where two counts of zero would agree and prove
    // nothing.
    QVERIFY(Expected.Words > 1000);
    const TDocumentCounts Counts = Fixture.Editor->Counts();
    QCOMPARE(Counts.Words, Expected.Words);
    QCOMPARE(Counts.Characters, Expected.Characters);
    QCOMPARE(Counts.SelectionWords, 0);
    // The whole document selected counts as the document.
    Fixture.Editor->SelectAll();
    // CountNow() is called directly after selecting, so the test does not depend on the pause
    // after which a changed selection is counted.
    const TDocumentCounts All = Fixture.Tools()->CountNow();
    QCOMPARE(All.SelectionWords, Expected.Words);
    QCOMPARE(All.SelectionCharacters, Expected.Characters);
}

void TDocumentToolsTest::zoomKeys_data()
{
    QTest::addColumn<TKind>("kind");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");
    QTest::newRow("Ctrl+plus") << TKind::ZoHTMLEditor << 1.0 << int(Qt::Key_Plus) << 1.1;
    QTest::newRow("Ctrl+=") << TKind::ZoHTMLEditor << 1.0 << int(Qt::Key_Equal) << 1.1;
    QTest::newRow("Ctrl+minus") << TKind::ZoHTMLEditor << 1.0 << int(Qt::Key_Minus) << 0.9;
    QTest::newRow("Ctrl+0") << TKind::ZoHTMLEditor << 2.0 << int(Qt::Key_0) << 1.0;
    // Between two steps the key goes to the next step and does not add a full one: 1.05 becomes
    // 1.1, not 1.15.
    QTest::newRow("Ctrl+plus between steps") << TKind::ZoHTMLEditor << 1.05 << int(Qt::Key_Plus) << 1.1;
    QTest::newRow("THtmlEdit Ctrl+minus") << TKind::HtmlEdit << 1.0 << int(Qt::Key_Minus) << 0.9;
}

void TDocumentToolsTest::zoomKeys()
{
    QFETCH(TKind, kind);
    QFETCH(double, start);
    QFETCH(int, key);
    QFETCH(double, expected);
    TFixture Fixture(kind);
    QVERIFY(Fixture.Ready());
    Fixture.Load(QStringLiteral("<p>some text</p>"));
    Fixture.Tools()->SetZoomFactor(start);
    // Read as a property by name, which works on both widgets without knowing the class and covers
    // the declared property as well.
    QCOMPARE(Fixture.Widget()->property("ZoomFactor").toDouble(), start);
    // Created after the start value is set, so that the change made by SetZoomFactor is not
    // recorded and the key alone has to account for the one signal.
    QSignalSpy Changed(Fixture.Widget(), SIGNAL(zoomFactorChanged(double)));
    QWidget *Keys = FocusForTyping(Fixture.Browser());
    QVERIFY(Keys);
    const QString Before = BodyHTML(Fixture.Browser());
    QTest::keyClick(Keys, Qt::Key(key), Qt::ControlModifier);
    QTRY_COMPARE(Changed.size(), 1);
    // QCOMPARE compares doubles with a small relative tolerance, so a step that is computed and
    // lands next to 1.1 or 0.9 still passes.
    QCOMPARE(Changed.at(0).at(0).toDouble(), expected);
    QCOMPARE(Fixture.Widget()->property("ZoomFactor").toDouble(), expected);
    // The page is laid out larger or smaller: its width in CSS pixels follows the zoom.
    const int Width = Fixture.Browser()->DocumentWindow()->width();
    // A view 600 pixels wide shows about 545 CSS pixels at 1.1. The 2 pixels of slack absorb
    // rounding, and polling allows for a layout that follows the zoom later.
    QTRY_VERIFY(qAbs(Evaluate(Fixture.Browser(), QStringLiteral("window.innerWidth")).toInt() - Width / expected) <= 2);
    // The key typed nothing.
    QCOMPARE(BodyHTML(Fixture.Browser()), Before);
}

void TDocumentToolsTest::zoomBoundsAndLoads()
{
    TFixture Fixture(TKind::ZoHTMLEditor);
    QVERIFY(Fixture.Ready());
    TDocumentTools *Tools = Fixture.Tools();
    // Values out of range are brought to the nearest bound instead of being refused: 100 ends at
    // the maximum and 0, further down, at the minimum. Stepping on from a bound has to stay there.
    Tools->SetZoomFactor(100);
    QCOMPARE(Fixture.Editor->ZoomFactor(), TDocumentTools::MaximumZoom);
    Tools->ZoomIn();
    QCOMPARE(Fixture.Editor->ZoomFactor(), TDocumentTools::MaximumZoom);
    Fixture.Editor->SetZoomFactor(0);
    QCOMPARE(Fixture.Editor->ZoomFactor(), TDocumentTools::MinimumZoom);
    Tools->ZoomOut();
    QCOMPARE(Fixture.Editor->ZoomFactor(), TDocumentTools::MinimumZoom);
    // A new document is shown at the zoom chosen.
    Fixture.Editor->SetZoomFactor(2.0);
    Fixture.Load(QStringLiteral("<p>after</p>"));
    const int Width = Fixture.Browser()->DocumentWindow()->width();
    // At a zoom of 2 the page is half as many CSS pixels wide as the view. Measuring the page
    // shows that the zoom was applied to the new document and not merely remembered by the tools.
    QTRY_VERIFY(qAbs(Evaluate(Fixture.Browser(), QStringLiteral("window.innerWidth")).toInt() - Width / 2) <= 2);
}

void TDocumentToolsTest::horizontalRule()
{
    QFETCH(TKind, kind);
    TFixture Fixture(kind);
    QVERIFY(Fixture.Ready());
    Fixture.Load(QStringLiteral("<p>one</p><p>two</p>"));
    // The bar creates a button for an action only when the action is added, and widgetForAction
    // below needs that button to click.
    Fixture.Bar->addActions(Fixture.CreateActions());
    QAction *Rule = Fixture.Action("actionHorizontalRule");
    QVERIFY(Rule);
    // A click on a disabled button does nothing, so the test first waits until the action is
    // enabled.
    QTRY_VERIFY(Rule->isEnabled());
    QVERIFY(PlaceCaretAfter(Fixture.Browser(), QStringLiteral("one")));
    // Taken before the click and compared after Undo, so the rule and any paragraph split it
    // caused have to go together.
    const QString Before = BodyHTML(Fixture.Browser());
    QTest::mouseClick(Fixture.Bar->widgetForAction(Rule), Qt::LeftButton);
    QTRY_COMPARE(BodyHTML(Fixture.Browser()).count(QStringLiteral("<hr")), 1);
    QVERIFY(BodyHTML(Fixture.Browser()).contains(QStringLiteral("two")));
    // One undo step takes it out.
    QTRY_VERIFY(Fixture.Browser()->IsUndoAvailable());
    Fixture.Browser()->ExecWB(OLECMDID_UNDO, OLECMDEXECOPT_DODEFAULT);
    QCOMPARE(BodyHTML(Fixture.Browser()), Before);
}

void TDocumentToolsTest::direction_data()
{
    QTest::addColumn<QString>("body");
    // With to empty the caret is placed after from; otherwise the selection runs from the one text
    // to the other.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("expected");
    QTest::newRow("caret") << "<p>a1</p><p>b2</p>" << "b2" << "" << true << "<p>a1</p><p dir=\"rtl\">b2</p>";
    // Every paragraph the selection touches gets the attribute, and the third, outside it, stays
    // as it was.
    QTest::newRow("two paragraphs") << "<p>a1</p><p>b2</p><p>c3</p>" << "a1" << "b2" << true
                                    << "<p dir=\"rtl\">a1</p><p dir=\"rtl\">b2</p><p>c3</p>";
    // Here removing an attribute would not help, since the paragraph inherits its direction from
    // the div. It needs an explicit ltr, and its neighbour must keep the inherited direction.
    QTest::newRow("back to left to right in a right to left section")
        << "<div dir=\"rtl\"><p>a1</p><p>b2</p></div>" << "a1" << "" << false
        << "<div dir=\"rtl\"><p dir=\"ltr\">a1</p><p>b2</p></div>";
    // Nothing may be written when the direction already holds; the test leaves out its undo step
    // for this row.
    QTest::newRow("already so") << "<p dir=\"rtl\">a1</p>" << "a1" << "" << true << "<p dir=\"rtl\">a1</p>";
    QTest::newRow("list item") << "<ul><li>a1</li><li>b2</li></ul>" << "b2" << "" << true
                               << "<ul><li>a1</li><li dir=\"rtl\">b2</li></ul>";
    // Text directly in the body has no block of its own to carry the attribute, so it is wrapped
    // in a div. Putting the attribute on the body would turn the second paragraph too.
    QTest::newRow("text in the body") << "a1<p>b2</p>" << "a1" << "" << true << "<div dir=\"rtl\">a1</div><p>b2</p>";
}

void TDocumentToolsTest::direction()
{
    QFETCH(QString, body);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, expected);
    TFixture Fixture(TKind::ZoHTMLEditor);
    QVERIFY(Fixture.Ready());
    Fixture.Load(body);
    QAction *Rtl = Fixture.Action("actionDirectionRightToLeft");
    QAction *Ltr = Fixture.Action("actionDirectionLeftToRight");
    QTRY_VERIFY(Rtl->isEnabled());
    const bool Caret = to.isEmpty();
    QVERIFY(Caret ? PlaceCaretAfter(Fixture.Browser(), from) : SelectBetween(Fixture.Browser(), from, to));
    const QString Before = BodyHTML(Fixture.Browser());
    // Goes through the editor's method; the two actions are only watched, to see that they show
    // the new state.
    Fixture.Editor->SetTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QCOMPARE(BodyHTML(Fixture.Browser()), expected);
    // The actions follow the selection's paragraphs.
    QTRY_VERIFY(Rtl->isChecked() == rightToLeft && Ltr->isChecked() == !rightToLeft);
    QCOMPARE(Fixture.Tools()->IsTextDirection(Qt::RightToLeft), rightToLeft);
    // If the body did not change there is no step of this command to undo, and Undo() would have
    // nothing to be compared with.
    if (Before != expected) {
        Fixture.Editor->Undo();
        QCOMPARE(BodyHTML(Fixture.Browser()), Before);
    }
}

void TDocumentToolsTest::directionOfRealPage()
{
    // A chapter of lists, tables and terminal examples.
    TFixture Fixture(TKind::ZoHTMLEditor);
    if (!QFile::exists(RealPage))
        QSKIP("the pages of debian-reference-en are missing: run scripts/install-deps.sh");
    QVERIFY(Fixture.Ready());
    Fixture.LoadFile(RealPage);
    const QString Before = BodyHTML(Fixture.Browser());
    // Kept as plain text, since the markup is expected to change while the words are not.
    const QString Text = Evaluate(Fixture.Browser(), QStringLiteral("document.body.textContent")).toString();
    Fixture.Editor->SelectAll();
    Fixture.Editor->SetTextDirection(Qt::RightToLeft);
    // Every text of the page runs right to left, and no text changed.
    const QString LeftToRight = QStringLiteral(
        "(function(){const w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);let n,c=0;"
        "while((n=w.nextNode()))if(n.data.trim()&&getComputedStyle(n.parentElement).direction!=='rtl')++c;return c;})()");
    QCOMPARE(Evaluate(Fixture.Browser(), LeftToRight).toInt(), 0);
    // All white space is removed from both sides, so only a change in the visible characters or
    // their order fails.
    QCOMPARE(Evaluate(Fixture.Browser(), QStringLiteral("document.body.textContent")).toString().remove(QRegularExpression(QStringLiteral("\\s"))),
             QString(Text).remove(QRegularExpression(QStringLiteral("\\s"))));
    QVERIFY(Fixture.Tools()->IsTextDirection(Qt::RightToLeft));
    // A single Undo() has to restore the whole chapter, however many blocks the command changed.
    Fixture.Editor->Undo();
    QCOMPARE(BodyHTML(Fixture.Browser()), Before);
}

void TDocumentToolsTest::exportToPdf()
{
    TFixture Fixture(TKind::ZoHTMLEditor);
    QVERIFY(Fixture.Ready());
    const QString Folder = TempDir() + QStringLiteral("/pdf");
    QVERIFY(QDir().mkpath(Folder));
    const QString FileName = Folder + QStringLiteral("/out.pdf");
    // Gives the number of pages in the file, or -1 when it cannot be opened or does not begin as a
    // PDF. The word boundary in the pattern keeps the page tree's /Pages entry from being counted
    // as a page.
    const auto Pages = [&] {
        QFile File(FileName);
        if (!File.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray Pdf = File.readAll();
        if (!Pdf.startsWith("%PDF-"))
            return -1;
        return int(QString::fromLatin1(Pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
    };
    Fixture.Load(QStringLiteral("<p>alpha</p>"));
    // The file is read on the next line without waiting, so the export has to be complete when the
    // call returns.
    Fixture.Editor->ExportToPdf(FileName);
    QCOMPARE(Pages(), 1);
    // A longer document replaces the file whole: more pages, no temporary file left beside it.
    QString Long;
    // 300 paragraphs are far more than three pages hold, so the test needs no exact number, which
    // would depend on fonts and margins.
    for (int Index = 0; Index < 300; ++Index)
        Long += QStringLiteral("<p>paragraph %1 of a long document</p>").arg(Index);
    Fixture.Load(Long);
    Fixture.Editor->ExportToPdf(FileName);
    QVERIFY2(Pages() > 3, qPrintable(QString::number(Pages())));
    // Hidden files are listed too, because a leftover temporary file could have a name that starts
    // with a dot.
    QCOMPARE(QDir(Folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
}

void TDocumentToolsTest::exportToPdfRefused()
{
    TFixture Fixture(TKind::HtmlEdit);
    QVERIFY(Fixture.Ready());
    Fixture.Load(QStringLiteral("<p>alpha</p>"));
    const QString Folder = TempDir() + QStringLiteral("/refused");
    QVERIFY(QDir().mkpath(Folder + QStringLiteral("/a folder")));
    // Two ways to fail: the parent folder does not exist, or the name itself belongs to a folder.
    for (const QString &Name : {Folder + QStringLiteral("/missing/out.pdf"), Folder + QStringLiteral("/a folder")}) {
        try {
            Fixture.HtmlEdit->ExportToPdf(Name);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            QFAIL("the export was not refused");
        } catch (const EFCreateError &Error) {
            QVERIFY2(Error.Message().contains(Name), qPrintable(Error.Message()));
        }
    }
    // Only files are listed, so the folder made above does not show up; a partly written export
    // would.
    QCOMPARE(QDir(Folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TDocumentToolsTest::actions()
{
    QFETCH(TKind, kind);
    TFixture Fixture(kind);
    QVERIFY(Fixture.Ready());
    const QList<QAction *> Actions = Fixture.CreateActions();
    QStringList Names;
    for (QAction *Each : Actions)
        Names << Each->objectName();
    // The order is part of the contract, because tool bars and menus show the actions as the list
    // gives them.
    QCOMPARE(Names, (QStringList{"actionUndo", "actionRedo", "actionCut", "actionCopy", "actionPaste", "actionSelectAll",
                                 "actionBold", "actionItalic", "actionUnderline", "actionAlignLeft", "actionAlignCenter",
                                 "actionAlignRight", "actionBulletList", "actionNumberedList", "actionOutdent", "actionIndent",
                                 "actionDirectionLeftToRight", "actionDirectionRightToLeft", "actionHorizontalRule",
                                 "actionZoomIn", "actionZoomOut", "actionZoomReset", "actionExportToPdf"}));
    // Compares pointers: a second call has to hand out the existing actions, not new ones, or the
    // states checked below would belong to other objects.
    QCOMPARE(Fixture.CreateActions(), Actions);
    QAction *Bold = Fixture.Action("actionBold");
    QAction *Undo = Fixture.Action("actionUndo");
    QAction *Redo = Fixture.Action("actionRedo");
    QAction *Cut = Fixture.Action("actionCut");
    QAction *Copy = Fixture.Action("actionCopy");
    QAction *ZoomIn = Fixture.Action("actionZoomIn");
    QVERIFY(!Bold->icon().isNull());
    QVERIFY(Bold->isCheckable());
    QCOMPARE(Bold->shortcut(), QKeySequence(QKeySequence::Bold));
    QCOMPARE(ZoomIn->shortcut(), QKeySequence(QKeySequence::ZoomIn));
    Fixture.Bar->addActions(Actions);

    Fixture.Load(QStringLiteral("<p>plain <b>bold</b></p>"));
    // Outside editing only what reads the document acts.
    Fixture.SetEditing(false);
    // Once Bold is seen to be disabled, the others are read without polling. ZoomIn stays enabled
    // because it changes no content, while Copy is off because nothing is selected.
    QTRY_VERIFY(!Bold->isEnabled());
    QVERIFY(ZoomIn->isEnabled());
    QVERIFY(!Copy->isEnabled());
    Fixture.SetEditing(true);
    QTRY_VERIFY(Bold->isEnabled());
    // A new document has nothing to undo.
    QVERIFY(!Undo->isEnabled());
    QVERIFY(!Redo->isEnabled());
    QVERIFY(!Cut->isEnabled());

    // The state follows the caret.
    QWidget *Keys = FocusForTyping(Fixture.Browser());
    QVERIFY(Keys);
    // The caret goes into the bold word and then back into plain text, so the check mark has to go
    // on and also off again.
    QVERIFY(PlaceCaretAfter(Fixture.Browser(), QStringLiteral("bo")));
    QTRY_VERIFY(Bold->isChecked());
    QVERIFY(PlaceCaretAfter(Fixture.Browser(), QStringLiteral("pla")));
    QTRY_VERIFY(!Bold->isChecked());

    // A key typed makes Undo available; Undo's button takes it back and greys it again.
    QTest::keyClick(Keys, Qt::Key_X);
    QTRY_VERIFY(Undo->isEnabled());
    // Clicks the real button, which covers the path from the bar through the action to the editor.
    // Undo then has nothing left to take back, and Redo becomes available.
    QTest::mouseClick(Fixture.Bar->widgetForAction(Undo), Qt::LeftButton);
    QTRY_VERIFY(!Undo->isEnabled());
    QTRY_VERIFY(Redo->isEnabled());
    QCOMPARE(BodyHTML(Fixture.Browser()), QStringLiteral("<p>plain <b>bold</b></p>"));

    // A selection enables Cut and Copy; Bold's button bolds it and shows it bold.
    QVERIFY(SelectText(Fixture.Browser(), QStringLiteral("plain")));
    QTRY_VERIFY(Cut->isEnabled() && Copy->isEnabled());
    QTest::mouseClick(Fixture.Bar->widgetForAction(Bold), Qt::LeftButton);
    QTRY_VERIFY(Bold->isChecked());
    // Engines may write bold as either element, so the pattern accepts both.
    QVERIFY2(BodyHTML(Fixture.Browser()).contains(QRegularExpression(QStringLiteral("<(b|strong)>plain"))),
             qPrintable(BodyHTML(Fixture.Browser())));
    QVERIFY(CapturedErrors().isEmpty());
}

void TDocumentToolsTest::demoOffersTheTools()
{
    TForm1 Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    TZoHTMLEditor *Editor = Form.Editor();
    QVERIFY(WaitForDocument(Editor->HTMLEditor()));
    auto *Tools = Form.findChild<QToolButton *>(QStringLiteral("DocumentToolsButton"));
    QVERIFY(Tools && Tools->menu());
    // Comparing the lists by pointer shows that the menu holds the editor's own actions in their
    // order, so their enabled states need no copying.
    QCOMPARE(Tools->menu()->actions(), Editor->CreateActions());
    auto *Counts = Form.findChild<QLabel *>(QStringLiteral("CountsLabel"));
    QVERIFY(Counts);
    Editor->Edit(QStringLiteral("<p>three small words</p>"), true);
    // three, small and words have 5 characters each, which gives 15. Only the start is compared,
    // as the label may go on after the counts, and the long wait covers the delayed count.
    QTRY_VERIFY_WITH_TIMEOUT(Counts->text().startsWith(QStringLiteral("3 words, 15 characters")), 10000);
    QWidget *Keys = FocusForTyping(Editor->HTMLEditor());
    QVERIFY(Keys);
    QTest::keyClick(Keys, Qt::Key_Plus, Qt::ControlModifier);
    QTRY_COMPARE(Editor->ZoomFactor(), 1.1);
}

QTEST_MAIN(TDocumentToolsTest)
#include "tst_documenttools.moc"

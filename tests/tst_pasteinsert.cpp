// Pasting and inserting markup against the real engine, in both editors: a paste whose style
// sheet would fetch a font, insertions into long documents, clipboard commands that have taken
// effect when they return, and edits whose nesting a reload would read differently.
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/WebBrowser.h"
#include "htmledit/HtmlEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

using namespace TestSupport;

namespace {

// The clipboard's markup whose font the engine would fetch while it reads the paste.
const char RemoteFont[] = "<style>@font-face{font-family:zo;src:url(\"http://127.0.0.1:9/f.woff\")} "
                          "p{font-family:zo}</style><p>x</p>";

// Puts both formats on the clipboard in one go. With AHtml empty no markup format is offered at
// all, which makes the paste a plain text one.
void SetClipboard(const QString &AHtml, const QString &AText)
{
    auto *Data = new QMimeData;
    if (!AHtml.isEmpty())
        Data->setHtml(AHtml);
    Data->setText(AText);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(Data);
}

// A body read as a reload reads it.
QString Reparsed(TWebBrowser *ABrowser)
{
    // Parses the body's markup in a separate document and writes it out again, leaving the page
    // alone. Equal text means the nesting survives a reload. A list inside a paragraph does not:
    // "<p><ol>...</ol></p>" comes back as "<p></p><ol>...</ol><p></p>". The doctype keeps the
    // parser in standards mode.
    return Evaluate(ABrowser, QStringLiteral(
        "new DOMParser().parseFromString('<!DOCTYPE html><body>' + document.body.innerHTML, 'text/html').body.innerHTML")).toString();
}

} // namespace

// The tests share two editors in one window, so each starts with Open, which picks the editor and
// replaces whatever the row before left in it.
class TestPasteInsert : public QObject
{
    Q_OBJECT

private:
    // Owns the window, and through it both editors. The raw pointers below do not own anything and
    // are invalid once the window is reset.
    std::unique_ptr<QWidget> FWindow;
    TZoHTMLEditor *FZoEditor = nullptr;
    THtmlEdit *FHtmlEdit = nullptr;
    // The editor of the current row.
    TZoHTMLEditor *FZo = nullptr;
    // Open sets one of this and FZo and clears the other; the calls below go by whether FZo is
    // null.
    THtmlEdit *FEdit = nullptr;

    // The editor a row names, over ABody in design mode. Both editors live for the whole test:
    // a control that starts while a test waits in an event loop of its own can hold up a call.
    void Open(const QString &AEditor, const QString &ABody)
    {
        // Errors of an earlier row must not count against this one.
        CapturedErrors().clear();
        // Any name but "zo" picks THtmlEdit, so a misspelled row would run there instead of
        // failing.
        FZo = AEditor == QLatin1String("zo") ? FZoEditor : nullptr;
        FEdit = FZo ? nullptr : FHtmlEdit;
        if (FZo) {
            FZo->Edit(ABody, true);
        } else {
            // The read-only test leaves this shared editor locked, so the lock is taken off before
            // each use.
            FEdit->SetReadOnly(false);
            FEdit->Write(ABody);
        }
    }
    TWebBrowser *Browser() const { return FZo ? FZo->HTMLEditor() : FEdit; }
    QString Body() { return BodyHTML(Browser()); }
    // The body's text, its white space between blocks left out.
    QString Text() { return Evaluate(Browser(), QStringLiteral("document.body.textContent")).toString().simplified(); }
    void Paste() { FZo ? FZo->Paste() : FEdit->Paste(); }
    void Copy() { FZo ? FZo->Copy() : FEdit->Copy(); }
    void Cut() { FZo ? FZo->Cut() : FEdit->Cut(); }
    void InsertHTML(const QString &AHtml) { FZo ? FZo->InsertHTML(AHtml) : FEdit->Insert(AHtml); }
    // Asks the engine for a single undo step and returns its answer. Tests that compare the body
    // after one call thereby require the whole edit to be one step.
    bool Undo() { return Supports<IHTMLDocument2>(Browser()->Document())->execCommand(QStringLiteral("Undo"), false, {}); }
    // The rows of a test that runs on either editor: "editor" names it for Open.
    static void EditorRows()
    {
        QTest::addColumn<QString>("editor");
        QTest::addRow("zo") << "zo";
        QTest::addRow("htmledit") << "htmledit";
    }

private slots:
    void initTestCase()
    {
        CaptureErrors();
        // One control starts at a time: the second one's first calls wait while the first loads.
        FZoEditor = NewWindowWith<TZoHTMLEditor>(FWindow, {640, 720});
        QVERIFY(ShowWindow(FWindow.get()));
        QVERIFY(WaitForDocument(FZoEditor->HTMLEditor()));
        // Made after the first editor's document is ready, and added to a window already on
        // screen, where the layout shows it.
        FHtmlEdit = new THtmlEdit(FWindow.get());
        FWindow->layout()->addWidget(FHtmlEdit);
        QVERIFY(WaitForDocument(FHtmlEdit));
    }
    // The editors go while the application still exists, not when the test object is destroyed.
    void cleanupTestCase() { FWindow.reset(); }

    void pasteOfARemoteFontKeepsTheRenderer_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("clipboard");
        QTest::addRow("zo, font") << "zo" << RemoteFont;
        QTest::addRow("htmledit, font") << "htmledit" << RemoteFont;
        // Here the font stands inside another rule and beside an import, so looking at the top
        // level of the sheet is not enough. The plain class rule next to them has to keep its
        // effect.
        QTest::addRow("zo, font in a media rule and an import")
            << "zo" << "<style>@import url(http://127.0.0.1:9/a.css); @media screen { @font-face{font-family:zo;"
                       "src:url(https://127.0.0.1:9/f.woff) format('woff'), local(Arial)} } .b{font-weight:bold}</style>"
                       "<p class=b>x</p>";
    }
    void pasteOfARemoteFontKeepsTheRenderer()
    {
        QFETCH(QString, editor);
        QFETCH(QString, clipboard);
        Open(editor, QStringLiteral("<p>start</p>"));
        const QString Start = Body();
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("start")));
        // The plain text is "x" as well, so the text check passes for either format; the checks on
        // the body tell what was really pasted.
        SetClipboard(clipboard, QStringLiteral("x"));
        Paste();
        // Text content joins blocks with nothing between them, so "startx" fits whether the x
        // landed in the first paragraph or in one after it.
        QCOMPARE(Text(), QStringLiteral("startx"));
        // The document stays as it was besides: no sheet and no font came with the paste.
        const QString After = Body();
        // "style>" finds the start and end tag of a sheet but not a style attribute, which the
        // bold row needs. "@" would betray any leftover rule of that sort.
        QVERIFY2(!After.contains(QLatin1String("style>")) && !After.contains(QLatin1String("@")), qPrintable(After));
        // The engine lists the faces that style sheets declare, so 0 means that no font rule took
        // effect, even one the body's markup would not show.
        QCOMPARE(Evaluate(Browser(), QStringLiteral("document.fonts.size")).toInt(), 0);
        // The sheet's other rules still reach the pasted text, as the engine's own paste keeps them.
        if (clipboard.contains(QLatin1String(".b{")))
            QVERIFY2(After.contains(QLatin1String("font-weight: bold")), qPrintable(After));
        QVERIFY(Undo());
        QCOMPARE(Body(), Start);
    }

    void officeMarkupIsPastedClean_data() { EditorRows(); }
    void officeMarkupIsPastedClean()
    {
        QFETCH(QString, editor);
        // As a word processor puts it on the clipboard: its namespaces, classes, mso- styles, a
        // list made of paragraphs with the bullet as text, conditional comments, a negative indent.
        const QString Office = QStringLiteral(
            "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><style>p.MsoNormal{margin:0cm}</style></head>"
            "<body lang=EN-US><!--StartFragment-->"
            "<p class=MsoNormal style='margin-left:-18.0pt;text-indent:-18.0pt;mso-pagination:none'><b><span lang=EN-US "
            "style='mso-bidi-font-weight:normal'>Bold lead</span></b><span style='color:red'> red</span><o:p>&nbsp;</o:p></p>"
            "<p class=MsoListParagraph style='text-indent:-18.0pt;mso-list:l0 level1 lfo1'><![if !supportLists]><span "
            "style='mso-list:Ignore'>·<span style='font:7.0pt \"Times New Roman\"'>&nbsp;&nbsp; </span></span><![endif]>"
            "first item</p>"
            "<p class=MsoListParagraph style='text-indent:-18.0pt;mso-list:l0 level1 lfo1'><![if !supportLists]><span "
            "style='mso-list:Ignore'>·<span style='font:7.0pt \"Times New Roman\"'>&nbsp;&nbsp; </span></span><![endif]>"
            "<a href=\"http://example.invalid/\">second item</a></p>"
            "<!--[if gte mso 9]><xml><o:OfficeDocumentSettings></o:OfficeDocumentSettings></xml><![endif]-->"
            "<table class=MsoTableGrid><tr><td><i>cell</i></td></tr></table>"
            "<!--EndFragment--></body></html>");
        Open(editor, QStringLiteral("<p>start</p>"));
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("start")));
        // The plain text has no list items, so a paste that fell back to it would fail the checks
        // on the list and the table.
        SetClipboard(Office, QStringLiteral("Bold lead red"));
        Paste();
        const QString After = Body();
        // One trace for each thing to be removed: classes, private styles, the empty namespaced
        // element, the negative indent, the bullet typed as text and the conditional comments.
        for (const char *Gone : {"Mso", "mso-", "o:p", "-18", "Ignore", "supportLists", "·", "[if", "OfficeDocument"})
            QVERIFY2(!After.contains(QLatin1String(Gone)), qPrintable(QStringLiteral("%1 in %2").arg(QLatin1String(Gone), After)));
        QVERIFY2(After.contains(QLatin1String("<b>Bold lead</b>")), qPrintable(After));
        QVERIFY2(After.contains(QLatin1String("<i>cell</i>")) && After.contains(QLatin1String("<table")), qPrintable(After));
        // The two list paragraphs must have become real items of a bulleted list, in order and
        // without the bullet and blanks that stood before their text.
        QCOMPARE(Evaluate(Browser(), QStringLiteral("Array.from(document.querySelectorAll('ul > li')).map(l => l.textContent.trim()).join('|')")).toString(),
                 QStringLiteral("first item|second item"));
        // The cleaning must not flatten what is inside an item: the link stays, with its address
        // unchanged.
        QCOMPARE(Evaluate(Browser(), QStringLiteral("document.querySelector('li a').getAttribute('href')")).toString(),
                 QStringLiteral("http://example.invalid/"));
        QVERIFY(Text().contains(QLatin1String("red")));
        QVERIFY(Undo());
        QCOMPARE(Text(), QStringLiteral("start"));
    }

    void pasteFromTheKeyboardIsMadeSafeAndUndoneWhole()
    {
        Open(QStringLiteral("zo"), QStringLiteral("<p>start</p>"));
        QWidget *Keys = FocusForTyping(Browser());
        QVERIFY(Keys);
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("start")));
        SetClipboard(QLatin1String(RemoteFont), QStringLiteral("x"));
        // The key goes to the engine's own widget, not through the control's Paste, so this way in
        // has to clean the markup too.
        QTest::keyClick(Keys, Qt::Key_V, Qt::ControlModifier);
        // Unlike a call to Paste, a key takes effect some time later, so the text is waited for.
        QTRY_COMPARE(Text(), QStringLiteral("startx"));
        QVERIFY(Undo());
        QCOMPARE(Body(), QStringLiteral("<p>start</p>"));
    }

    void insertingIntoLongDocuments_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("after");
        // Around 1000 top-level blocks, where the engine once dropped inserted text.
        for (int Blocks : {999, 1000, 3000}) {
            for (const char *How : {"insert", "paste"}) {
                // Blocks are numbered from 0: with 1000 of them the end is b999 and the middle
                // b500. None of the texts searched for is the beginning of a longer one in the
                // same document, so the caret's place is unambiguous.
                QTest::addRow("%d blocks, %s at the end", Blocks, How) << "zo" << Blocks << How << QStringLiteral("b%1").arg(Blocks - 1);
                QTest::addRow("%d blocks, %s in the middle", Blocks, How) << "zo" << Blocks << How << QStringLiteral("b%1").arg(Blocks / 2);
            }
        }
        // THtmlEdit gets the start of the document, a place the rows above leave out.
        QTest::addRow("htmledit, 1000 blocks, insert at the start") << "htmledit" << 1000 << "insert" << "b0";
        QTest::addRow("htmledit, 1000 blocks, paste at the start") << "htmledit" << 1000 << "paste" << "b0";
    }
    void insertingIntoLongDocuments()
    {
        QFETCH(QString, editor);
        QFETCH(int, blocks);
        QFETCH(QString, how);
        QFETCH(QString, after);
        QString Blocks;
        for (int Index = 0; Index < blocks; ++Index)
            Blocks += QStringLiteral("<p>b%1</p>").arg(Index);
        Open(editor, Blocks);
        QVERIFY(PlaceCaretAfter(Browser(), after));
        const QString Fragment = QStringLiteral("<p>AFTER</p><p>MORE</p>");
        if (how == QLatin1String("insert")) {
            InsertHTML(Fragment);
        } else {
            SetClipboard(Fragment, QStringLiteral("AFTER\nMORE"));
            Paste();
        }
        const QString Body = this->Body();
        // The first inserted paragraph joins the one with the caret and the second stays its own.
        // After b999 the body must read "b999AFTER</p><p>MORE</p>".
        QVERIFY2(Body.contains(after + QStringLiteral("AFTER</p><p>MORE</p>")), qPrintable(Body.right(300)));
        // Splitting the paragraph at the caret must leave no empty one behind.
        QVERIFY(!Body.contains(QLatin1String("<p></p>")));
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join(QLatin1Char('\n'))));
    }

    void clipboardCommandsHaveTakenEffectOnReturn_data() { EditorRows(); }
    void clipboardCommandsHaveTakenEffectOnReturn()
    {
        QFETCH(QString, editor);
        Open(editor, QStringLiteral("<p>start</p>"));
        QClipboard *Clipboard = QGuiApplication::clipboard();
        // Nothing waits between a command and its check.
        for (int Round = 0; Round < 15; ++Round) {
            // A new word each round, so what the round before left on the clipboard cannot pass
            // for this round's result.
            const QString Word = QStringLiteral("w%1").arg(Round);
            QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("start")));
            // In round 3 this makes "startw3 cutw3": "w3" is there to be copied and "cutw3" to be
            // cut.
            InsertHTML(QStringLiteral("<p>%1 cut%1</p>").arg(Word));
            // If Copy returned before the clipboard was filled, the check would find this text.
            Clipboard->setText(QStringLiteral("stale"));
            QVERIFY(SelectText(Browser(), Word));
            Copy();
            QCOMPARE(Clipboard->text(), Word);

            QVERIFY(SelectText(Browser(), QStringLiteral("cut") + Word));
            Cut();
            QCOMPARE(Clipboard->text(), QStringLiteral("cut") + Word);
            QVERIFY2(!Text().contains(QStringLiteral("cut") + Word), qPrintable(Body()));

            QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("start")));
            // No markup is offered, so the plain text path is tested here. The new text must stand
            // directly after "start", ahead of what earlier rounds left.
            SetClipboard(QString(), QStringLiteral("p") + Word);
            Paste();
            QVERIFY2(Text().startsWith(QStringLiteral("startp") + Word), qPrintable(Body()));
        }
        // Copy and cut of nothing leave the clipboard alone, and come back at once.
        Clipboard->setText(QStringLiteral("kept"));
        // A caret without a selection: neither command has anything to take.
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("start")));
        Copy();
        Cut();
        QCOMPARE(Clipboard->text(), QStringLiteral("kept"));
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join(QLatin1Char('\n'))));
    }

    // A read-only document gives its text to the clipboard and takes nothing from it.
    void clipboardOfAReadOnlyDocument()
    {
        Open(QStringLiteral("htmledit"), QStringLiteral("<p>read only</p>"));
        FEdit->SetReadOnly(true);
        const QString Start = Body();
        QClipboard *Clipboard = QGuiApplication::clipboard();
        Clipboard->setText(QStringLiteral("stale"));
        QVERIFY(SelectText(Browser(), QStringLiteral("only")));
        FEdit->Copy();
        QCOMPARE(Clipboard->text(), QStringLiteral("only"));
        // "only" is still selected when this replaces the clipboard. A Cut that worked would put
        // "only" back on it, and a Paste that worked would change the body; the two comparisons
        // below catch one each.
        SetClipboard(QStringLiteral("<b>pasted</b>"), QStringLiteral("pasted"));
        FEdit->Cut();
        FEdit->Paste();
        QCOMPARE(Body(), Start);
        QCOMPARE(Clipboard->text(), QStringLiteral("pasted"));
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join(QLatin1Char('\n'))));
    }

    void editsKeepNestingThatReloads_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from");
        // An empty "to" means a caret after "from"; otherwise the selection runs from one text to
        // the other.
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("value");
        // The engine's numbered list puts the list inside the paragraph it came from.
        QTest::addRow("list of a whole paragraph") << "<p>alpha beta</p>" << "beta" << "beta" << "insertOrderedList" << "";
        QTest::addRow("list of a line") << "<p>a<br>b<br>c</p>" << "b" << "b" << "insertOrderedList" << "";
        QTest::addRow("list of a bold line") << "<p><b>alpha<br>beta</b></p>" << "beta" << "beta" << "insertOrderedList" << "";
        // The selection starts before an existing list and ends after it, so paragraphs and list
        // items are turned into a list together.
        QTest::addRow("list into a list") << "<p>a</p><ul><li>b</li></ul><p>c</p>" << "a" << "c" << "insertOrderedList" << "";
        QTest::addRow("bullets in a cell") << "<table><tr><td><p>cell</p></td></tr></table>" << "cell" << "cell" << "insertUnorderedList" << "";
        // A link cannot contain another, and a parser closes the outer one when it meets the
        // inner. Nested links in the document would therefore read differently after a reload.
        QTest::addRow("link inside a link") << "<p><a href=\"http://x/\">hello world</a></p>" << "world" << "world" << "CreateLink" << "http://y/";
        QTest::addRow("link pasted into a link") << "<p><a href=\"http://x/\">hello world</a></p>" << "hello" << "" << "paste" << "<a href=\"http://y/\">z</a>";
        QTest::addRow("list pasted into a paragraph") << "<p>hello world</p>" << "hello" << "" << "paste" << "<ol><li>one</li><li>two</li></ol>";
        QTest::addRow("block inserted into a paragraph") << "<p><b>hello world</b></p>" << "hello" << "" << "insertHTML" << "<div>d</div><h2>h</h2>";
    }
    void editsKeepNestingThatReloads()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, command);
        QFETCH(QString, value);
        Open(QStringLiteral("zo"), body);
        const QString Start = Body();
        // The row's texts must be found in the body before the edit; a failed search ends the row
        // here instead of editing at some other place.
        QVERIFY(to.isEmpty() ? PlaceCaretAfter(Browser(), from) : SelectBetween(Browser(), from, to));
        if (command == QLatin1String("paste")) {
            SetClipboard(value, QStringLiteral("text"));
            Paste();
        } else if (command == QLatin1String("insertHTML")) {
            InsertHTML(value);
        } else {
            // Sent straight to the engine's document, not through a method of the control, so the
            // nesting must come out right for commands given this way too.
            Supports<IHTMLDocument2>(Browser()->Document())->execCommand(command, false, value);
        }
        const QString Edited = Body();
        // An edit that did nothing would pass the nesting check trivially, so a change is required
        // first.
        QVERIFY2(Edited != Start, qPrintable(Edited));
        QCOMPARE(Reparsed(Browser()), Edited);
        // Saved and loaded again, the document reads the same.
        QBuffer Saved;
        Saved.open(QIODevice::ReadWrite);
        FZo->SaveToStream(&Saved);
        // Saving leaves the position at the end of the buffer; without going back, the load would
        // find nothing to read.
        Saved.seek(0);
        FZo->LoadFromStream(&Saved);
        QCOMPARE(Body(), Edited);
    }

    void repairedEditUndoesWhole()
    {
        // The paragraphs on both sides show that putting the list right does not disturb its
        // neighbours.
        Open(QStringLiteral("zo"), QStringLiteral("<p>one</p><p>alpha beta</p><p>two</p>"));
        const QString Start = Body();
        QVERIFY(SelectText(Browser(), QStringLiteral("beta")));
        Supports<IHTMLDocument2>(Browser()->Document())->execCommand(QStringLiteral("insertOrderedList"), false, {});
        const QString Listed = Body();
        // Selecting one word turns its whole paragraph into the item, and the list takes the
        // paragraph's place instead of standing inside it.
        QCOMPARE(Listed, QStringLiteral("<p>one</p><ol><li>alpha beta</li></ol><p>two</p>"));
        // One undo has to take back the engine's list and its repair together. Stopping halfway
        // would show the list inside the paragraph.
        QVERIFY(Undo());
        QCOMPARE(Body(), Start);
        // Redo must lead to the repaired form as well, not to the engine's first result.
        QVERIFY(Supports<IHTMLDocument2>(Browser()->Document())->execCommand(QStringLiteral("Redo"), false, {}));
        QCOMPARE(Body(), Listed);
    }
};

QTEST_MAIN(TestPasteInsert)
#include "tst_pasteinsert.moc"

// The engine layer against the real engine: design mode, commands and their state, selections,
// pasteHTML, persistence in several charsets, write/close, safety and deadlines.
#include "FakeEngine.h"
#include "TestSupport.h"

#include "engine/EngineRuntime.h"
#include "engine/WebBrowser.h"
#include "engine/webengine/WebEngineBackend.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTest>

using namespace TestSupport;

// Runs a real TWebBrowser through its document interfaces and checks what reaches the page, the
// saved bytes and the renderer process. A fresh browser is built before each test and each data
// row. A typical test loads bytes, acts through Doc(), then compares the result with BodyHTML() or
// with a script run by Evaluate(). Checks with QTRY keep the event loop turning, because the page
// lives in another process and some effects arrive after the call returns. The resource root and
// the call timeout are static settings, so they outlive the browser of the test that changes them.
class TestEngine : public QObject
{
    Q_OBJECT

private:
    // Owned by the fixture: init() fills it and cleanup() destroys it, so no page state passes
    // from one test to the next.
    std::unique_ptr<TWebBrowser> FBrowser;

    // Fetches the document anew on each call instead of keeping a pointer, so a test can go on
    // using it after a load. Supports() raises EIntfCastError when the object lacks the interface,
    // as selectionTypes shows.
    IHTMLDocument2Ptr Doc() { return Supports<IHTMLDocument2>(FBrowser->Document()); }
    void LoadBytes(const QByteArray &ABytes) { LoadHTML(FBrowser.get(), ABytes); }
    // Saves through the same stream interface an application would use. Save() has written
    // everything by the time it returns, so the buffer can be read at once, and the returned
    // QByteArray outlives the local buffer.
    QByteArray SaveBytes()
    {
        QBuffer Buffer;
        Buffer.open(QIODevice::WriteOnly);
        Supports<IPersistStreamInit>(FBrowser->Document())->Save(&Buffer, true);
        return Buffer.data();
    }

private slots:
    // Qt Test calls this before each test function and each data row. If the check here fails, the
    // test body is not run, so the tests can use FBrowser without checking it.
    void init()
    {
        FBrowser = OpenBrowser({600, 400});
        QVERIFY(FBrowser);
    }
    void cleanup() { FBrowser.reset(); }

    void noDocumentBeforeTheFirstNavigation()
    {
        // FBrowser would not do here: OpenBrowser() hands it over with a document already in
        // place, as designModeSwitches relies on.
        TWebBrowser Browser;
        QVERIFY(!Browser.Document());
        QCOMPARE(Browser.ReadyState(), int(READYSTATE_UNINITIALIZED));
    }

    // No event loop runs between Navigate() and the first use of the document, so the calls
    // themselves have to wait for whatever the page still needs.
    void documentIsUsableRightAfterNavigate()
    {
        TWebBrowser Browser;
        Browser.Navigate(QStringLiteral("about:blank"));
        auto Document = Supports<IHTMLDocument2>(Browser.Document());
        QVERIFY(Document);
        Document->setDesignMode(QStringLiteral("On"));
        // Read after setDesignMode() on purpose: a finished call on the document implies a
        // complete page. Straight after Navigate() the promise is weaker, see
        // blankPageIsReadyForALoadAtOnce.
        QCOMPARE(Browser.ReadyState(), int(READYSTATE_COMPLETE));
        QCOMPARE(Document->designMode(), QStringLiteral("On"));
    }

    void designModeSwitches()
    {
        QCOMPARE(Doc()->designMode(), QStringLiteral("Off"));
        Doc()->setDesignMode(QStringLiteral("On"));
        QCOMPARE(Doc()->designMode(), QStringLiteral("On"));
        Doc()->setDesignMode(QStringLiteral("Off"));
        QCOMPARE(Doc()->designMode(), QStringLiteral("Off"));
        // A value other than the known switches must raise rather than be ignored or taken as Off.
        QVERIFY_THROWS_EXCEPTION(EOleException, Doc()->setDesignMode(QStringLiteral("sideways")));
    }

    void commandChangesTheDomAndItsState()
    {
        LoadBytes("<html><body><p>plain words</p></body></html>");
        Doc()->setDesignMode(QStringLiteral("On"));
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("plain")));
        // The state is queried before the command too, so the check after it proves a change and
        // not a constant answer.
        QVERIFY(!Doc()->queryCommandState(QStringLiteral("Bold")));
        Doc()->execCommand(QStringLiteral("Bold"), false, true);
        QCOMPARE(BodyHTML(FBrowser.get()), QStringLiteral("<p><b>plain</b> words</p>"));
        // The command ran as "Bold" and is queried as "bold": names match whatever their case.
        QVERIFY(Doc()->queryCommandState(QStringLiteral("bold")));
        // Integer colours are 0x00BBGGRR.
        Doc()->execCommand(QStringLiteral("ForeColor"), false, 0x0000FF);
        // In 0x0000FF the low byte FF is red, with green and blue zero, so the page must show
        // #ff0000. Passing the number on as RRGGBB would give blue, #0000ff.
        QVERIFY(BodyHTML(FBrowser.get()).contains(QStringLiteral("#ff0000")));
    }

    void commandStateChangeFollowsEveryChange()
    {
        LoadBytes("<html><body><p>plain <b>strong</b></p><ol><li>item</li></ol></body></html>");
        Doc()->setDesignMode(QStringLiteral("On"));
        int Count = 0;
        // The handler holds a reference to the local Count, so it is detached at the end of the
        // test, before cleanup() destroys the browser and could raise the event once more.
        FBrowser->OnCommandStateChange = [&Count](QObject *, int, bool) { ++Count; };
        // Fragments of words, so the caret lands inside the bold run, the list item and the plain
        // text, not on a border between two formats. Each stop has a different command state from
        // the one before.
        const QStringList Places{QStringLiteral("stro"), QStringLiteral("ite"), QStringLiteral("pla")};
        for (const QString &Place : Places) {
            // Zeroed before the caret moves, not after, so a notification raised during the call
            // itself is counted as well.
            Count = 0;
            QVERIFY(PlaceCaretAfter(FBrowser.get(), Place));
            QTRY_VERIFY(Count > 0);
        }
        Count = 0;
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("plain")));
        QTRY_VERIFY(Count > 0);
        Count = 0;
        // An empty QVariant stands for a command without a value. Here the selection stays put and
        // the formatting changes, the other cause of a state change.
        Doc()->execCommand(QStringLiteral("Italic"), false, QVariant());
        QTRY_VERIFY(Count > 0);
        FBrowser->OnCommandStateChange = nullptr;
    }

    void blankPageIsReadyForALoadAtOnce()
    {
        TWebBrowser Browser;
        Browser.Navigate(QStringLiteral("about:blank"));
        // INTERACTIVE is enough at this point. Callers that wait for this state before loading
        // must not be held up by a blank page that is still pending.
        QVERIFY(Browser.ReadyState() >= READYSTATE_INTERACTIVE);
        // The load starts while the blank page may still be on its way. The late arrival of that
        // page must not wipe out the loaded text.
        LoadHTML(&Browser, "<html><body><p>loaded over a pending blank page</p></body></html>");
        QCOMPARE(Supports<IHTMLDocument2>(Browser.Document())->body()->innerText(), QStringLiteral("loaded over a pending blank page"));
    }

    void selectionTypes()
    {
        LoadBytes("<html><body><p>some text</p><img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"></body></html>");
        Doc()->setDesignMode(QStringLiteral("On"));
        QVERIFY(PlaceCaretAfter(FBrowser.get(), QStringLiteral("some")));
        QCOMPARE(Doc()->selection()->type(), QStringLiteral("None"));
        // A bare caret reports the type None, yet it still yields a text range, which is what lets
        // pasteHTML insert at the caret.
        QVERIFY(Supports<IHTMLTxtRange>(Doc()->selection()->createRange()));
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("text")));
        QCOMPARE(Doc()->selection()->type(), QStringLiteral("Text"));
        QVERIFY(SelectNode(FBrowser.get(), QStringLiteral("img")));
        QCOMPARE(Doc()->selection()->type(), QStringLiteral("Control"));
        // A selected picture gives a control range instead of a text range, so code must look at
        // type() before it casts. The wrong cast raises, as the last check shows.
        auto Range = Supports<IHTMLControlRange>(Doc()->selection()->createRange());
        QCOMPARE(Range->item(0)->tagName(), QStringLiteral("IMG"));
        QVERIFY_THROWS_EXCEPTION(EIntfCastError, Supports<IHTMLTxtRange>(Doc()->selection()->createRange()));
    }

    void selectAllNeedsNoWindowFocus()
    {
        // The control is never shown here, as in a window that is not active.
        LoadBytes("<html><body><p>first</p><p>last</p></body></html>");
        Doc()->setDesignMode(QStringLiteral("On"));
        FBrowser->ExecWB(OLECMDID_SELECTALL, OLECMDEXECOPT_DODEFAULT);
        QCOMPARE(Doc()->selection()->type(), QStringLiteral("Text"));
        // Reads the selection from the page itself, so the check does not depend on the selection
        // interface under test. Finding both words proves that it spans the two paragraphs.
        const QString Selected = Evaluate(FBrowser.get(), QStringLiteral("getSelection().toString()")).toString();
        QVERIFY2(Selected.contains(QLatin1String("first")) && Selected.contains(QLatin1String("last")),
                 qPrintable(Selected));
    }

    void focusedViewTakesKeysAfterEachLoad()
    {
        FBrowser->show();
        QVERIFY(QTest::qWaitForWindowExposed(FBrowser.get()));
        QVERIFY(FocusForTyping(FBrowser.get()));
        // The view keeps the keyboard focus through the loads; nothing gives it focus again.
        // The large document moves to a renderer of its own and the next one moves away again.
        for (const char *Word : {"one", "two", "large", "three"}) {
            QByteArray Body = QByteArray("<p>") + Word + "</p>";
            // Four megabytes of spaces make the document large without adding visible text. They
            // follow the paragraph, so the caret can still be placed after the word.
            if (qstrcmp(Word, "large") == 0)
                Body += QByteArray(4 * 1024 * 1024, ' ');
            LoadBytes("<html><body>" + Body + "</body></html>");
            Doc()->setDesignMode(QStringLiteral("On"));
            QVERIFY(PlaceCaretAfter(FBrowser.get(), QLatin1String(Word)));
            // A new document may come with a new widget for the keys.
            QWidget *KeyTarget = QApplication::focusWidget();
            // focusWidget() is null when no widget has the focus, so that is tested first. The
            // target must also lie inside the document window, or the keys would go to another
            // widget.
            QVERIFY2(KeyTarget && FBrowser->DocumentWindow()->isAncestorOf(KeyTarget),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(Word), KeyTarget ? QString::fromLatin1(KeyTarget->metaObject()->className()) : QStringLiteral("no focus"))));
            // Keys sent before the renderer knows it has the focus would be dropped; on a busy
            // machine it learns it later than the widget does.
            QTRY_VERIFY2_WITH_TIMEOUT(Evaluate(FBrowser.get(), QStringLiteral("document.hasFocus()")).toBool(),
                                      qPrintable(QStringLiteral("%1: the page never had the focus").arg(QLatin1String(Word))), 30000);
            QTest::keyClicks(KeyTarget, QStringLiteral("xy"));
            // The caret stands right after the word, so typing xy turns "one" into "onexy". The
            // text takes a trip through the renderer, hence the repeated check.
            QTRY_VERIFY2(BodyHTML(FBrowser.get()).contains(QLatin1String(Word) + QLatin1String("xy")),
                         qPrintable(BodyHTML(FBrowser.get())));
        }
    }

    void pasteHTMLReplacesTheSelectionAndUndoes()
    {
        LoadBytes("<html><body><p>one two three</p></body></html>");
        Doc()->setDesignMode(QStringLiteral("On"));
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("two")));
        Supports<IHTMLTxtRange>(Doc()->selection()->createRange())->pasteHTML(QStringLiteral("<i>2</i>"));
        // An editing engine may turn a space next to an inserted element into a non-breaking one.
        // Both forms are made equal here, since the test is about the replacement.
        QCOMPARE(BodyHTML(FBrowser.get()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")),
                 QStringLiteral("<p>one <i>2</i> three</p>"));
        Doc()->execCommand(QStringLiteral("Undo"), false, QVariant());
        // A single Undo must bring back the removed word and take out the inserted markup, so
        // pasteHTML has to be one step in the undo history.
        QTRY_COMPARE(BodyHTML(FBrowser.get()), QStringLiteral("<p>one two three</p>"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QString>("Expected");
        const QString Text = QStringLiteral("Grüße, Привет, 日本");
        QTest::addRow("utf-8 without BOM") << ("<html><body><p>" + Text.toUtf8() + "</p></body></html>") << Text;
        // The escape \xBF ends at the "<" because that is not a hex digit. A letter from a to f or
        // a digit directly after it would be swallowed into the escape.
        QTest::addRow("utf-8 with BOM") << ("\xEF\xBB\xBF<html><body><p>" + Text.toUtf8() + "</p></body></html>") << Text;
        QStringEncoder Utf16(QStringEncoder::Utf16LE);
        // QStringEncoder writes no byte order mark by default, so FF FE, the little-endian mark,
        // is put in front by hand.
        QTest::addRow("utf-16le with BOM") << (QByteArray("\xFF\xFE") + QByteArray(Utf16.encode(QStringLiteral("<html><body><p>") + Text + QStringLiteral("</p></body></html>")))) << Text;
        QStringEncoder Cyrillic("windows-1251");
        // These bytes carry no mark, so the meta element is the one sign of their encoding. The
        // Cyrillic letters take one byte each and are not valid UTF-8.
        QTest::addRow("windows-1251 with meta") << (QByteArray("<html><head><meta charset=\"windows-1251\"></head><body><p>")
                                                    + QByteArray(Cyrillic.encode(QStringLiteral("Привет"))) + "</p></body></html>")
                                                << QStringLiteral("Привет");
        QByteArray Large = "<html><body>";
        while (Large.size() < 5 * 1024 * 1024)
            Large += "<p>A paragraph of <b>bold</b> and plain text that fills five megabytes.</p>\n";
        // The expected text comes last, so a load or save that is cut short anywhere fails the
        // row.
        Large += "<p>THE END</p></body></html>";
        QTest::addRow("5 MB") << Large << QStringLiteral("THE END");
        QTest::addRow("1 KB") << QByteArray("<html><body><p>") + QByteArray(1000, 'k') + "</p></body></html>" << QString(1000, QLatin1Char('k'));
    }
    // Loads, saves and loads the saved bytes again. The second load is told nothing about the
    // encoding, so the saved bytes must themselves say how to read them.
    void roundTrip()
    {
        QFETCH(QByteArray, Bytes);
        QFETCH(QString, Expected);
        LoadBytes(Bytes);
        QVERIFY(Doc()->body()->innerText().contains(Expected));
        const QByteArray Saved = SaveBytes();
        LoadBytes(Saved);
        QVERIFY(Doc()->body()->innerText().contains(Expected));
    }

    void longDocumentIsSavedAndReadWhole()
    {
        // A long document is saved whole, and its rendered text is read whole.
        QByteArray Body;
        for (int Index = 0; Index < 1500; ++Index)
            Body += "<p>paragraph " + QByteArray::number(Index) + "</p>";
        LoadBytes("<html><head></head><body>" + Body + "</body></html>");
        // An exact comparison: a paragraph that is missing, doubled or out of order makes it fail.
        QCOMPARE(Doc()->body()->innerHTML(), QString::fromLatin1(Body));
        const QByteArray Saved = SaveBytes();
        QVERIFY(Saved.contains(Body));
        // The CSS property content-visibility lets a renderer skip content that is off screen.
        // Such a display aid must not end up in the user's file.
        QVERIFY(!Saved.contains("content-visibility"));
        // innerText depends on what is rendered, so the last of 1500 paragraphs, far below the
        // visible part, is the one to ask for.
        QVERIFY(Doc()->body()->innerText().contains(QLatin1String("paragraph 1499")));
    }

    // Style sheets and pictures named relatively (a parent folder included) or by an absolute
    // file: URL follow one rule: readable below the resource root, not above it.
    void localFilesFollowOneRoot_data()
    {
        QTest::addColumn<QString>("Root"); // below the test's folder; empty: the whole file system
        QTest::addColumn<bool>("Styled");
        QTest::addColumn<bool>("Pictured");
        QTest::newRow("whole file system") << QString() << true << true;
        // With the root at site, the sheet in site/common lies below it and the picture in
        // pictures lies beside it, so the text is styled and the picture refused. One row further
        // the root is site/docs/page, and both are outside.
        QTest::newRow("the site") << QStringLiteral("site") << true << false;
        QTest::newRow("the document's folder") << QStringLiteral("site/docs/page") << false << false;
    }
    void localFilesFollowOneRoot()
    {
        QFETCH(QString, Root);
        QFETCH(bool, Styled);
        QFETCH(bool, Pictured);
        const QDir Base(TempDir());
        QVERIFY(Base.mkpath(QStringLiteral("site/common")) && Base.mkpath(QStringLiteral("site/docs/page"))
                && Base.mkpath(QStringLiteral("pictures")));
        // Returns false if the file cannot be opened or is written short. The file closes when the
        // lambda ends, so its content is on disk before the page asks for it.
        const auto Write = [&Base](const QString &AName, const QByteArray &ABytes) {
            QFile File(Base.filePath(AName));
            return File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(ABytes) == ABytes.size();
        };
        // Green differs from the default black, so the computed colour tells whether the sheet was
        // applied.
        QVERIFY(Write(QStringLiteral("site/common/site.css"), "p { color: rgb(0, 128, 0); }"));
        QImage Picture(8, 8, QImage::Format_RGB32);
        Picture.fill(Qt::blue);
        QVERIFY(Picture.save(Base.filePath(QStringLiteral("pictures/dot.png"))));
        const QByteArray PictureURL = QUrl::fromLocalFile(Base.filePath(QStringLiteral("pictures/dot.png"))).toEncoded();
        QVERIFY(Write(QStringLiteral("site/docs/page/index.html"),
                      "<html><head><link rel=\"stylesheet\" href=\"../../common/site.css\"></head><body>"
                      "<p>text</p><img src=\"" + PictureURL + "\"></body></html>"));

        TWebBrowser::SetLocalResourceRoot(Root.isEmpty() ? QStringLiteral("/") : Base.filePath(Root));
        // The root is static, so the guard opens it again even when a failed check leaves the
        // function early. Later tests would otherwise load under the narrow root.
        const auto Restore = qScopeGuard([] { TWebBrowser::SetLocalResourceRoot(QStringLiteral("/")); });
        QFile File(Base.filePath(QStringLiteral("site/docs/page/index.html")));
        QVERIFY(File.open(QIODevice::ReadOnly));
        // Loading from a QFile gives the page a folder: ../../common/site.css climbs from
        // site/docs/page to site. The root is set before this, since the requests start with the
        // load.
        Supports<IPersistStreamInit>(FBrowser->Document())->Load(&File);
        // Both requests have ended, loaded or refused, once the load event has come.
        QTRY_VERIFY(Evaluate(FBrowser.get(), QStringLiteral("document.readyState === 'complete' && document.images[0].complete")).toBool());
        QCOMPARE(Evaluate(FBrowser.get(), QStringLiteral("getComputedStyle(document.querySelector('p')).color")).toString(),
                 QLatin1String(Styled ? "rgb(0, 128, 0)" : "rgb(0, 0, 0)"));
        // An image counts as complete even when its request failed. Its natural width tells the
        // cases apart: 8 for the picture made above, 0 for a refused one.
        QCOMPARE(Evaluate(FBrowser.get(), QStringLiteral("document.images[0].naturalWidth")).toInt(), Pictured ? 8 : 0);
        QVERIFY_THROWS_EXCEPTION(EOleException, TWebBrowser::SetLocalResourceRoot(Base.filePath(QStringLiteral("missing"))));
    }

    void largeDocumentsComeAndGoWithARendererOfTheirOwn()
    {
        auto Backend = std::dynamic_pointer_cast<TWebEngineBackend>(FBrowser->DefaultInterface());
        // Looks for the process entry under /proc, so this test needs Linux. An ended process
        // keeps its entry until its parent has collected it, one reason to poll.
        const auto Ended = [](qint64 APid) { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(APid)); };
        LoadBytes("<html><body><p>small</p></body></html>");
        const qint64 Small = Backend->Transport().RendererPid();
        QVERIFY(Small > 0);
        LoadBytes("<html><body><p>small again</p></body></html>");
        // Small loads stay in the same renderer, which gives the later change of process its
        // meaning: size causes it, not loading as such.
        QCOMPARE(Backend->Transport().RendererPid(), Small);

        // A large file with a picture beside it: the picture still resolves into the file's folder.
        QImage Picture(8, 8, QImage::Format_RGB32);
        Picture.fill(Qt::red);
        QVERIFY(Picture.save(TempDir() + QStringLiteral("/dot.png")));
        QByteArray Large = "<html><body><p><img src=\"dot.png\"></p>";
        while (Large.size() < 4 * 1024 * 1024)
            Large += "<p>a paragraph of a large document</p>\n";
        Large += "<p>last</p></body></html>";
        QFile File(TempDir() + QStringLiteral("/large.html"));
        QVERIFY(File.open(QIODevice::WriteOnly) && File.write(Large) == Large.size());
        // Closing flushes the data to disk, and opening again for reading starts at the first
        // byte.
        File.close();
        QVERIFY(File.open(QIODevice::ReadOnly));
        Supports<IPersistStreamInit>(FBrowser->Document())->Load(&File);
        const qint64 LargePid = Backend->Transport().RendererPid();
        QVERIFY(LargePid > 0 && LargePid != Small);
        // The count of paragraph tags shows that nothing was lost in the move to the other
        // process, without requiring byte-for-byte equal markup.
        QCOMPARE(SaveBytes().count("<p>"), Large.count("<p>"));
        QTRY_VERIFY(Evaluate(FBrowser.get(), QStringLiteral("document.images[0].complete && document.images[0].naturalWidth === 8")).toBool());
        // The old renderer ends some time after the new one has taken over, so its end is awaited
        // and not expected at once.
        QTRY_VERIFY(Ended(Small));

        // What the large document left behind goes with its renderer.
        LoadBytes("<html><body><p>small after large</p></body></html>");
        QVERIFY(Backend->Transport().RendererPid() != LargePid);
        QCOMPARE(BodyHTML(FBrowser.get()), QStringLiteral("<p>small after large</p>"));
        QTRY_VERIFY(Ended(LargePid));
    }

    void writeAfterCloseReplacesAndWritesAppend()
    {
        Doc()->setDesignMode(QStringLiteral("On"));
        Doc()->close();
        // The first write after close() starts a new document and the next one appends to it. The
        // paragraph left open here is ended by the second write, so both pieces must pass through
        // one parser.
        Doc()->write({QStringLiteral("<p>one")});
        Doc()->write({QStringLiteral(" two</p>")});
        QCOMPARE(BodyHTML(FBrowser.get()), QStringLiteral("<p>one two</p>"));
        Doc()->close();
        Doc()->write({QStringLiteral("<p>fresh</p>")});
        QCOMPARE(BodyHTML(FBrowser.get()), QStringLiteral("<p>fresh</p>"));
        // Replacing the content must not switch editing off: the mode set at the start outlasts
        // both new documents.
        QCOMPARE(Doc()->designMode(), QStringLiteral("On"));
    }

    void hostileDocumentStaysInert()
    {
        QTcpServer Server;
        // Listens on a free port picked by the system, so the page has a live address to call. A
        // request that slipped through would be seen here.
        QVERIFY(Server.listen(QHostAddress::LocalHost));
        const QByteArray Port = QByteArray::number(Server.serverPort());
        LoadBytes("<html><body><p id=p>original</p>"
                  "<script>document.getElementById('p').textContent='script ran'</script>"
                  "<img src=\"nothing.png\" onerror=\"document.getElementById('p').textContent='onerror ran'\">"
                  "<img src=\"http://127.0.0.1:" + Port + "/remote.png\"></body></html>");
        // Waits until each image has loaded or failed, so the onerror handler has had its chance
        // before the text is compared.
        QTRY_VERIFY(Evaluate(FBrowser.get(), QStringLiteral("Array.from(document.images).every(i => i.complete)")).toBool());
        QCOMPARE(Doc()->body()->innerText().trimmed(), QStringLiteral("original"));
        QVERIFY(!Server.hasPendingConnections());
        // The line before catches a connection that has already arrived; this one gives a late one
        // another 200 ms.
        QVERIFY(!Server.waitForNewConnection(200));
    }

    void unansweredCallRaisesWithinItsDeadline()
    {
        auto Backend = std::dynamic_pointer_cast<TWebEngineBackend>(FBrowser->DefaultInterface());
        // An operation that keeps the page busy, added for this test only.
        Evaluate(FBrowser.get(), QStringLiteral("window.__zo.ops.spin = (ms) => { const end = Date.now() + ms; "
                                                "while (Date.now() < end) {} return true; }"));
        // The timeout is shared by all transports, so the old value is kept and set again after
        // the call.
        const int Before = TPageTransport::CallTimeout();
        TPageTransport::SetCallTimeout(300);
        QElapsedTimer Timer;
        Timer.start();
        QVERIFY_THROWS_EXCEPTION(EOleException, Backend->Transport().CallByName(QStringLiteral("spin"), {3000}));
        TPageTransport::SetCallTimeout(Before);
        // The operation spins for 3000 ms and the deadline is 300 ms. Less than 2500 ms proves
        // that the call gave up on its own and did not return because the page was done.
        QVERIFY(Timer.elapsed() < 2500);
    }

    void crashedRendererBringsTheDocumentBack()
    {
        auto Backend = std::dynamic_pointer_cast<TWebEngineBackend>(FBrowser->DefaultInterface());
        CaptureErrors();
        // The list of captured errors is shared, so it is emptied first. The exact count at the
        // end then covers this test alone.
        CapturedErrors().clear();
        LoadBytes("<html><body><p>loaded</p></body></html>");
        // Taken before the crash and used after it: a document pointer stays valid when the
        // renderer is replaced, unlike an element from an earlier load, see
        // staleHandlesFailCleanly.
        auto Document = Doc();
        Backend->Transport().CrashRenderer();
        // A call made meanwhile waits for the document to come back, as it waits for a load.
        QCOMPARE(Document->body()->innerHTML(), QStringLiteral("<p>loaded</p>"));
        // The crash must be reported once, not swallowed and not repeated. The report may come
        // after the document is back.
        QTRY_COMPARE(CapturedErrors().size(), 1);
    }

    void tablesStyleAndWindow()
    {
        LoadBytes("<html><body><table><tr><td>a</td><td>b</td></tr></table><p>x</p>"
                  "<table><tr><th>c</th></tr></table></body></html>");
        auto Tables = Supports<IHTMLElementCollection>(Doc()->all()->tags(QStringLiteral("TABLE")));
        QCOMPARE(Tables->length(), 2);
        auto First = Supports<IHTMLTable>(Tables->item(0, 0));
        auto Row = Supports<IHTMLTableRow>(First->rows()->item(0, 0));
        QCOMPARE(Row->cells()->length(), 2);
        // Indexes start at 0, so item(1, 1) is the second cell, the one with the text b.
        auto Cell = Supports<IHTMLTableCell>(Row->cells()->item(1, 1));
        QCOMPARE(Cell->cellIndex(), 1);
        QCOMPARE(Supports<IHTMLElement>(Row->cells()->item(1, 1))->innerText(), QStringLiteral("b"));
        QVERIFY_THROWS_EXCEPTION(EIntfCastError, Supports<IHTMLTable>(Row->cells()->item(0, 0)));
        // An index past the end gives a null pointer, while a cast to the wrong interface raises.
        // Callers have to handle the two differently.
        QVERIFY(!Tables->item(5, 5));

        Doc()->body()->style()->setLineHeight(1.5);
        // The line height comes back as the bare factor 1.5, not converted to pixels.
        QCOMPARE(Doc()->body()->style()->lineHeight().toString(), QStringLiteral("1.5"));
        QVERIFY(Supports<IHTMLElement2>(Doc()->body())->scrollHeight() > 0);
        Doc()->parentWindow()->scrollTo(0, 0);
    }

    void staleHandlesFailCleanly()
    {
        auto Body = Doc()->body();
        LoadBytes("<html><body><p>replaced</p></body></html>");
        // The element belongs to the document that the load replaced. Using it must raise, not
        // answer with content of the new page.
        QVERIFY_THROWS_EXCEPTION(EOleException, Body->innerHTML());
        QCOMPARE(Doc()->body()->innerText(), QStringLiteral("replaced"));
    }

    void charsetChosenForSaving()
    {
        LoadBytes("<html><head><meta charset=\"utf-8\"></head><body><p>Привет</p></body></html>");
        Doc()->setCharset(QStringLiteral("windows-1251"));
        const QByteArray Saved = SaveBytes();
        QStringEncoder Cyrillic("windows-1251");
        // Changing the charset affects both the bytes and the declared name. If one changed
        // without the other, the reload below would read garbled text.
        QVERIFY(Saved.contains(QByteArray(Cyrillic.encode(QStringLiteral("Привет")))));
        QVERIFY(Saved.contains("windows-1251"));
        LoadBytes(Saved);
        QCOMPARE(Doc()->body()->innerText(), QStringLiteral("Привет"));
        // An unknown name is refused when it is set, not later during a save, where text could be
        // lost.
        QVERIFY_THROWS_EXCEPTION(EOleException, Doc()->setCharset(QStringLiteral("no-such-charset")));
    }

    void lateBoundDocumentCalls()
    {
        // Reaches the document by property name, as script-like callers do. value() yields a null
        // pointer if the variant holds another type, hence the check.
        auto Document = FBrowser->OleObject()->GetProperty(QStringLiteral("document")).value<IDispatchPtr>();
        QVERIFY(Document);
        Document->Invoke(QStringLiteral("close"), {});
        Document->Invoke(QStringLiteral("clear"), {});
        // Follows close(), so the late-bound write replaces the page just as the typed one does.
        Document->Invoke(QStringLiteral("write"), {QStringLiteral("<p>late</p>")});
        QCOMPARE(BodyHTML(FBrowser.get()), QStringLiteral("<p>late</p>"));
        QVERIFY_THROWS_EXCEPTION(EOleException, Document->Invoke(QStringLiteral("noSuchMethod"), {}));
    }

    void runtimeIsBalanced()
    {
        // The application or the open browser may already hold initialisations, so the test
        // compares with the count it finds and not with zero.
        const int Before = OleInitializeCount();
        OleInitialize();
        OleInitialize();
        QCOMPARE(OleInitializeCount(), Before + 2);
        OleUninitialize();
        OleUninitialize();
        QCOMPARE(OleInitializeCount(), Before);
    }

    void documentWindowHasTheEngineClassName()
    {
        // Code that searches for the document window by class name depends on this exact text. The
        // inner window and the control around it must answer with different names.
        QCOMPARE(TWebBrowser::WindowClassName(FBrowser->DocumentWindow()), QStringLiteral("Internet Explorer_Server"));
        QCOMPARE(TWebBrowser::WindowClassName(FBrowser.get()), QStringLiteral("TWebBrowser"));
    }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestEngine)
#include "tst_engine.moc"

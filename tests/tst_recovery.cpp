// Keeping the editors working through what the page does to them: navigations the page starts
// and the layer refuses, content that cannot load, the renderer's end with unsaved edits, and
// controls that start one right after another.
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/webengine/WebEngineBackend.h"
#include "htmledit/HtmlEdit.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <csignal>
#include <sys/types.h>

using namespace TestSupport;

namespace {

// The cast yields null for a browser whose DefaultInterface is some other backend, so pass only
// controls that run on TWebEngineBackend. The shared pointer made here is gone on return, so the
// reference is good only while the browser still holds its backend.
TPageTransport &TransportOf(TWebBrowser *ABrowser)
{
    return std::dynamic_pointer_cast<TWebEngineBackend>(ABrowser->DefaultInterface())->Transport();
}

// Follows focusProxy to the end of the chain, because the widget that DocumentWindow returns may
// hand its input on to an inner one. Synthetic events go straight to the widget they are given, so
// they have to be sent to the last in the chain.
QWidget *KeyTarget(TWebBrowser *ABrowser)
{
    QWidget *Target = ABrowser->DocumentWindow();
    while (Target->focusProxy())
        Target = Target->focusProxy();
    return Target;
}

// Clicks the middle of the element that ASelector names, as the user's mouse would.
bool ClickElement(TWebBrowser *ABrowser, const QString &ASelector)
{
    // The page works out the centre in viewport coordinates: an element at x 8 that is 40 wide
    // gives 28. An element that isn't there gives an empty list, which the size check turns into
    // false. ASelector is pasted between single quotes, so it must contain none itself.
    const QVariantList Centre = Evaluate(ABrowser, QStringLiteral(
        "(function(){const e=document.querySelector('%1');if(!e)return [];const r=e.getBoundingClientRect();"
        "return [Math.round(r.x+r.width/2),Math.round(r.y+r.height/2)];})()").arg(ASelector)).toList();
    if (Centre.size() != 2)
        return false;
    QTest::mouseClick(KeyTarget(ABrowser), Qt::LeftButton, {}, QPoint(Centre[0].toInt(), Centre[1].toInt()));
    return true;
}

// Each UTF-16 unit takes two bytes, so the byte count is twice size(); a character outside the
// basic plane counts as two units and takes four bytes. The bytes are copied, so the result
// outlives AText.
QByteArray Utf16LE(const QString &AText)
{
    return QByteArray(reinterpret_cast<const char *>(AText.utf16()), AText.size() * 2);
}

// A file in THtmlEdit's format (UTF-16LE) holding AHtml; its path.
QString WriteHtmlFile(const QString &AName, const QString &AHtml)
{
    const QString Path = TempDir() + QLatin1Char('/') + AName;
    QFile File(Path);
    if (File.open(QIODevice::WriteOnly))
        File.write(Utf16LE(AHtml));
    return Path;
}

// Kills the renderer that holds ABrowser's document (a process this test started) and waits
// until the document is back.
bool KillRendererAndWait(TWebBrowser *ABrowser)
{
    // The transport is used again after the kill, for the same document: the renderer process
    // changes, the transport object does not.
    TPageTransport &Transport = TransportOf(ABrowser);
    const qint64 Pid = Transport.RendererPid();
    // Zero or a negative number must never reach kill(), which would then signal a whole process
    // group, or every process it may signal, instead of one renderer.
    if (Pid <= 0)
        return false;
    // The spy is connected before the signal is sent, so that a restore can't be announced while
    // nobody is listening.
    QSignalSpy Restored(&Transport, &TPageTransport::Restored);
    if (::kill(pid_t(Pid), SIGKILL) != 0)
        return false;
    return Restored.wait(90000);
}

} // namespace

// Each slot, and each row of a slot with a _data function, runs between its own init and cleanup,
// so it starts with an empty form and an empty error list. The tests wait for a signal or poll for
// a state rather than sleep, since the renderer works in another process.
class TestRecovery : public QObject
{
    Q_OBJECT

private:
    // Owns every control a test places on it; cleanup destroys form and controls together, before
    // the next row builds its own.
    std::unique_ptr<QWidget> FForm;

    // Adding the control to the layout makes it a child of FForm, which is why the tests create
    // controls with a plain new and never delete them. Returns the same pointer, so creating and
    // placing fit in one expression.
    template <class T>
    T *Place(T *AControl)
    {
        FForm->layout()->addWidget(AControl);
        return AControl;
    }
    // False when the window is not exposed in time. Clicks and typed keys need a window that is
    // really on screen, so the tests check this before going on.
    bool ShowForm()
    {
        FForm->show();
        FForm->activateWindow();
        return QTest::qWaitForWindowExposed(FForm.get());
    }

private slots:
    void initTestCase() { CaptureErrors(); }
    void init()
    {
        // The captured errors are one list shared by the whole run; without clearing it, the tests
        // that count messages would also count those of earlier rows.
        CapturedErrors().clear();
        FForm = std::make_unique<QWidget>();
        new QVBoxLayout(FForm.get());
        FForm->resize(600, 400);
    }
    void cleanup() { FForm.reset(); }

    // ---- Navigations the page starts ----

    void writesLandAfterARefusedNavigation_data()
    {
        QTest::addColumn<QString>("Content");
        QTest::addColumn<bool>("ReadOnly");
        QTest::addColumn<QString>("Click"); // what the user clicks, or nothing for a refresh
        QTest::addRow("form submitted in design mode")
            << QStringLiteral("<form><input id=go type=submit value=GO></form>") << false << QStringLiteral("#go");
        QTest::addRow("link followed in read-only mode")
            << QStringLiteral("<p><a id=go href=\"zodoc://blank/elsewhere\">GO somewhere</a></p>") << true << QStringLiteral("#go");
    }
    void writesLandAfterARefusedNavigation()
    {
        QFETCH(QString, Content);
        QFETCH(bool, ReadOnly);
        QFETCH(QString, Click);
        auto *Edit = Place(new THtmlEdit);
        QVERIFY(ShowForm());
        Edit->SetReadOnly(ReadOnly);
        // Connected before the content is written, so that a refusal arriving as early as during
        // Write is still counted.
        QSignalSpy Refused(&TransportOf(Edit), &TPageTransport::NavigationRefused);
        Edit->Write(Content);
        if (!Click.isEmpty())
            QVERIFY(ClickElement(Edit, Click));
        // The count is looked at first because wait() only notices a signal emitted after it
        // begins; a refusal that came during the click would otherwise cost the full 30 seconds
        // and fail.
        QVERIFY(Refused.count() > 0 || Refused.wait(30000));

        Edit->Write(QStringLiteral("<p>AFTER</p>"));
        QVERIFY2(Edit->GetHTML().contains(QStringLiteral("<p>AFTER</p>")), qPrintable(Edit->GetHTML()));
        // Both rows show GO as visible text, so its absence proves that Write replaced the old
        // content and did not add to it. The search is case-sensitive, so the id "go" would not
        // match.
        QVERIFY(!Edit->GetHTML().contains(QStringLiteral("GO")));
        Edit->Append(QStringLiteral("<p>MORE</p>"));
        QVERIFY(Edit->GetHTML().contains(QStringLiteral("<p>AFTER</p><p>MORE</p>")));
        Edit->New();
        QVERIFY(!Edit->GetHTML().contains(QStringLiteral("AFTER")));
        QCOMPARE(Supports<IHTMLDocument2>(Edit->Document())->title(), QStringLiteral("NewDocument"));

        const QString Path = WriteHtmlFile(QStringLiteral("after-refusal.html"), QStringLiteral("<p>FROM FILE</p>"));
        Edit->LoadFromFile(Path);
        QVERIFY(Edit->GetHTML().contains(QStringLiteral("<p>FROM FILE</p>")));
        Edit->Append(QStringLiteral("<p>SAVED</p>"));
        Edit->SaveToFile(Path);
        QFile File(Path);
        QVERIFY(File.open(QIODevice::ReadOnly));
        // fromUtf16 takes a length in units, hence half the file's size: 40 bytes are 20 units.
        // The array from readAll lives until the end of this statement, long enough for the text
        // to be copied out of it.
        const QString Saved = QString::fromUtf16(reinterpret_cast<const char16_t *>(File.readAll().constData()),
                                                 File.size() / 2);
        QCOMPARE(Saved, Edit->GetHTML());
        QVERIFY(Saved.contains(QStringLiteral("<p>FROM FILE</p><p>SAVED</p>")));
        // The mode the user chose survives the writes.
        QCOMPARE(Supports<IHTMLDocument2>(Edit->Document())->designMode(), ReadOnly ? QStringLiteral("Off") : QStringLiteral("On"));
        // A refused navigation is part of normal work and must not be reported to the user as an
        // error.
        QVERIFY(CapturedErrors().isEmpty());
    }

    void editorClearAndHTMLWorkAfterARefusedNavigation_data()
    {
        QTest::addColumn<QString>("Content");
        QTest::addColumn<bool>("Loaded"); // loaded as a document rather than written
        QTest::addColumn<QString>("Click");
        QTest::addRow("form submitted") << QStringLiteral("<form><input id=go type=submit value=GO></form>") << false
                                        << QStringLiteral("#go");
        // With a delay of 0 the refresh starts by itself once the document has loaded, so the
        // Click column stays empty and the test goes straight to waiting for the refusal.
        QTest::addRow("refresh of a loaded document")
            << QStringLiteral("<html><head><meta http-equiv=refresh content=\"0; url=zodoc://blank/x\"></head><body><p>GO</p></body></html>")
            << true << QString();
    }
    void editorClearAndHTMLWorkAfterARefusedNavigation()
    {
        QFETCH(QString, Content);
        QFETCH(bool, Loaded);
        QFETCH(QString, Click);
        auto *Editor = Place(new TZoHTMLEditor);
        QVERIFY(ShowForm());
        QVERIFY(WaitForDocument(Editor->HTMLEditor()));
        QSignalSpy Refused(&TransportOf(Editor->HTMLEditor()), &TPageTransport::NavigationRefused);
        // The two ways in differ: Edit with markup loads a whole document, head included, which
        // the refresh row needs for its meta element, while Clear and SetHTML put a fragment into
        // the existing body.
        if (Loaded) {
            Editor->Edit(Content, true);
        } else {
            Editor->Clear();
            Editor->SetHTML(Content);
        }
        if (!Click.isEmpty())
            QVERIFY(ClickElement(Editor->HTMLEditor(), Click));
        QVERIFY(Refused.count() > 0 || Refused.wait(30000));
        // SetHTML adds to what is there, as the second call below shows, so the page that tried to
        // navigate has to be cleared away first for the exact comparison to hold.
        Editor->Clear();
        Editor->SetHTML(QStringLiteral("<p>AFTER</p>"));
        QCOMPARE(BodyHTML(Editor->HTMLEditor()), QStringLiteral("<p>AFTER</p>"));
        Editor->SetHTML(QStringLiteral("<p>MORE</p>"));
        QCOMPARE(BodyHTML(Editor->HTMLEditor()), QStringLiteral("<p>AFTER</p><p>MORE</p>"));
        QVERIFY(CapturedErrors().isEmpty());
    }

    // Content that cannot load stays in the document, inert, and what follows it is kept.
    void unloadableContentStaysAndTextAfterItIsKept_data()
    {
        QTest::addColumn<QString>("Element");
        // Only the opening of the tag is looked for, so a row doesn't depend on how the attributes
        // are written out.
        QTest::addColumn<QString>("Kept"); // what of it the saved document still holds
        QTest::addRow("remote frame") << QStringLiteral("<iframe src=\"http://127.0.0.1:9/f.html\"></iframe>") << QStringLiteral("<iframe");
        QTest::addRow("frame of a script URL") << QStringLiteral("<iframe src=\"javascript:'x'\"></iframe>") << QStringLiteral("<iframe");
        QTest::addRow("missing local frame") << QStringLiteral("<iframe src=\"zodoc://file/nothing.html\"></iframe>") << QStringLiteral("<iframe");
        QTest::addRow("object") << QStringLiteral("<object data=\"http://127.0.0.1:9/o.html\" type=\"text/html\"></object>") << QStringLiteral("<object");
        QTest::addRow("plug-in object") << QStringLiteral("<object data=\"x.swf\" type=\"application/x-shockwave-flash\"></object>") << QStringLiteral("<object");
        QTest::addRow("embed") << QStringLiteral("<embed src=\"http://127.0.0.1:9/e.swf\">") << QStringLiteral("<embed");
        QTest::addRow("remote picture") << QStringLiteral("<img src=\"http://127.0.0.1:9/p.png\">") << QStringLiteral("<img");
        QTest::addRow("remote style sheet") << QStringLiteral("<link rel=stylesheet href=\"http://127.0.0.1:9/s.css\">") << QStringLiteral("<link");
    }
    void unloadableContentStaysAndTextAfterItIsKept()
    {
        QFETCH(QString, Element);
        QFETCH(QString, Kept);
        auto *Editor = Place(new TZoHTMLEditor);
        QVERIFY(ShowForm());
        QVERIFY(WaitForDocument(Editor->HTMLEditor()));
        Editor->Clear();
        // The element stands between two paragraphs, so a load that stalls or swallows the parser
        // would show as a missing "after"; the next SetHTML shows that later additions still
        // arrive too.
        Editor->SetHTML(QStringLiteral("<p>before</p>") + Element + QStringLiteral("<p>after</p>"));
        Editor->SetHTML(QStringLiteral("<p>later</p>"));
        const QString Body = BodyHTML(Editor->HTMLEditor());
        QVERIFY2(Body.contains(QStringLiteral("<p>after</p>")) && Body.contains(QStringLiteral("<p>later</p>")), qPrintable(Body));
        QBuffer Saved;
        QVERIFY(Saved.open(QIODevice::WriteOnly));
        Editor->SaveToStream(&Saved);
        // The search is on raw bytes. It works because this editor's output keeps ASCII as single
        // bytes, unlike the UTF-16 files of THtmlEdit.
        QVERIFY2(Saved.data().contains(Kept.toUtf8()), Saved.data().constData());
        QVERIFY(Saved.data().contains("<p>later</p>"));
    }

    // ---- The renderer's end ----

    void editorBringsBackTypedTextAfterTheRendererEnds()
    {
        auto *Editor = Place(new TZoHTMLEditor);
        QVERIFY(ShowForm());
        TWebBrowser *Browser = Editor->HTMLEditor();
        QVERIFY(WaitForDocument(Browser));
        Editor->Clear();
        Editor->SetHTML(QStringLiteral("<p>start</p>"));
        Editor->Edit();
        QVERIFY(PlaceCaretAfter(Browser, QStringLiteral("start")));
        QWidget *Keys = FocusForTyping(Browser);
        QVERIFY(Keys);
        QTest::keyClicks(Keys, QStringLiteral(" typed"));
        TPageTransport &Transport = TransportOf(Browser);
        // The copy follows the edit shortly; what comes after the last copy is what an end costs.
        QTRY_VERIFY_WITH_TIMEOUT(Transport.RecoveryCopy().contains(QStringLiteral("start typed")), 30000);

        // Must come after the wait above: the document is rebuilt from the recovery copy, so
        // killing the renderer before the copy holds " typed" would lose that text.
        QVERIFY(KillRendererAndWait(Browser));
        QVERIFY2(BodyHTML(Browser).contains(QStringLiteral("start typed")), qPrintable(BodyHTML(Browser)));
        QCOMPARE(Supports<IHTMLDocument2>(Browser->Document())->designMode(), QStringLiteral("On"));
        // The typing is still unsaved: closing must still ask.
        QVERIFY(Editor->IsModified());
        // Told once, with the time of the copy.
        QTRY_COMPARE(CapturedErrors().size(), 1);
        QVERIFY2(CapturedErrors().first().startsWith(QStringLiteral("The engine stopped; your document was restored as of ")),
                 qPrintable(CapturedErrors().first()));

        // Editing, undo and saving go on.
        Keys = FocusForTyping(Browser);
        // The widget is fetched again instead of reusing the one from before the end, and the
        // caret is set anew, so the typing relies on nothing left over from the old renderer.
        QVERIFY(Keys);
        QVERIFY(PlaceCaretAfter(Browser, QStringLiteral("typed")));
        QTest::keyClicks(Keys, QStringLiteral(" more"));
        QTRY_VERIFY(BodyHTML(Browser).contains(QStringLiteral("typed more")));
        // Undo has to take back the new typing alone: "start typed more" loses "more", while the
        // restored "start typed" stays.
        Browser->ExecWB(OLECMDID_UNDO, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
        QTRY_VERIFY(!BodyHTML(Browser).contains(QStringLiteral("more")));
        QVERIFY(BodyHTML(Browser).contains(QStringLiteral("start typed")));
        const QString Path = TempDir() + QStringLiteral("/restored.html");
        Editor->SaveToFile(Path);
        QFile Saved(Path);
        QVERIFY(Saved.open(QIODevice::ReadOnly));
        QVERIFY(Saved.readAll().contains("start typed"));
        // Still the one message from the restore: the editing, undo and save after it added none.
        QCOMPARE(CapturedErrors().size(), 1);
    }

    void htmlEditWorksAfterTheRendererEnds()
    {
        auto *Edit = Place(new THtmlEdit);
        QVERIFY(ShowForm());
        Edit->Write(QStringLiteral("<p>kept</p>"));
        // Waits for the copy to catch up with the write, since the kill that follows leaves
        // nothing else to restore from.
        QTRY_VERIFY_WITH_TIMEOUT(TransportOf(Edit).RecoveryCopy().contains(QStringLiteral("<p>kept</p>")), 30000);
        QVERIFY(KillRendererAndWait(Edit));
        QVERIFY(Edit->GetHTML().contains(QStringLiteral("<p>kept</p>")));
        QCOMPARE(Supports<IHTMLDocument2>(Edit->Document())->designMode(), QStringLiteral("On"));

        Edit->New();
        QCOMPARE(Supports<IHTMLDocument2>(Edit->Document())->title(), QStringLiteral("NewDocument"));
        Edit->Write(QStringLiteral("<p>written</p>"));
        QVERIFY(Edit->GetHTML().contains(QStringLiteral("<p>written</p>")));
        Edit->LoadFromFile(WriteHtmlFile(QStringLiteral("after-end.html"), QStringLiteral("<p>loaded</p>")));
        QVERIFY(Edit->GetHTML().contains(QStringLiteral("<p>loaded</p>")));

        // A second end, with the document as the load left it.
        QTRY_VERIFY_WITH_TIMEOUT(TransportOf(Edit).RecoveryCopy().contains(QStringLiteral("<p>loaded</p>")), 30000);
        QVERIFY(KillRendererAndWait(Edit));
        QVERIFY2(Edit->GetHTML().contains(QStringLiteral("<p>loaded</p>")), qPrintable(Edit->GetHTML() + TransportOf(Edit).RecoveryCopy()));
        // One message for each of the two ends, and none from New, Write or LoadFromFile in
        // between.
        QTRY_COMPARE(CapturedErrors().size(), 2);
    }

    // ---- Controls that start while others start ----

    void controlsStartOneAfterAnother_data()
    {
        QTest::addColumn<bool>("Shown");
        QTest::addColumn<bool>("Pumping"); // the host runs processEvents of its own all the while
        QTest::newRow("shown") << true << false;
        QTest::newRow("hidden") << false << false;
        QTest::newRow("shown, host pumps events") << true << true;
        QTest::newRow("hidden, host pumps events") << false << true;
    }
    void controlsStartOneAfterAnother()
    {
        QFETCH(bool, Shown);
        QFETCH(bool, Pumping);
        // Declared outside the loop, so it keeps firing through every round, including while
        // controls are being created, waited for and destroyed. Its processEvents runs nested
        // inside whichever event loop is active at that moment, which re-enters the controls'
        // start-up.
        QTimer Pump;
        if (Pumping) {
            connect(&Pump, &QTimer::timeout, this, [] { QCoreApplication::processEvents(); });
            Pump.start(5);
        }
        for (int Round = 0; Round < 10; ++Round) {
            // On the stack, so the form and both its controls are destroyed at the end of each
            // round, and the next round starts a new pair straight after that.
            QWidget Form;
            new QVBoxLayout(&Form);
            if (Shown)
                Form.show();
            auto *Editor = new TZoHTMLEditor;
            Form.layout()->addWidget(Editor);
            auto *Edit = new THtmlEdit;
            Form.layout()->addWidget(Edit);
            // Written at once, with no wait for either control to be ready; the check at the end
            // of the round proves that this early text was neither dropped nor overwritten. The
            // round number tells it from text of another round.
            Edit->Write(QStringLiteral("<p>round %1</p>").arg(Round));
            // Only the editor's readiness is awaited. Clear and SetHTML come after it, so the
            // exact body comparison starts from a finished document.
            QTRY_VERIFY_WITH_TIMEOUT(Editor->HTMLEditor()->ReadyState() == READYSTATE_COMPLETE, 60000);
            Editor->Clear();
            Editor->SetHTML(QStringLiteral("<p>editor %1</p>").arg(Round));
            QCOMPARE(BodyHTML(Editor->HTMLEditor()), QStringLiteral("<p>editor %1</p>").arg(Round));
            QVERIFY(Edit->GetHTML().contains(QStringLiteral("<p>round %1</p>").arg(Round)));
        }
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join(QLatin1Char('\n'))));
    }
};

// The test class is defined in a .cpp file, so the code that moc generates for Q_OBJECT has to be
// included after it; without that the program does not link.
QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"

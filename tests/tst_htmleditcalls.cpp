// THtmlEdit against the recording fake: the exact engine calls of construction, the document
// template, the late-bound writes, the browser command numbers, CanFocus and the wait for the
// first document.
#include "FakeEngine.h"
#include "TestSupport.h"

#include "engine/EngineRuntime.h"
#include "htmledit/HtmlEdit.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace TestSupport;

// Each test runs THtmlEdit on a fake engine that records every call it gets as a line of text. The
// usual course is to build the component, clear the calls its construction made, run one operation
// and compare the recorded lines with the exact list expected. Failures are produced by naming a
// call in FailOn, which is set after construction so that the component itself comes up. init()
// installs the fake before each test and cleanup() removes it again.
class TestHtmlEditCalls : public QObject
{
    Q_OBJECT

private:
    // Gives the engine created last, so a test builds its THtmlEdit first and asks for the engine
    // afterwards.
    TFakeEngine *Engine() { return TFakeEngine::Last(); }
    // Builds the expected line with the recorder's own formatting, so the quotes and line breaks
    // in the document template come out the same on both sides.
    static QString WriteLine(const QString &AText)
    {
        return TFakeCall{QStringLiteral("IDispatch.write"), {AText}}.ToString();
    }

private slots:
    void init() { TFakeEngine::Install(); }
    void cleanup() { TFakeEngine::Uninstall(); }

    void constructionSetsUpTheDocument()
    {
        QVERIFY(OleInitializeCount() >= 1); // the unit started the runtime with the application
        THtmlEdit Edit;
        const QStringList Lines = Engine()->CallLines();
        QCOMPARE(Lines.first(), QStringLiteral("IWebBrowser2.Navigate(\"about:blank\")"));
        QVERIFY(Lines.indexOf(QStringLiteral("IHTMLDocument2.designMode=\"On\""))
                < Lines.indexOf(QStringLiteral("IHTMLDocument2.charset=\"gb2312\"")));
        QVERIFY(Edit.Edit());
    }

    void documentThatNeverArrivesFailsTheConstruction()
    {
        // Replaces the factory set by init() with one whose engines stay in the loading state, so
        // the wait for the first document can only end by running out of time.
        TWebBrowser::SetEngineFactory([](QWidget *) {
            auto Engine = std::make_shared<TFakeEngine>();
            Engine->ReadyStateValue = READYSTATE_LOADING;
            return Engine;
        });
        // The timeout is static and shared by all instances. It is lowered to keep this test short
        // and put back for the tests that follow.
        const int Saved = THtmlEdit::DocumentTimeout;
        THtmlEdit::DocumentTimeout = 100;
        QVERIFY_THROWS_EXCEPTION(EOleException, THtmlEdit());
        THtmlEdit::DocumentTimeout = Saved;
    }

    void documentWrites()
    {
        THtmlEdit Edit;
        Engine()->ClearCalls();
        Edit.Clear();
        Edit.Write(QStringLiteral("x"));
        Edit.Append(QStringLiteral("y"));
        Edit.SetHTML(QStringLiteral("z"));
        const QString Template = QStringLiteral(
            "<HTML>\r\n<HEAD>\r\n<META NAME=\"GENERATOR\" CONTENT=\"QUILLMARK\">\r\n<TITLE>NewDocument</TITLE>\r\n"
            "</HEAD>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n");
        QStringList Writes;
        // Keeps only the calls that close, clear or write the document; whatever else the
        // operations ask of the engine is not pinned down here.
        for (const QString &Line : Engine()->CallLines())
            if (Line.startsWith(QLatin1String("IDispatch.")) || Line.startsWith(QLatin1String("IHTMLDocument2.write")))
                Writes.append(Line);
        // Clear() is the first three lines. Write() goes through the same three and then adds "x",
        // while Append() adds "y" alone. SetHTML() takes the other route, a write on
        // IHTMLDocument2 with the text in an array, and neither closes nor clears first.
        QCOMPARE(Writes, QStringList({QStringLiteral("IDispatch.close()"), QStringLiteral("IDispatch.clear()"),
                                      WriteLine(Template),
                                      QStringLiteral("IDispatch.close()"), QStringLiteral("IDispatch.clear()"),
                                      WriteLine(Template), WriteLine(QStringLiteral("x")), WriteLine(QStringLiteral("y")),
                                      QStringLiteral("IHTMLDocument2.write([\"z\"])")}));
    }

    void streamLoadAndSave()
    {
        THtmlEdit Edit;
        Engine()->ClearCalls();
        // The length is given because the text contains zero bytes; without it the array would end
        // after the first "<".
        QByteArray Bytes("<\0p\0>\0", 6);
        QBuffer Stream(&Bytes);
        QVERIFY(Stream.open(QIODevice::ReadOnly));
        Edit.LoadFromStream(&Stream);
        // The loaded text is the one late-bound write: unlike Write(), a load does not put the
        // template in front.
        QCOMPARE(Engine()->CallsTo(QStringLiteral("IDispatch.write")), QStringList(WriteLine(QStringLiteral("<p>"))));

        Engine()->BodyInnerHTML = QStringLiteral("\u00e9");
        QBuffer Out;
        QVERIFY(Out.open(QIODevice::WriteOnly));
        Out.write("AB");
        Edit.SaveToStream(&Out);
        // The save goes on from the stream's position and leaves "AB" alone. The body with its
        // tags has 14 characters (6 + 1 + 7), which makes 28 bytes after the first 2.
        QCOMPARE(Out.data(), QByteArray("AB<\0b\0o\0d\0y\0>\0\xe9\0<\0/\0b\0o\0d\0y\0>\0", 2 + 28));
    }

    void failedSaveLeavesTheOldFile()
    {
        const QString Path = TempDir() + QStringLiteral("/old.html");
        QVERIFY(WriteFile(Path, "old content"));
        THtmlEdit Edit;
        // The failure hits while the markup is being fetched. The old content survives only if
        // that happens before the file on disk is replaced.
        Engine()->FailOn = QStringLiteral("IHTMLElement.outerHTML");
        QVERIFY_THROWS_EXCEPTION(EOleException, Edit.SaveToFile(Path));
        QCOMPARE(ReadFile(Path), QByteArray("old content"));
    }

    void interruptedWriteLeavesTheOldFile()
    {
        const QString Path = TempDir() + QStringLiteral("/interrupted.html");
        QVERIFY(WriteFile(Path, "old content"));
        THtmlEdit Edit;
        // With the body tags this is 113 characters or 226 bytes, well past the limit of 16, so
        // the write breaks off partway.
        Engine()->BodyInnerHTML = QString(100, QLatin1Char('x'));
        // No file of this process may grow past 16 bytes: the disk is full midway.
        rlimit Saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &Saved), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the component can report.
        const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Small = Saved;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the limit
        // again without special rights.
        Small.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &Small), 0);
        // The outcome is kept in a flag and checked later, because a failing check returns at once
        // and would leave the limit and the signal handler changed for the rest of the run.
        bool Raised = false;
        try {
            Edit.SaveToFile(Path);
        } catch (const EWriteError &) {
            Raised = true;
        }
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
        QVERIFY(Raised);
        QCOMPARE(ReadFile(Path), QByteArray("old content"));
    }

    void propertyAccessFailuresGoToTheErrorDisplay()
    {
        CaptureErrors();
        CapturedErrors().clear();
        THtmlEdit Edit;
        Engine()->FailOn = QStringLiteral("IHTMLDocument2.write");
        // setProperty() still reports success: the engine's error is caught on the way and shown
        // instead of reaching the caller.
        QVERIFY(Edit.setProperty("HTML", QStringLiteral("<p>x</p>")));
        Engine()->FailOn = QStringLiteral("IHTMLElement.outerHTML");
        QCOMPARE(Edit.property("HTML").toString(), QString());
        // One error for the failed write and one for the failed read. Calling GetHTML() directly,
        // as below, lets the exception through.
        QCOMPARE(CapturedErrors().size(), 2);
        QVERIFY_THROWS_EXCEPTION(EOleException, Edit.GetHTML());
    }

    void browserCommands_data()
    {
        QTest::addColumn<int>("Index");
        QTest::addColumn<int>("Command");
        // Commands, Names and the Run table in browserCommands() are matched by index, so a new
        // command has to go to the same place in all three, and the loop count has to grow with
        // them.
        const int Commands[] = {OLECMDID_COPY, OLECMDID_CUT, OLECMDID_PASTE, OLECMDID_UNDO, OLECMDID_REDO,
                                OLECMDID_SELECTALL, OLECMDID_SAVE, OLECMDID_SAVEAS, OLECMDID_PAGESETUP,
                                OLECMDID_PRINTPREVIEW, OLECMDID_PRINTPREVIEW, OLECMDID_PRINT};
        const char *Names[] = {"Copy", "Cut", "Paste", "Undo", "Redo", "SelectAll", "Save", "SaveAs",
                               "PrintPageSetup", "PrintPreview", "Print(true)", "Print(false)"};
        for (int Index = 0; Index < 12; ++Index)
            QTest::addRow("%s", Names[Index]) << Index << Commands[Index];
    }
    void browserCommands()
    {
        QFETCH(int, Index);
        QFETCH(int, Command);
        THtmlEdit Edit;
        const std::function<void()> Run[] = {
            [&] { Edit.Copy(); }, [&] { Edit.Cut(); }, [&] { Edit.Paste(); }, [&] { Edit.Undo(); },
            [&] { Edit.Redo(); }, [&] { Edit.SelectAll(); }, [&] { Edit.Save(); }, [&] { Edit.SaveAs(); },
            [&] { Edit.PrintPageSetup(); }, [&] { Edit.PrintPreview(); }, [&] { Edit.Print(true); },
            [&] { Edit.Print(false); }};
        Engine()->ClearCalls();
        Run[Index]();
        // Comparing the whole list also proves that the method makes no other engine call besides
        // this one.
        QCOMPARE(Engine()->CallLines(), QStringList(QStringLiteral("IWebBrowser2.ExecWB(%1, 0, null, null)").arg(Command)));
    }

    void canFocus()
    {
        // Without a parent the component cannot take the focus, although it is enabled itself.
        THtmlEdit Orphan;
        QVERIFY(!Orphan.CanFocus());

        QWidget Form;
        // Declared after Form and so destroyed before it. The child leaves its parent in time, and
        // Form does not delete an object on the stack.
        QWidget Panel(&Form);
        auto *Edit = new THtmlEdit(&Panel);
        Edit->hide();
        QVERIFY(Edit->CanFocus()); // visibility does not count
        Panel.setEnabled(false);
        QVERIFY(!Edit->CanFocus());
        Panel.setEnabled(true);
        Edit->setEnabled(false);
        QVERIFY(!Edit->CanFocus());
        Edit->setEnabled(true);
        // Qt disables the children along with the form, so isEnabled() on the editor is false at
        // this point. CanFocus() still answers true and therefore cannot be replaced by that call.
        Form.setEnabled(false); // the form itself is not looked at
        QVERIFY(Edit->CanFocus());
    }

    void setFocusReachesTheDocumentWindow()
    {
        THtmlEdit Edit;
        Engine()->ClearCalls();
        Edit.SetFocus();
        // The focus goes to the window of the document, fetched through the document, and these
        // two calls in this order are all that is made.
        QCOMPARE(Engine()->CallLines(), QStringList({QStringLiteral("IHTMLDocument2.parentWindow()"),
                                                     QStringLiteral("IHTMLWindow2.focus()")}));
    }
};

QTEST_MAIN(TestHtmlEditCalls)
#include "tst_htmleditcalls.moc"

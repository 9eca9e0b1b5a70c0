// TZoHTMLEditor against the recording fake engine: the exact engine calls, names and values of
// its commands, binding and dispatch, state refresh, persistence and their failure paths.
#include "FakeEngine.h"
#include "ModalAnswer.h"
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/EngineRuntime.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

using TEditorCall = std::function<void(TZoHTMLEditor &)>;

// Serves as the start of an expected call line, as the method name to filter recorded calls by,
// and as the FailOn value that makes the command fail.
const QString ExecCommand = QStringLiteral("IHTMLDocument2.execCommand");


} // namespace

// Each case drives a fresh editor whose browser is a recording fake. The fake's fields set up the
// situation beforehand, and its list of calls shows afterwards what the editor asked for and in
// which order.
class TestZoHTMLEditorCalls : public QObject
{
    Q_OBJECT

private:
    // Owned here so that a case can destroy the editor early to test what happens to bound
    // objects. The reset in cleanup then simply finds nothing.
    std::unique_ptr<TZoHTMLEditor> FEditor;
    // Borrowed, and set in init to the fake behind FEditor. Creating another editor moves
    // TFakeEngine::Last() on but leaves this pointer as it is. Cases that reset FEditor do not use
    // it afterwards.
    TFakeEngine *FEngine = nullptr;

    // The calls of the fake that are not the document look-ups every operation makes.
    QStringList WorkCalls() const
    {
        QStringList Lines = FEngine->CallLines();
        // Compares whole lines, so other calls on the browser, such as Navigate or ExecWB, stay in
        // the list.
        Lines.removeAll(QStringLiteral("IWebBrowser2.Document()"));
        return Lines;
    }

private slots:
    // Capturing is switched on once for the whole run; init empties the captured list before each
    // case.
    void initTestCase() { CaptureErrors(); }

    // The order matters. The fake must be installed before the editor is constructed so that the
    // editor gets it, and Last() is read only after that. ClearCalls then drops what the
    // constructor did, so cases count from zero.
    void init()
    {
        TFakeEngine::Install();
        FEditor = std::make_unique<TZoHTMLEditor>();
        FEngine = TFakeEngine::Last();
        FEngine->ClearCalls();
        CapturedErrors().clear();
    }

    // Runs in the reverse order of init: the editor goes while the fake is still installed.
    void cleanup()
    {
        FEditor.reset();
        TFakeEngine::Uninstall();
    }

    void constructorNavigatesToABlankPage()
    {
        // Needs an editor of its own, because init has already cleared the constructor calls of
        // FEditor.
        TZoHTMLEditor Editor;
        QCOMPARE(TFakeEngine::Last()->CallsTo(QStringLiteral("IWebBrowser2.Navigate")),
                 QStringList{QStringLiteral("IWebBrowser2.Navigate(\"about:blank\")")});
        // Before the first state refresh all flags are off, left alignment included.
        QVERIFY(Editor.CharSet().isEmpty());
        QVERIFY(!Editor.IsBold() && !Editor.IsAlignLeft() && !Editor.IsBulletedList());
    }

    void runtimeStaysBalanced()
    {
        // FEditor already exists here, so the count is compared with this starting value and not
        // with zero.
        const int Before = OleInitializeCount();
        {
            TZoHTMLEditor First;
            TZoHTMLEditor Second;
            auto Third = std::make_unique<TZoHTMLEditor>();
            // Each of the three editors adds one, whether it lives on the stack or on the heap.
            // Leaving the block must give all three back.
            QCOMPARE(OleInitializeCount(), Before + 3);
        }
        QCOMPARE(OleInitializeCount(), Before);
    }

    void commandNamesTable()
    {
        const QStringList Expected{
            "insertunorderedlist", "Copy", "Paste", "Cut", "Redo", "Undo", "ForeColor", "Search",
            "Outdent", "Indent", "InsertImage", "createlink", "tableInsert", "Italic",
            "insertorderedlist", "Underline", "JustifyLeft", "JustifyCenter", "JustifyRight", "Bold",
            "BackColor"};
        // The table is indexed by the command's number, so order and length both matter. A name
        // inserted in the middle would shift every later command onto the wrong engine name.
        QCOMPARE(QStringList(HTMLEditorCommands.begin(), HTMLEditorCommands.end()), Expected);
        QCOMPARE(sizeof(TZoHTMLEditorCommand), size_t(1));
        // Ties the enumeration to the table: "Bold" stands at index 19, counting from 0.
        QCOMPARE(int(TZoHTMLEditorCommand::hecBold), 19);
    }

    void commandMethodCalls_data()
    {
        QTest::addColumn<TEditorCall>("call");
        QTest::addColumn<QStringList>("expected");
        auto Exec = [](const QString &AArgs) { return QStringList{ExecCommand + "(" + AArgs + ")"}; };
        // Commands sent this way ask for the status first and then run the same number. The rows
        // expect the second call, so the fake's default status has to be 3, supported and enabled.
        auto ExecWB = [](int ACommand) {
            return QStringList{QStringLiteral("IWebBrowser2.QueryStatusWB(%1)").arg(ACommand),
                               QStringLiteral("IWebBrowser2.ExecWB(%1, 0, null, null)").arg(ACommand)};
        };
        QTest::addRow("BulletList") << TEditorCall(&TZoHTMLEditor::BulletList) << Exec("\"insertunorderedlist\", false, 0");
        QTest::addRow("Copy") << TEditorCall(&TZoHTMLEditor::Copy) << ExecWB(12);
        // Unlike Copy and Cut, Paste goes through execCommand. This row holds as long as the
        // clipboard has no picture; pasteTakesPicturesFirst covers the other path.
        QTest::addRow("Paste") << TEditorCall(&TZoHTMLEditor::Paste) << Exec("\"Paste\", true, 0");
        QTest::addRow("Cut") << TEditorCall(&TZoHTMLEditor::Cut) << ExecWB(11);
        QTest::addRow("Redo") << TEditorCall(&TZoHTMLEditor::Redo) << Exec("\"Redo\", true, 0");
        QTest::addRow("Undo") << TEditorCall(&TZoHTMLEditor::Undo) << Exec("\"Undo\", false, 0");
        // The number reaches the engine unchanged. Red sits in the lowest byte, so 0x0000FF is
        // pure red and is sent as 255.
        QTest::addRow("SetForegroundColor") << TEditorCall([](TZoHTMLEditor &E) { E.SetForegroundColor(0x0000FF); })
                                            << Exec("\"ForeColor\", false, 255");
        QTest::addRow("IdentLeft") << TEditorCall(&TZoHTMLEditor::IdentLeft) << Exec("\"Outdent\", true, 0");
        QTest::addRow("IdentRight") << TEditorCall(&TZoHTMLEditor::IdentRight) << Exec("\"Indent\", true, 0");
        QTest::addRow("InsertImage") << TEditorCall(&TZoHTMLEditor::InsertImage) << Exec("\"InsertImage\", true, 0");
        QTest::addRow("CreateLink") << TEditorCall(&TZoHTMLEditor::CreateLink) << Exec("\"createlink\", true, 0");
        // Without arguments the method sends the engine's own command. The overload with two
        // counts builds the markup itself, and that is the one a bound button uses.
        QTest::addRow("InsertTable()") << TEditorCall([](TZoHTMLEditor &E) { E.InsertTable(); })
                                       << Exec("\"tableInsert\", false, 0");
        QTest::addRow("Italic") << TEditorCall(&TZoHTMLEditor::Italic) << Exec("\"Italic\", false, true");
        QTest::addRow("NumberedList") << TEditorCall(&TZoHTMLEditor::NumberedList) << Exec("\"insertorderedlist\", true, 0");
        QTest::addRow("UnderLine") << TEditorCall(&TZoHTMLEditor::UnderLine) << Exec("\"Underline\", false, true");
        QTest::addRow("AlignLeft") << TEditorCall(&TZoHTMLEditor::AlignLeft) << Exec("\"JustifyLeft\", false, 0");
        QTest::addRow("AlignCenter") << TEditorCall(&TZoHTMLEditor::AlignCenter) << Exec("\"JustifyCenter\", false, 0");
        QTest::addRow("AlignRight") << TEditorCall(&TZoHTMLEditor::AlignRight) << Exec("\"JustifyRight\", false, 0");
        // The value is true because the bold flag is off in a fresh editor. In commandStateRefresh
        // the same call sends false once the flag is on.
        QTest::addRow("Bold") << TEditorCall(&TZoHTMLEditor::Bold) << Exec("\"Bold\", false, true");
        QTest::addRow("SetBackGroundColor") << TEditorCall([](TZoHTMLEditor &E) { E.SetBackGroundColor(0x123456); })
                                            << Exec("\"BackColor\", false, 1193046");
        QTest::addRow("SelectAll") << TEditorCall(&TZoHTMLEditor::SelectAll) << ExecWB(17);
        // The blanks around the name are kept and the name is wrapped in double quotes. The
        // backslashes come from the way the record writes quotes inside a string.
        QTest::addRow("FontName with blanks") << TEditorCall([](TZoHTMLEditor &E) { E.FontName(QStringLiteral(" Times New Roman  ")); })
                                              << Exec("\"FontName\", true, \"\\\" Times New Roman  \\\"\"");
        for (int Size : {0, 8, -1, 1, 7}) {
            // Sizes from 1 to 7 pass unchanged and anything else becomes 3. The list takes both
            // ends of the range and the values just outside them: 0, 8 and -1 are sent as 3.
            const int Sent = Size >= 1 && Size <= 7 ? Size : 3;
            QTest::addRow("FontSize(%d)", Size) << TEditorCall([Size](TZoHTMLEditor &E) { E.FontSize(Size); })
                                                << Exec(QStringLiteral("\"FontSize\", true, %1").arg(Sent));
        }
        // A name that is empty or holds only blanks is dropped without a call, even though blanks
        // around a real name are kept.
        QTest::addRow("FontName empty") << TEditorCall([](TZoHTMLEditor &E) { E.FontName(QString()); }) << QStringList();
        QTest::addRow("FontName blanks") << TEditorCall([](TZoHTMLEditor &E) { E.FontName(QStringLiteral(" \t ")); }) << QStringList();
        // SaveAs and PrintPreview run their command directly, without the status query that comes
        // before Copy, Cut and SelectAll.
        QTest::addRow("SaveAs") << TEditorCall(&TZoHTMLEditor::SaveAs) << QStringList{"IWebBrowser2.ExecWB(4, 0, null, null)"};
        QTest::addRow("PrintPreview") << TEditorCall(&TZoHTMLEditor::PrintPreview) << QStringList{"IWebBrowser2.ExecWB(7, 0, null, null)"};
        // The find command goes to the document's command target instead of execCommand or the
        // browser.
        QTest::addRow("Search") << TEditorCall(&TZoHTMLEditor::Search)
                                << QStringList{"IOleCommandTarget.Exec(\"{ED016940-BD5B-11CF-BA4E-00C04FD70816}\", 1, 0, null, null)"};
        // The factor arrives as a double, not as text, and is set on the style of the body
        // element.
        QTest::addRow("LineHeight") << TEditorCall([](TZoHTMLEditor &E) { E.LineHeight(1.5); })
                                    << QStringList{"IHTMLDocument2.body()", "IHTMLElement.style()", "IHTMLStyle.lineHeight=double:1.5"};
    }

    void commandMethodCalls()
    {
        QFETCH(TEditorCall, call);
        QFETCH(QStringList, expected);
        call(*FEditor);
        // Compares the complete list, so a surplus call fails as much as a missing or misplaced
        // one.
        QCOMPARE(WorkCalls(), expected);
    }

    // Shares the rows of commandMethodCalls, so a command added there is also tried without a
    // document.
    void noDocumentMeansNoEngineCall_data() { commandMethodCalls_data(); }

    // A page that is not there is an ordinary state for the editor: commands do nothing and raise
    // nothing. The calls after the loop extend this to operations that have no row of their own.
    void noDocumentMeansNoEngineCall()
    {
        QFETCH(TEditorCall, call);
        QFETCH(QStringList, expected);
        FEngine->HasDocument = false;
        call(*FEditor);
        // Only the browser-level commands still ask the browser; nothing reaches a document.
        for (const QString &Line : WorkCalls())
            QVERIFY2(Line.startsWith(QLatin1String("IWebBrowser2.")), qPrintable(Line));
        FEditor->Edit();
        FEditor->Save();
        FEditor->Clear();
        FEditor->InsertHTML(QStringLiteral("<p>x</p>"));
        // The list itself still exists and is empty, so a caller gets no null pointer.
        QVERIFY(FEditor->HTMLText()->Count() == 0);
        QVERIFY(!FEditor->IsSelected());
        QCOMPARE(FEngine->CallsTo(ExecCommand), QStringList());
        QCOMPARE(FEngine->CallsTo(QStringLiteral("IHTMLDocument2.designMode=")), QStringList());
    }

    // The status is a set of bits: 1 for supported, 2 for enabled, 4 for latched and 8 for
    // ninched. The last two rows are therefore 3 + 4 and 3 + 8.
    void execWBRunsOnlyOnSupportedAndEnabled_data()
    {
        QTest::addColumn<int>("status");
        QTest::addRow("none") << 0;
        QTest::addRow("supported") << 1;
        QTest::addRow("enabled only") << 2;
        QTest::addRow("supported and enabled") << 3;
        QTest::addRow("also latched") << 7;
        QTest::addRow("also ninched") << 11;
    }

    void execWBRunsOnlyOnSupportedAndEnabled()
    {
        QFETCH(int, status);
        FEngine->StatusValue = status;
        FEditor->Copy();
        FEditor->Cut();
        FEditor->SelectAll();
        QCOMPARE(FEngine->CallsTo(QStringLiteral("IWebBrowser2.QueryStatusWB")).size(), 3);
        // Only the exact value 3 lets a command run. The editor compares the whole status and does
        // not test the two bits, so 7 and 11 block it as well. The query is made in every row.
        QCOMPARE(FEngine->CallsTo(QStringLiteral("IWebBrowser2.ExecWB")).size(), status == 3 ? 3 : 0);
    }

    void documentThatIsNotHTMLRaises()
    {
        // A document of the wrong kind is treated differently from none at all: here Edit and Bold
        // raise, while a missing document is passed over silently.
        FEngine->DocumentIsHTML = false;
        QVERIFY_THROWS_EXCEPTION(EIntfCastError, FEditor->Edit());
        // Written out as a try block because the message is checked too, not only the type. QFAIL
        // is reached if Bold returns normally.
        try {
            FEditor->Bold();
            QFAIL("Bold should have raised");
        } catch (const EIntfCastError &Error) {
            QCOMPARE(Error.Message(), QStringLiteral("Interface not supported"));
        }
        // The find command swallows it.
        FEditor->Search();
    }

    void searchSwallowsEveryFailure_data()
    {
        // The faults hit three successive steps: getting the HTML document, getting its command
        // target, and running the find command.
        QTest::addColumn<QString>("fault");
        QTest::addRow("no command target") << "target";
        QTest::addRow("not an HTML document") << "html";
        QTest::addRow("the find command fails") << "exec";
    }

    // Each fault is tried twice, by a direct call and through a bound button. An exception from
    // the direct call would end the case, and one from the button would show up among the captured
    // errors.
    void searchSwallowsEveryFailure()
    {
        QFETCH(QString, fault);
        FEngine->OffersCommandTarget = fault != QLatin1String("target");
        FEngine->DocumentIsHTML = fault != QLatin1String("html");
        if (fault == QLatin1String("exec"))
            FEngine->FailOn = QStringLiteral("IOleCommandTarget.Exec");
        QPushButton Button;
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecSearch, &Button);
        FEditor->Search();
        Button.click();
        QVERIFY(CapturedErrors().isEmpty());
        // Only the third fault gets as far as Exec, once for the direct call and once for the
        // click. The other two stop earlier.
        QCOMPARE(FEngine->CallsTo(QStringLiteral("IOleCommandTarget.Exec")).size(), fault == QLatin1String("exec") ? 2 : 0);
    }

    void failedRefreshFiresNoEvent()
    {
        int Fired = 0;
        FEditor->OnCommandChange = [&](QObject *) { ++Fired; };
        // The fault strikes while the flags are being read. The refresh then reports one error and
        // skips the event, so listeners are not told of a state that was only partly read.
        FEngine->FailOn = QStringLiteral("IHTMLDocument2.queryCommandState");
        FEngine->RaiseCommandStateChange();
        QCOMPARE(Fired, 0);
        QCOMPARE(CapturedErrors().size(), 1);
        FEngine->FailOn.clear();
        FEngine->RaiseCommandStateChange();
        // One failure does not stop later refreshes: the next state change is read in full and
        // announced.
        QCOMPARE(Fired, 1);
    }

    void propertyAccessFailuresReachTheErrorDisplay_data()
    {
        // failOn names the engine call that breaks. The write rows show that the properties take
        // different ways: HTML is written into the document, whereas HTMLText is loaded as a
        // stream.
        QTest::addColumn<QString>("failOn");
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("write");
        QTest::addRow("read HTML") << "IHTMLDocument2.body" << "HTML" << false;
        QTest::addRow("read Text") << "IHTMLDocument2.body" << "Text" << false;
        QTest::addRow("read HTMLText") << "IHTMLDocument2.body" << "HTMLText" << false;
        QTest::addRow("write HTML") << "IHTMLDocument2.write" << "HTML" << true;
        QTest::addRow("write CharSet") << "IHTMLDocument2.charset=" << "CharSet" << true;
        QTest::addRow("write HTMLText") << "IPersistStreamInit.Load" << "HTMLText" << true;
    }

    // Properties are read and written through Qt's property system, so a failure must not leave as
    // an exception. It has to end up in the error display, once per access.
    void propertyAccessFailuresReachTheErrorDisplay()
    {
        QFETCH(QString, failOn);
        QFETCH(QString, property);
        QFETCH(bool, write);
        FEngine->BodyInnerHTML = QStringLiteral("<p>old</p>");
        // Fills the list while the engine still works. Without this old content, the later check
        // for an empty list would prove nothing.
        FEditor->HTMLText();
        FEngine->FailOn = failOn;
        const QByteArray Name = property.toLatin1();
        TStringList Lines;
        Lines.Add(QStringLiteral("<p>new</p>"));
        if (write) {
            // HTMLText takes a pointer to a list, while the other two properties take a string.
            FEditor->setProperty(Name, property == QLatin1String("HTMLText") ? QVariant::fromValue(&Lines)
                                                                            : QVariant(QStringLiteral("x")));
        } else if (property == QLatin1String("HTMLText")) {
            // A failed read leaves no stale content in the list.
            QCOMPARE(FEditor->property(Name).value<TStrings *>()->Count(), 0);
        } else {
            // A failed read yields an empty string.
            QCOMPARE(FEditor->property(Name).toString(), QString());
        }
        QCOMPARE(CapturedErrors().size(), 1);
        QVERIFY2(CapturedErrors().first().contains(failOn), qPrintable(CapturedErrors().first()));
    }

    void loadWaitsForTheBlankPage()
    {
        // The page starts out unready, so the load has to wait. The timer can fire only if events
        // are handled during that wait.
        FEngine->ReadyStateValue = READYSTATE_LOADING;
        // Stays at -1 if the timer never runs, which the check after the load would catch.
        qsizetype CallsWhenReady = -1;
        QTimer::singleShot(50, [&] {
            CallsWhenReady = FEngine->Calls.size();
            // Interactive is enough to end the wait; the editor does not insist on a completely
            // loaded page.
            FEngine->ReadyStateValue = READYSTATE_INTERACTIVE;
        });
        QBuffer Stream;
        Stream.setData("<p>late</p>");
        Stream.open(QIODevice::ReadOnly);
        FEditor->LoadFromStream(&Stream);
        QVERIFY(CallsWhenReady >= 0);
        QCOMPARE(FEngine->LoadedBytes, QByteArray("<p>late</p>"));
        // The engine reads only once the page is ready.
        QCOMPARE(FEngine->CallsTo(QStringLiteral("IPersistStreamInit.Load")).size(), 1);
        QCOMPARE(FEngine->Calls.last().Method, QStringLiteral("IPersistStreamInit.Load"));
        // Load is the last call, so its index is the list's size minus one. If seven calls had
        // been recorded when the page became ready, they held indexes 0 to 6 and Load must stand
        // at 7 or later.
        QVERIFY(FEngine->Calls.size() - 1 >= CallsWhenReady);
    }

    // Edit without a text and Save only toggle design mode. The exact list rules out that either
    // of them writes content or opens a stream.
    void designModeAndSaveWriteNothing()
    {
        FEditor->Edit();
        FEditor->Save();
        QCOMPARE(WorkCalls(), (QStringList{"IHTMLDocument2.designMode=\"On\"", "IHTMLDocument2.designMode=\"Off\""}));
    }

    void insertTableText_data()
    {
        // The column count comes first, as in the call. Zero and negative counts produce nothing,
        // so -5 columns and 1 row still leave one empty row.
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("body");
        QTest::addRow("2 x 2") << 2 << 2 << "<tr><td>&nbsp;</td><td>&nbsp;</td></tr><tr><td>&nbsp;</td><td>&nbsp;</td></tr>";
        QTest::addRow("3 columns, no row") << 3 << 0 << "";
        QTest::addRow("no column, 2 rows") << 0 << 2 << "<tr></tr><tr></tr>";
        QTest::addRow("negative rows") << 2 << -1 << "";
        QTest::addRow("negative columns") << -5 << 1 << "<tr></tr>";
    }

    void insertTableText()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, body);
        FEditor->InsertTable(col, row);
        // The table element is written even when there is no row to put in it.
        const QString Table = "<table border=1 cellspacing=0 style=\"border-collapse:collapse\" bordercolor=\"#000000\">"
                              + body + "</table>";
        // The markup goes in through a range at the selection and is the last thing sent. No
        // execCommand is involved, unlike InsertTable without arguments.
        QCOMPARE(FEngine->Calls.last().Method, QStringLiteral("IHTMLTxtRange.pasteHTML"));
        QCOMPARE(FEngine->Calls.last().Args.value(0).toString(), Table);
        QVERIFY(FEngine->CallsTo(ExecCommand).isEmpty());
    }

    void insertHTMLClearsOnlyASelection_data()
    {
        // The type names are matched without regard to case, so all three spellings of "none" mean
        // a caret. Text and Control count as a selection.
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("selected");
        QTest::addRow("caret") << "None" << false;
        QTest::addRow("caret, lower case") << "none" << false;
        QTest::addRow("caret, upper case") << "NONE" << false;
        QTest::addRow("text") << "Text" << true;
        QTest::addRow("picture") << "Control" << true;
    }

    void insertHTMLClearsOnlyASelection()
    {
        QFETCH(QString, type);
        QFETCH(bool, selected);
        FEngine->SelectionType = type;
        QCOMPARE(FEditor->IsSelected(), selected);
        // IsSelected has just asked for the selection itself, and those calls must not mix with
        // the ones InsertHTML makes.
        FEngine->ClearCalls();
        FEditor->InsertHTML(QStringLiteral("<i>x</i>"));
        // The type is checked first, and clear is called only when something is selected. The
        // selection is fetched anew for each step, so the range is created after the clearing and
        // describes what is left.
        QStringList Expected{"IHTMLDocument2.selection()", "IHTMLSelectionObject.type()"};
        if (selected)
            Expected << "IHTMLDocument2.selection()" << "IHTMLSelectionObject.clear()";
        Expected << "IHTMLDocument2.selection()" << "IHTMLSelectionObject.createRange()"
                 << "IHTMLTxtRange.pasteHTML(\"<i>x</i>\")";
        QCOMPARE(WorkCalls(), Expected);
    }

    void insertRowReportsEveryCell()
    {
        // The nesting is tables, then rows, then cells: the first table has the rows a, b and c,
        // the second the single cell d.
        FEngine->Tables = {{{"a", "b"}, {"c"}}, {{"d"}}};
        QStringList Messages;
        AnswerMessageBoxes(4, Messages);
        FEditor->InsertRow();
        // The index counts cells within a row and starts again for each row, so c and d both get
        // 0.
        QCOMPARE(Messages, (QStringList{"a0", "b1", "c0", "d0"}));
        QCOMPARE(FEngine->CallsTo(QStringLiteral("all.tags")), QStringList{"all.tags(\"TABLE\")"});
        // The tables are fetched one by one, with the same index given in both arguments.
        QCOMPARE(FEngine->CallsTo(QStringLiteral("tags.item")), (QStringList{"tags.item(0, 0)", "tags.item(1, 1)"}));
    }

    void commandStateRefresh()
    {
        // The keys are in lower case while the editor asks for "Bold" or "JustifyRight", so the
        // fake has to match names without regard to case.
        FEngine->CommandStates = {{"bold", true}, {"justifyright", true}, {"insertorderedlist", true}};
        int Fired = 0;
        // The sender is the editor, not the browser inside it. If this comparison fails, only the
        // lambda returns, before the count goes up.
        FEditor->OnCommandChange = [&](QObject *Sender) {
            QCOMPARE(Sender, FEditor.get());
            ++Fired;
        };
        // A navigation command refreshes exactly like an editing one.
        FEngine->RaiseCommandStateChange(2, false);
        // All eight states are read on each change, in this order, whatever kind of command raised
        // it.
        QCOMPARE(FEngine->CallsTo(QStringLiteral("IHTMLDocument2.queryCommandState")),
                 (QStringList{"IHTMLDocument2.queryCommandState(\"Bold\")",
                              "IHTMLDocument2.queryCommandState(\"Underline\")",
                              "IHTMLDocument2.queryCommandState(\"Italic\")",
                              "IHTMLDocument2.queryCommandState(\"JustifyLeft\")",
                              "IHTMLDocument2.queryCommandState(\"JustifyRight\")",
                              "IHTMLDocument2.queryCommandState(\"JustifyCenter\")",
                              "IHTMLDocument2.queryCommandState(\"insertunorderedlist\")",
                              "IHTMLDocument2.queryCommandState(\"insertorderedlist\")"}));
        QVERIFY(FEditor->IsBold() && FEditor->IsAlignRight() && FEditor->IsNumberedList());
        QVERIFY(!FEditor->IsUnderLine() && !FEditor->IsItalic() && !FEditor->IsAlignLeft()
                && !FEditor->IsAlignCenter() && !FEditor->IsBulletedList());
        FEngine->RaiseCommandStateChange();
        // The second change brought the same states, yet it fires again: the event reports a
        // refresh, not a difference.
        QCOMPARE(Fired, 2);
        FEngine->ClearCalls();
        FEditor->Bold();
        // The bold flag is on now, so the value is false and the call asks to remove the format.
        QCOMPARE(FEngine->CallsTo(ExecCommand), QStringList{"IHTMLDocument2.execCommand(\"Bold\", false, false)"});

        // No document: flags stay, no event.
        FEngine->HasDocument = false;
        // With the states emptied, a refresh that still ran would switch bold off. The flag
        // staying on shows that it was skipped.
        FEngine->CommandStates.clear();
        FEngine->RaiseCommandStateChange();
        QCOMPARE(Fired, 2);
        QVERIFY(FEditor->IsBold());

        // Without a handler the flags still follow.
        FEngine->HasDocument = true;
        // An empty handler must be tolerated, and the flags may not depend on one being set.
        FEditor->OnCommandChange = nullptr;
        FEngine->RaiseCommandStateChange();
        QVERIFY(!FEditor->IsBold());
    }

    void bindingAndDispatch()
    {
        QPushButton First, Second, Italic;
        QLabel Label;
        QAction Action;
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecBold, &First);
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecItalic, &Italic);
        First.click();
        QCOMPARE(FEngine->CallsTo(ExecCommand), QStringList{"IHTMLDocument2.execCommand(\"Bold\", false, true)"});

        // A class without a clicked signal is refused and leaves the binding as it was.
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecBold, &Label);
        FEngine->ClearCalls();
        First.click();
        // The label took nothing away: First is still bound to bold and runs it once.
        QCOMPARE(FEngine->CallsTo(ExecCommand).size(), 1);

        // Binding again moves the command; the first button then does nothing.
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecBold, &Second);
        FEngine->ClearCalls();
        First.click();
        QVERIFY(FEngine->CallsTo(ExecCommand).isEmpty());
        Second.click();
        QCOMPARE(FEngine->CallsTo(ExecCommand).size(), 1);

        // An action bound twice still runs once per trigger.
        FEditor->ConnectActionToCommand(TZoHTMLEditorCommand::hecUndo, &Action);
        FEditor->ConnectActionToCommand(TZoHTMLEditorCommand::hecUndo, &Action);
        FEngine->ClearCalls();
        Action.trigger();
        // A single line shows that the second binding replaced the first connection and did not
        // add another.
        QCOMPARE(FEngine->CallsTo(ExecCommand), QStringList{"IHTMLDocument2.execCommand(\"Undo\", false, 0)"});
        // Binding leaves the action's caption alone.
        QCOMPARE(Action.text(), QString());

        // The table-insert command inserts a 2 x 2 table, not the engine's own command.
        QPushButton Table;
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecInsertTable, &Table);
        FEngine->ClearCalls();
        Table.click();
        QVERIFY(FEngine->CallsTo(ExecCommand).isEmpty());
        QCOMPARE(FEngine->CallsTo(QStringLiteral("IHTMLTxtRange.pasteHTML")).size(), 1);
        // Four cells confirm the 2 x 2 size in the markup handed to the engine.
        QVERIFY(FEngine->Calls.last().Args.value(0).toString().count(QLatin1String("<td>")) == 4);
    }

    // Paste, and a control bound to hecPaste, put a picture on the clipboard in through
    // InsertContent (as data, at the selection) instead of the engine's paste; text still goes to
    // the engine's paste.
    void pasteTakesPicturesFirst_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addRow("Paste()") << false;
        QTest::addRow("bound button") << true;
    }
    void pasteTakesPicturesFirst()
    {
        QFETCH(bool, bound);
        QPushButton Button;
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecPaste, &Button);
        // Both ways in share the same checks: a click on the bound button and a direct call.
        const auto Paste = [&] { bound ? Button.click() : FEditor->Paste(); };
        QImage Image(3, 2, QImage::Format_RGB32);
        Image.fill(Qt::blue);
        // The encoded bytes are kept so that the expected line can be built from exactly what lies
        // on the clipboard.
        QByteArray Png;
        QBuffer Buffer(&Png);
        Buffer.open(QIODevice::WriteOnly);
        Image.save(&Buffer, "PNG");
        // Not leaked: setMimeData passes ownership to the clipboard.
        auto *Data = new QMimeData;
        Data->setData(QStringLiteral("image/png"), Png);
        QGuiApplication::clipboard()->setMimeData(Data);
        Paste();
        // The single line shows two things: the PNG bytes are embedded as they came, without being
        // encoded again, and the engine's own paste is not called as well.
        QCOMPARE(WorkCalls(), QStringList{QStringLiteral("InsertContent(\"<img src=\\\"data:image/png;base64,%1\\\" "
                                                         "alt=\\\"picture\\\">\", true, -1, -1)")
                                              .arg(QString::fromLatin1(Png.toBase64()))});
        FEngine->ClearCalls();
        // Replaces the picture, so the same call now has only text to offer and must take the
        // engine's path.
        QGuiApplication::clipboard()->setText(QStringLiteral("text"));
        Paste();
        QCOMPARE(WorkCalls(), QStringList{ExecCommand + "(\"Paste\", true, 0)"});
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join('\n')));
    }

    void destroyedObjectIsUnbound()
    {
        auto Doomed = std::make_unique<QPushButton>();
        QPushButton Italic;
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecBold, Doomed.get());
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecUnderLine, Doomed.get());
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecItalic, &Italic);
        // One object on two commands runs the lower-numbered one.
        Doomed->click();
        // The lookup goes by command number and not by the order of binding. hecUnderLine is 15
        // and hecBold 19, so Underline runs although Bold was bound first.
        QCOMPARE(FEngine->CallsTo(ExecCommand), QStringList{"IHTMLDocument2.execCommand(\"Underline\", false, true)"});
        // Destroying the object has to clear both of its entries, not just the first one found.
        Doomed.reset();
        FEngine->ClearCalls();
        Italic.click();
        QCOMPARE(FEngine->CallsTo(ExecCommand), QStringList{"IHTMLDocument2.execCommand(\"Italic\", false, true)"});
        // A new button (often at the destroyed one's address) bound to a later command runs that
        // command, not one of the entries the destroyed button held.
        QPushButton Reborn;
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecAlignRight, &Reborn);
        FEngine->ClearCalls();
        Reborn.click();
        // hecAlignRight is 18. An Underline entry left behind at the same address has number 15,
        // so it would be found first and run instead.
        QCOMPARE(FEngine->CallsTo(ExecCommand), QStringList{"IHTMLDocument2.execCommand(\"JustifyRight\", false, 0)"});
        // Both commands can be bound afresh.
        QPushButton Bold, UnderLine;
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecBold, &Bold);
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecUnderLine, &UnderLine);
        FEngine->ClearCalls();
        Bold.click();
        UnderLine.click();
        QCOMPARE(FEngine->CallsTo(ExecCommand).size(), 2);
    }

    void bindingOutlivedByObject()
    {
        // A bound object that outlives the control must not call into it.
        QPushButton Button;
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecBold, &Button);
        // The editor goes first here, so its destructor must leave the button without a connection
        // that still leads into it.
        FEditor.reset();
        Button.click();
        QVERIFY(CapturedErrors().isEmpty());
    }

    void boundChildGoesWithTheControl()
    {
        // A bound button inside the control is destroyed by the control's own destructor.
        auto *Button = new QPushButton(FEditor.get());
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecBold, Button);
        // Qt deletes remaining children in the QWidget destructor, when the members of the derived
        // class are already gone. The button's own end must not set off a handler that still needs
        // the binding table.
        FEditor.reset();
        QVERIFY(CapturedErrors().isEmpty());
    }

    void colourPath_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QStringList>("expected");
        // The chosen colour is 12, 34, 56 in hex with red in the lowest byte. That makes 0x563412,
        // or 86 * 65536 + 52 * 256 + 18 = 5649426.
        QTest::addRow("foreground chosen") << int(TZoHTMLEditorCommand::hecForegroundColor) << true
                                           << QStringList{"IHTMLDocument2.execCommand(\"ForeColor\", false, 5649426)"};
        QTest::addRow("background chosen") << int(TZoHTMLEditorCommand::hecBackGroundColor) << true
                                           << QStringList{"IHTMLDocument2.execCommand(\"BackColor\", false, 5649426)"};
        QTest::addRow("cancelled") << int(TZoHTMLEditorCommand::hecForegroundColor) << false << QStringList();
    }

    void colourPath()
    {
        QFETCH(int, command);
        QFETCH(bool, accept);
        QFETCH(QStringList, expected);
        QPushButton Button;
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand(command), &Button);
        QColor Initial;
        // Prepared before the click because the dialog blocks it. The starting colour is read
        // before it is changed, which lets the case check what the user is first offered.
        AnswerModal<QColorDialog>([&](QColorDialog *Dialog) {
            QCOMPARE(Dialog->objectName(), QStringLiteral("colorDialog"));
            Initial = Dialog->currentColor();
            Dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            accept ? Dialog->accept() : Dialog->reject();
        });
        Button.click();
        QCOMPARE(Initial, QColor(Qt::black));
        // For the cancelled row the expected list is empty: no command is sent, not even one with
        // the starting colour.
        QCOMPARE(FEngine->CallsTo(ExecCommand), expected);
    }

    void failingCommandReachesTheErrorDisplay()
    {
        QPushButton Bold, Undo;
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecBold, &Bold);
        FEditor->ConnectClickableControlToCommand(TZoHTMLEditorCommand::hecUndo, &Undo);
        FEngine->FailOn = ExecCommand;
        Bold.click();
        // The exception does not pass out of the click. It is caught on the way and displayed
        // once.
        QCOMPARE(CapturedErrors().size(), 1);
        QVERIFY(CapturedErrors().first().contains(ExecCommand));
        FEngine->FailOn.clear();
        Undo.click();
        QCOMPARE(FEngine->CallsTo(ExecCommand).last(), QStringLiteral("IHTMLDocument2.execCommand(\"Undo\", false, 0)"));
        // The next command ran and added no error, so the failure left the dispatch in working
        // order.
        QCOMPARE(CapturedErrors().size(), 1);
    }

    void loadReadsFromTheFirstByte()
    {
        QBuffer Stream;
        Stream.setData("<p>whole</p>");
        Stream.open(QIODevice::ReadOnly);
        // Starts in the middle of the data; the complete text must reach the engine all the same.
        Stream.seek(5);
        FEditor->LoadFromStream(&Stream);
        QCOMPARE(FEngine->LoadedBytes, QByteArray("<p>whole</p>"));
        // The constructor's Navigate was cleared in init, so this one belongs to the load, which
        // navigates once before it reads.
        QCOMPARE(FEngine->CallsTo(QStringLiteral("IWebBrowser2.Navigate")).size(), 1);

        FEngine->ClearCalls();
        FEditor->LoadFromStream(nullptr);
        FEditor->LoadFromFile(TempDir() + QStringLiteral("/no such file.html"));
        // A null stream and a missing file are turned away before the engine is touched. The check
        // uses the raw call list, so not even a document look-up is allowed.
        QVERIFY(FEngine->Calls.isEmpty());
    }

    void loadWithoutDocumentDoesNotWait()
    {
        FEngine->HasDocument = false;
        // This state is never changed here, so an editor that waited for readiness without a
        // document would not return.
        FEngine->ReadyStateValue = READYSTATE_LOADING;
        QBuffer Stream;
        Stream.open(QIODevice::ReadOnly);
        FEditor->LoadFromStream(&Stream);
        QVERIFY(FEngine->CallsTo(QStringLiteral("IWebBrowser2.ReadyState")).isEmpty());
        QVERIFY(FEngine->CallsTo(QStringLiteral("IPersistStreamInit.Load")).isEmpty());
    }

    void textLoadsAndEditSwitchesDesignMode()
    {
        TStringList Lines;
        Lines.SetText(QStringLiteral("<p>one</p>\r\n<p>two</p>"));
        FEditor->SetHTMLText(&Lines);
        // The list splits at the carriage return and line feed and joins with a plain line feed
        // after each line, the last one included.
        QCOMPARE(FEngine->LoadedBytes, QByteArray("<p>one</p>\n<p>two</p>\n"));
        QVERIFY(FEngine->CallsTo(QStringLiteral("IHTMLDocument2.designMode=")).isEmpty());
        FEditor->Edit(QStringLiteral("<p>\u00e9t\u00e9</p>"), true);
        // The text is loaded in the local 8-bit encoding, so it is decoded the same way before the
        // comparison.
        QCOMPARE(QString::fromLocal8Bit(FEngine->LoadedBytes), QStringLiteral("<p>\u00e9t\u00e9</p>"));
        // Design mode comes last: it is switched on only after the new text has been loaded.
        QCOMPARE(FEngine->Calls.last().ToString(), QStringLiteral("IHTMLDocument2.designMode=\"On\""));
    }

    void saveWritesFromTheFirstByte()
    {
        QBuffer Stream;
        Stream.open(QIODevice::ReadWrite);
        // Forty bytes lie in front of the position. The output must begin at byte 0 and overwrite
        // them.
        Stream.write("0123456789012345678901234567890123456789");
        FEditor->SaveToStream(&Stream);
        QVERIFY(Stream.data().startsWith(FEngine->SaveBytes));
        QCOMPARE(FEngine->CallsTo(QStringLiteral("IPersistStreamInit.Save")), QStringList{"IPersistStreamInit.Save(true)"});
    }

    void clearWritesAnEmptyPageAndEdits()
    {
        FEditor->Clear();
        // The old document is closed and cleared before the empty page is written, and editing is
        // switched on at the end. SetHTML below sends only the write and leaves the mode alone.
        QCOMPARE(WorkCalls(), (QStringList{"IHTMLDocument2.close()", "IHTMLDocument2.clear()",
                                           "IHTMLDocument2.write([\"<HTML><BODY></BODY></HTML>\"])",
                                           "IHTMLDocument2.designMode=\"On\""}));
        FEngine->ClearCalls();
        FEditor->SetHTML(QStringLiteral("<b>x</b>"));
        QCOMPARE(WorkCalls(), QStringList{"IHTMLDocument2.write([\"<b>x</b>\"])"});
    }

    void charSetIsTheLastAssignedValue()
    {
        FEditor->SetCharSet(QStringLiteral("iso-8859-1"));
        QCOMPARE(WorkCalls(), QStringList{"IHTMLDocument2.charset=\"iso-8859-1\""});
        // The engine is given another charset, so reading from it would show. Both ways of reading
        // return the assigned value without any engine call.
        FEngine->CharsetValue = QStringLiteral("utf-8");
        FEngine->ClearCalls();
        QCOMPARE(FEditor->CharSet(), QStringLiteral("iso-8859-1"));
        QCOMPARE(FEditor->property("CharSet").toString(), QStringLiteral("iso-8859-1"));
        QVERIFY(FEngine->Calls.isEmpty());
        // A rejected value is still the one the property reads.
        FEngine->FailOn = QStringLiteral("IHTMLDocument2.charset=");
        QVERIFY_THROWS_EXCEPTION(EOleException, FEditor->SetCharSet(QStringLiteral("bogus")));
        // The value is stored although the engine refused it, so after a failed assignment
        // CharSet() and the document may differ.
        QCOMPARE(FEditor->CharSet(), QStringLiteral("bogus"));
    }

    void failedSaveKeepsTheOldFile_data()
    {
        // An empty failOn stands for the row without a document.
        QTest::addColumn<QString>("failOn");
        QTest::addColumn<QByteArray>("saveBytes");
        QTest::addRow("engine fails before writing") << "IPersistStreamInit.Save" << QByteArray("<html>new</html>");
        QTest::addRow("no document") << "" << QByteArray();
    }

    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, failOn);
        const QString FileName = TempDir() + QStringLiteral("/kept.html");
        QVERIFY(WriteFile(FileName, "old content"));
        FEngine->FailOn = failOn;
        FEngine->HasDocument = !failOn.isEmpty();
        // Without a document SaveToFile returns quietly. With a failing engine the exception
        // reaches the caller. In both cases the existing file has to survive.
        if (failOn.isEmpty())
            FEditor->SaveToFile(FileName);
        else
            QVERIFY_THROWS_EXCEPTION(EOleException, FEditor->SaveToFile(FileName));
        QCOMPARE(ReadFile(FileName), QByteArray("old content"));
        // The old file is the only one in the folder, so a failed save leaves nothing else behind.
        QCOMPARE(QDir(TempDir()).entryList(QDir::Files), QStringList{"kept.html"});
    }

    void saveToFileReplacesTheFile()
    {
        const QString FileName = TempDir() + QStringLiteral("/replaced.html");
        // The old text is longer than the new one, so a save that did not discard it would leave a
        // tail behind.
        QVERIFY(WriteFile(FileName, "old content that is longer than the new one"));
        FEngine->SaveBytes = "<html>new</html>";
        FEditor->SaveToFile(FileName);
        QCOMPARE(ReadFile(FileName), QByteArray("<html>new</html>"));
    }

    void unwritablePathRaisesAClearError_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("needsNonRoot");
        QTest::addRow("missing folder") << TempDir() + "/missing/doc.html" << false;
        QTest::addRow("read-only file system") << "/proc/zo-editor-test.html" << false;
        // An existing file that even the super-user, who runs the tests in CI, cannot replace.
        QTest::addRow("existing file on a read-only file system") << "/proc/version" << false;
        // Replacing a file by renaming needs write access only to its folder, so this row makes
        // sure that the file's own read-only mode is respected.
        QTest::addRow("read-only file") << TempDir() + "/readonly.html" << true;
    }

    void unwritablePathRaisesAClearError()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, needsNonRoot);
        if (needsNonRoot) {
            // The super-user is not bound by file permissions, so the expected error would not
            // occur.
            if (geteuid() == 0)
                QSKIP("root may write read-only files");
            QVERIFY(WriteFile(fileName, "old content"));
            QFile::setPermissions(fileName, QFile::ReadOwner);
        }
        // Read beforehand so that the comparison at the end also works for files this case did not
        // create.
        const QByteArray Before = ReadFile(fileName);
        try {
            FEditor->SaveToFile(fileName);
            QFAIL("SaveToFile should have raised");
        } catch (const EFCreateError &Error) {
            // The message has to name the file, so that the user can tell which save failed.
            QVERIFY2(Error.Message().contains(QFileInfo(fileName).fileName()), qPrintable(Error.Message()));
            QVERIFY(Error.Message().startsWith(QLatin1String("Cannot create file")));
        }
        // The target is checked before the engine is asked for content, so a bad path costs no
        // partial save.
        QVERIFY(FEngine->CallsTo(QStringLiteral("IPersistStreamInit.Save")).isEmpty());
        QCOMPARE(ReadFile(fileName), Before);
    }

    void interruptedWriteKeepsTheOldFile_data()
    {
        // The two sizes reach different failure points, and the old file must survive both.
        QTest::addColumn<int>("saveSize");
        // A small document sits in the file's buffer until the end; a large one fails on its way.
        QTest::addRow("fails when the file is completed") << 100;
        QTest::addRow("fails while the engine writes") << 200000;
    }

    void interruptedWriteKeepsTheOldFile()
    {
        QFETCH(int, saveSize);
        const QString FileName = TempDir() + QStringLiteral("/interrupted.html");
        // Has to happen before the limit is lowered, and its 11 bytes would fit below it anyway.
        QVERIFY(WriteFile(FileName, "old content"));
        FEngine->SaveBytes = QByteArray(saveSize, 'x');
        // The process may write no file beyond 16 bytes: the save runs out of room midway.
        rlimit Saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &Saved), 0);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error that the editor can report. It is ignored before
        // the limit drops.
        const auto OldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit Small = Saved;
        // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the
        // soft one again afterwards.
        Small.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &Small), 0);
        // The outcome is kept in a flag and not checked on the spot, because a failing QVERIFY
        // returns at once and would leave the process with the tiny limit.
        bool Raised = false;
        try {
            FEditor->SaveToFile(FileName);
        } catch (const EWriteError &) {
            Raised = true;
        }
        // Restored before any check, so that test output and later cases can write files again.
        // The signal handler follows once the limit no longer applies.
        setrlimit(RLIMIT_FSIZE, &Saved);
        signal(SIGXFSZ, OldHandler);
        QVERIFY(Raised);
        QCOMPARE(ReadFile(FileName), QByteArray("old content"));
        // No temporary file is left behind.
        QCOMPARE(QDir(TempDir()).entryList({QStringLiteral("interrupted*")}, QDir::Files | QDir::Hidden),
                 QStringList{"interrupted.html"});
    }
};

// Each of the two test sources defines its own main function this way, so they have to be built as
// separate programs.
QTEST_MAIN(TestZoHTMLEditorCalls)
#include "tst_zohtmleditor_calls.moc"

// The edit commander against the recording fake: exact command names, flags and values, the
// insertion texts, selection tests, scrolling, colours and the focus that follows each command.
#include "FakeEngine.h"
#include "TestSupport.h"

#include "htmledit/EditCommander.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace TestSupport;

namespace {

// Runs the edit commander against an engine that records calls instead of carrying them out, and
// compares the recorded lines as text. For every test init() makes a browser and a commander on
// its document and then empties the record, so what is found afterwards was caused by the test.
// Tests steer the fake through its public fields, such as the selection type, and call a command
// before they read the record. Some compare the whole record, which also rules out additional
// calls, and others only the calls to one method.
struct TCommandCase
{
    // Becomes the name of the data row, so it has to be distinct to be of use when a case fails.
    const char *Name;
    std::function<void(TEditCommander &)> Run;
    // The argument list of execCommand exactly as the fake prints it: command name, user interface
    // flag and value.
    const char *Expected;
};

const QList<TCommandCase> &CommandCases()
{
    // Static, so the references taken by the tests stay valid. Colours are passed on as plain
    // numbers: 0x00123456 is printed as 1193046. A font name is put in quotes, even an empty one.
    // Font sizes 1 to 7 pass unchanged, and 0, 8 and -1, which lie outside, all become 3.
    static const QList<TCommandCase> Cases = {
        {"Bold", [](TEditCommander &C) { C.Bold(); }, R"("Bold", true, true)"},
        {"CreateLink", [](TEditCommander &C) { C.CreateLink(); }, R"("CreateLink", true, true)"},
        {"InDent", [](TEditCommander &C) { C.InDent(); }, R"("Indent", true, true)"},
        {"InsertHorizontalRule", [](TEditCommander &C) { C.InsertHorizontalRule(); }, R"("InsertHorizontalRule", true, true)"},
        {"InsertOrderedList", [](TEditCommander &C) { C.InsertOrderedList(); }, R"("InsertOrderedList", true, true)"},
        {"InsertUnOrderedList", [](TEditCommander &C) { C.InsertUnOrderedList(); }, R"("InsertUnOrderedList", true, true)"},
        {"Italic", [](TEditCommander &C) { C.Italic(); }, R"("Italic", true, true)"},
        {"JustifyCenter", [](TEditCommander &C) { C.JustifyCenter(); }, R"("JustifyCenter", true, true)"},
        {"JustifyFull", [](TEditCommander &C) { C.JustifyFull(); }, R"("JustifyFull", true, true)"},
        {"JustifyLeft", [](TEditCommander &C) { C.JustifyLeft(); }, R"("JustifyLeft", true, true)"},
        {"JustifyRight", [](TEditCommander &C) { C.JustifyRight(); }, R"("JustifyRight", true, true)"},
        {"OutDent", [](TEditCommander &C) { C.OutDent(); }, R"("Outdent", true, true)"},
        {"RemoveFormat", [](TEditCommander &C) { C.RemoveFormat(); }, R"("Removeformat", true, true)"},
        {"StrikeThrough", [](TEditCommander &C) { C.StrikeThrough(); }, R"("Strikethrough", true, true)"},
        {"SubScript", [](TEditCommander &C) { C.SubScript(); }, R"("Subscript", true, true)"},
        {"SuperScript", [](TEditCommander &C) { C.SuperScript(); }, R"("Superscript", true, true)"},
        {"UnderLine", [](TEditCommander &C) { C.UnderLine(); }, R"("Underline", true, true)"},
        {"Format", [](TEditCommander &C) { C.Format(QStringLiteral("SomethingElse")); }, R"("SomethingElse", true, true)"},
        {"BackColor", [](TEditCommander &C) { C.BackColor(0x00123456); }, R"("BackColor", true, 1193046)"},
        {"ForeColor", [](TEditCommander &C) { C.ForeColor(0x000000FF); }, R"("ForeColor", true, 255)"},
        {"FontName", [](TEditCommander &C) { C.FontName(QStringLiteral("Arial")); }, R"("FontName", true, "\"Arial\"")"},
        {"FontName empty", [](TEditCommander &C) { C.FontName(QString()); }, R"("FontName", true, "\"\"")"},
        {"FontSize 0", [](TEditCommander &C) { C.FontSize(0); }, R"("FontSize", true, 3)"},
        {"FontSize 8", [](TEditCommander &C) { C.FontSize(8); }, R"("FontSize", true, 3)"},
        {"FontSize -1", [](TEditCommander &C) { C.FontSize(-1); }, R"("FontSize", true, 3)"},
        {"FontSize 1", [](TEditCommander &C) { C.FontSize(1); }, R"("FontSize", true, 1)"},
        {"FontSize 7", [](TEditCommander &C) { C.FontSize(7); }, R"("FontSize", true, 7)"},
    };
    return Cases;
}

// Compared character by character with what is pasted, so the doubled blanks in it matter.
const QString TableStart = QStringLiteral("<TABLE border=1  style=\"border-collapse: collapse;border-color: black\"  >");

// The picture dialog is a protected command; a descendant can reach it.
class TPictureCommander : public TEditCommander
{
public:
    using TEditCommander::TEditCommander;
    using TEditCommander::InsertImage;
};

} // namespace

class TestEditCommander : public QObject
{
    Q_OBJECT

private:
    // The commander works on this browser's document, so the browser is created first and released
    // last.
    std::unique_ptr<TWebBrowser> FBrowser;
    std::unique_ptr<TPictureCommander> FCommander;
    TFakeEngine *Engine() { return TFakeEngine::Last(); }
    // Only the pasteHTML calls, for tests that do not care which range or selection calls surround
    // them.
    QStringList Pasted() { return Engine()->CallsTo(QStringLiteral("IHTMLTxtRange.pasteHTML")); }
    // Builds the expected line through the fake's own ToString(), so quotes inside the HTML are
    // written the same way on both sides of a comparison.
    static QString PasteLine(const QString &AHTML)
    {
        TFakeCall Call{QStringLiteral("IHTMLTxtRange.pasteHTML"), {AHTML}};
        return Call.ToString();
    }
    // True only if focusing the window was the very last call, so the user can go on typing after
    // the command.
    bool EndsWithFocus() { return Engine()->CallLines().endsWith(QStringLiteral("IHTMLWindow2.focus()")); }

private slots:
    void initTestCase() { TFakeEngine::Install(); }
    void cleanupTestCase() { TFakeEngine::Uninstall(); }
    void init()
    {
        FBrowser = std::make_unique<TWebBrowser>();
        // The commander is given just the document's interface; it has to reach the window and
        // selection from there.
        FCommander = std::make_unique<TPictureCommander>(Supports<IHTMLDocument2>(FBrowser->Document()));
        // Creating the browser and asking for its document may be recorded too, and would upset
        // the tests that compare the whole record.
        Engine()->ClearCalls();
    }
    void cleanup()
    {
        FCommander.reset();
        FBrowser.reset();
    }

    void commands_data()
    {
        QTest::addColumn<int>("Index");
        // The rows carry only an index into the static list, which avoids making a struct with a
        // std::function into a test data type.
        for (int Index = 0; Index < CommandCases().size(); ++Index)
            QTest::addRow("%s", CommandCases().at(Index).Name) << Index;
    }
    void commands()
    {
        QFETCH(int, Index);
        const TCommandCase &Case = CommandCases().at(Index);
        Case.Run(*FCommander);
        // The whole record is compared: a formatting command is one execCommand followed by the
        // two calls that focus the window, and nothing else, not even a look at the selection.
        QCOMPARE(Engine()->CallLines(), QStringList({
            QStringLiteral("IHTMLDocument2.execCommand(%1)").arg(QLatin1String(Case.Expected)),
            QStringLiteral("IHTMLDocument2.parentWindow()"),
            QStringLiteral("IHTMLWindow2.focus()")}));
    }

    void pictureDialogCommand()
    {
        // The overload without a file name, which sends the command to the engine; the one with a
        // name copies and pastes a picture.
        FCommander->InsertImage();
        QCOMPARE(Engine()->CallsTo(QStringLiteral("IHTMLDocument2.execCommand")),
                 QStringList(QStringLiteral(R"(IHTMLDocument2.execCommand("InsertImage", true, true))")));
        QVERIFY(EndsWithFocus());
    }

    void colourWithoutArgument_data()
    {
        QTest::addColumn<bool>("HasHandler");
        QTest::addColumn<int>("HandlerColor"); // -1: the handler leaves the colour alone
        QTest::addColumn<int>("Expected");
        QTest::addRow("handler chooses") << true << 0x00FF8000 << 0x00FF8000;
        // A handler that does not touch its argument must end up with DefaultColor, so the
        // variable has to hold that before the handler is called.
        QTest::addRow("handler leaves it") << true << -1 << int(TEditCommander::DefaultColor);
        QTest::addRow("no handler") << false << 0 << int(TEditCommander::DefaultColor);
    }
    void colourWithoutArgument()
    {
        QFETCH(bool, HasHandler);
        QFETCH(int, HandlerColor);
        QFETCH(int, Expected);
        // Stays null when no handler runs, which the last check uses for the row without one.
        QObject *Sender = nullptr;
        if (HasHandler)
            FCommander->SetOnColorDialog([&](QObject *ASender, TColor &vColor) {
                Sender = ASender;
                if (HandlerColor >= 0)
                    vColor = HandlerColor;
            });
        // Each call asks the handler anew, so both commands have to carry the colour it chose.
        FCommander->BackColor();
        FCommander->ForeColor();
        QCOMPARE(Engine()->CallsTo(QStringLiteral("IHTMLDocument2.execCommand")), QStringList({
            QStringLiteral(R"(IHTMLDocument2.execCommand("BackColor", true, %1))").arg(Expected),
            QStringLiteral(R"(IHTMLDocument2.execCommand("ForeColor", true, %1))").arg(Expected)}));
        // The handler gets the commander as sender, not the browser or a null pointer.
        QCOMPARE(Sender, HasHandler ? static_cast<QObject *>(FCommander.get()) : nullptr);
    }

    void insertTable_data()
    {
        QTest::addColumn<int>("Col");
        QTest::addColumn<int>("Row");
        QTest::addColumn<QString>("Expected");
        // Columns come before rows in the arguments: 2 and 1 give a single row with two cells,
        // each filled with a non-breaking space.
        QTest::addRow("2x1") << 2 << 1 << TableStart + QStringLiteral("<TR><TD>&nbsp;</TD><TD>&nbsp;</TD></TR></TABLE>");
        QTest::addRow("3x0") << 3 << 0 << TableStart + QStringLiteral("</TABLE>");
        // Without columns the rows are still written, but empty. Without rows the table has only
        // its start and end tags, and negative numbers act like 0.
        QTest::addRow("0x2") << 0 << 2 << TableStart + QStringLiteral("<TR></TR><TR></TR></TABLE>");
        QTest::addRow("-1x-1") << -1 << -1 << TableStart + QStringLiteral("</TABLE>");
    }
    void insertTable()
    {
        QFETCH(int, Col);
        QFETCH(int, Row);
        QFETCH(QString, Expected);
        FCommander->InsertTable(Col, Row);
        QCOMPARE(Pasted(), QStringList(PasteLine(Expected)));
        QVERIFY(EndsWithFocus());
    }

    void insertionClearsAnySelectionFirst_data()
    {
        QTest::addColumn<QString>("SelectionType");
        QTest::addColumn<bool>("Clears");
        QTest::addRow("None") << QStringLiteral("None") << false;
        // The type is compared without regard to case: NONE also means that nothing is selected,
        // so nothing is cleared.
        QTest::addRow("NONE") << QStringLiteral("NONE") << false;
        QTest::addRow("Text") << QStringLiteral("Text") << true;
        QTest::addRow("Control") << QStringLiteral("Control") << true;
    }
    void insertionClearsAnySelectionFirst()
    {
        QFETCH(QString, SelectionType);
        QFETCH(bool, Clears);
        Engine()->SelectionType = SelectionType;
        QCOMPARE(FCommander->IsSelected(), Clears);
        // IsSelected() has itself queried the engine, so the record is emptied again before the
        // insertion.
        Engine()->ClearCalls();
        FCommander->InsertLineBreak();
        const QStringList Lines = Engine()->CallLines();
        QCOMPARE(Lines.contains(QStringLiteral("IHTMLSelectionObject.clear()")), Clears);
        const int Paste = Lines.indexOf(PasteLine(QStringLiteral("<BR>")));
        // The range pasted into has to be created after the selection was cleared, or the text
        // would go into a range from before. If nothing was pasted, Paste is -1 and the check
        // fails too.
        QVERIFY(Paste > Lines.lastIndexOf(QStringLiteral("IHTMLSelectionObject.createRange()")));
        // The window is focused twice after a line break.
        QCOMPARE(Lines.mid(Paste + 1).count(QStringLiteral("IHTMLWindow2.focus()")), 2);
    }

    void tableSelection()
    {
        QVERIFY(!FCommander->IsTableSelected());
        QVERIFY(!FCommander->SelectedTable);
        // Lower case on purpose: both the selection type and the tag name have to match whatever
        // their case.
        Engine()->SelectionType = QStringLiteral("control");
        Engine()->ControlTag = QStringLiteral("table");
        QVERIFY(FCommander->IsTableSelected());
        const IHTMLElementPtr Table = FCommander->SelectedTable;
        QVERIFY(Table);
        Engine()->ControlTag = QStringLiteral("IMG");
        QVERIFY(!FCommander->IsTableSelected());
        // A failed test leaves the last table found in SelectedTable. Code that uses it therefore
        // has to go by the result of IsTableSelected(), since a pointer that is set does not mean
        // a table is selected now.
        QCOMPARE(FCommander->SelectedTable, Table);
        Engine()->SelectionType = QStringLiteral("Text");
        QVERIFY(!FCommander->IsTableSelected());
        QCOMPARE(FCommander->SelectedTable, Table);
        // Selection tests leave the focus alone.
        QVERIFY(Engine()->CallsTo(QStringLiteral("IHTMLWindow2.focus")).isEmpty());
    }

    void scrolling()
    {
        // An unusual height, so the distance in scrollBy can only have come from the document's
        // scroll height.
        Engine()->ScrollHeightValue = 1234;
        FCommander->ScrollToBottom();
        FCommander->ScrollToTop();
        QCOMPARE(Engine()->CallsTo(QStringLiteral("IHTMLWindow2.scrollBy")), QStringList(QStringLiteral("IHTMLWindow2.scrollBy(0, 1234)")));
        QCOMPARE(Engine()->CallsTo(QStringLiteral("IHTMLWindow2.scrollTo")), QStringList(QStringLiteral("IHTMLWindow2.scrollTo(0, 0)")));
        QVERIFY(EndsWithFocus());

        // Without a document both calls have to return quietly; an exception would fail the test.
        TEditCommander Detached(nullptr);
        Detached.ScrollToBottom();
        Detached.ScrollToTop();
    }

    void missingBodyIsAnError()
    {
        // Unlike a missing document, a document without a body is reported as an exception when
        // its height is needed.
        Engine()->HasBody = false;
        QVERIFY_THROWS_EXCEPTION(EOleException, FCommander->ScrollToBottom());
    }

    void insertImage_data()
    {
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<bool>("FolderWithSeparator");
        QTest::addRow("plain") << QStringLiteral("plain.png") << true;
        // The commander has to add the missing separator itself, or the copy would land beside the
        // folder under a joined name.
        QTest::addRow("folder without separator") << QStringLiteral("nosep.png") << false;
        QTest::addRow("quote, angle brackets, ampersand, blanks")
            << QStringLiteral("a \"b\" <c> & 'd'.png") << true;
    }
    void insertImage()
    {
        QFETCH(QString, FileName);
        QFETCH(bool, FolderWithSeparator);
        // The first five characters of the row name, such as plain, folde or quote, give each row
        // a source folder of its own.
        const QString Source = TempDir() + QStringLiteral("/src-") + QString::fromLatin1(QTest::currentDataTag()).left(5);
        QVERIFY(QDir().mkpath(Source));
        const QString Folder = TempDir() + QStringLiteral("/pictures");
        QVERIFY(QDir().mkpath(Folder));
        QVERIFY(QImage(4, 3, QImage::Format_RGB32).save(Source + QLatin1Char('/') + FileName, "PNG"));
        FCommander->SetImageFolder(FolderWithSeparator ? Folder + QLatin1Char('/') : Folder);

        FCommander->InsertImage(Source + QLatin1Char('/') + FileName);
        const QString Copy = Folder + QLatin1Char('/') + FileName;
        QVERIFY(QFile::exists(Copy));
        // The URL is percent-encoded first and HTML-escaped after that. Blanks, quotes and angle
        // brackets are gone after the first step; the ampersand survives it and is turned into an
        // entity by the second.
        const QString URL = QUrl::fromLocalFile(Copy).toString(QUrl::FullyEncoded);
        QCOMPARE(Pasted(), QStringList(PasteLine(QStringLiteral("<img src=\"%1\" >").arg(URL.toHtmlEscaped()))));
        // Takes the HTML from the recorded argument and not from the printed line, whose own
        // quotes would spoil the counting below.
        const QString Tag = Engine()->Calls.at(Engine()->CallLines().indexOf(Pasted().first())).Args.first().toString();
        // Nothing in the path ends the attribute or the tag.
        QCOMPARE(Tag.count(QLatin1Char('"')), 2);
        QCOMPARE(Tag.count(QLatin1Char('<')), 1);
        QCOMPARE(Tag.count(QLatin1Char('>')), 1);
        QVERIFY(EndsWithFocus());
    }

    void insertImageWithoutFileOrFolder_data()
    {
        QTest::addColumn<bool>("FileExists");
        QTest::addColumn<bool>("FolderExists");
        QTest::addRow("missing file") << false << true;
        QTest::addRow("missing folder") << true << false;
    }
    void insertImageWithoutFileOrFolder()
    {
        QFETCH(bool, FileExists);
        QFETCH(bool, FolderExists);
        const QString Picture = TempDir() + (FileExists ? QStringLiteral("/there.png") : QStringLiteral("/not-there.png"));
        if (FileExists)
            QVERIFY(QImage(2, 2, QImage::Format_RGB32).save(Picture, "PNG"));
        // The folder that does not exist is only named, never created, so the copy has no place to
        // go.
        FCommander->SetImageFolder(FolderExists ? TempDir() + QStringLiteral("/") : TempDir() + QStringLiteral("/no-folder/"));
        FCommander->InsertImage(Picture);
        QVERIFY(Pasted().isEmpty());
        // When the picture cannot be copied only the focus calls remain. No selection is cleared,
        // so a failed insertion costs the user no text.
        QCOMPARE(Engine()->CallLines(), QStringList({QStringLiteral("IHTMLDocument2.parentWindow()"), QStringLiteral("IHTMLWindow2.focus()")}));
    }

    void pictureAlreadyInTheFolderSurvives()
    {
        const QString Picture = TempDir() + QStringLiteral("/inplace.png");
        QVERIFY(QImage(2, 2, QImage::Format_RGB32).save(Picture, "PNG"));
        // Source and target are the same file here. Removing or truncating the target before
        // copying would destroy the picture, which the size taken now would show.
        const qint64 Size = QFileInfo(Picture).size();
        FCommander->SetImageFolder(TempDir() + QLatin1Char('/'));
        FCommander->InsertImage(Picture);
        QCOMPARE(QFileInfo(Picture).size(), Size);
        // The copy is not needed in this case, but the image tag still has to be inserted once.
        QCOMPARE(Pasted().size(), 1);
    }
};

QTEST_MAIN(TestEditCommander)
#include "tst_editcommander.moc"

// TZoHTMLEditor against the real engine: what users see when they click bound buttons, insert
// and paste content, and load, read and save documents.
#include "EditorWindowTest.h"
#include "ModalAnswer.h"
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/EngineErrors.h"
#include "engine/WebBrowser.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

using namespace TestSupport;

namespace {

// The image travels inside the markup as a data URI, so the row that uses it needs neither a file
// nor a network connection.
const char Picture[] = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

} // namespace

// The cases work through FEditor, FWindow and Browser() from the base class. They act on the
// control as a user would and then read the result out of the page with a script, so a check does
// not rest on the control's own account alone.
class TestZoHTMLEditor : public TEditorWindowTest
{
    Q_OBJECT

private:
    // Gives access to designMode, which the cases compare directly because it shows whether the
    // page is being edited.
    IHTMLDocument2Ptr Doc() const { return Supports<IHTMLDocument2>(Browser()->Document()); }
    // Binds a new visible button to a command. The window is its parent and deletes it unless a
    // case does so first, and it has to be shown in the layout for a simulated mouse click to land
    // on it. The caption comes from the name table, indexed by the command's number.
    QToolButton *AddButton(TZoHTMLEditorCommand ACommand)
    {
        auto *Button = new QToolButton(FWindow.get());
        Button->setText(HTMLEditorCommands.at(int(ACommand)));
        FWindow->layout()->addWidget(Button);
        Button->show();
        FEditor->ConnectClickableControlToCommand(ACommand, Button);
        return Button;
    }
    void Click(QWidget *AButton) { QTest::mouseClick(AButton, Qt::LeftButton); }
    // The selector ends up inside a single-quoted script string, so it may contain double quotes,
    // as in table[border="1"], but no single quote.
    int Count(const QString &ASelector)
    {
        return Evaluate(Browser(), QStringLiteral("document.querySelectorAll('%1').length").arg(ASelector)).toInt();
    }
    QByteArray Saved()
    {
        QBuffer Stream;
        Stream.open(QIODevice::ReadWrite);
        FEditor->SaveToStream(&Stream);
        return Stream.data();
    }

private slots:
    void boldButtonTogglesTheSelection()
    {
        FEditor->Edit(QStringLiteral("<p>hello world</p>"), true);
        QToolButton *Bold = AddButton(TZoHTMLEditorCommand::hecBold);
        QVERIFY(SelectText(Browser(), QStringLiteral("hello")));
        Click(Bold);
        QTRY_VERIFY(BodyHTML(Browser()).contains(QLatin1String("<b>hello</b>")));
        // Waiting for the flag matters for the second click: Bold sends the opposite of the flag
        // as its value, so a click before the refresh would ask for bold again instead of removing
        // it.
        QTRY_VERIFY(FEditor->IsBold());
        Click(Bold);
        QTRY_VERIFY(!BodyHTML(Browser()).contains(QLatin1String("<b>")));
        QVERIFY(CapturedErrors().isEmpty());
    }

    void reboundAndDestroyedButtons()
    {
        FEditor->Edit(QStringLiteral("<p>hello world</p>"), true);
        QToolButton *First = AddButton(TZoHTMLEditorCommand::hecBold);
        QToolButton *Italic = AddButton(TZoHTMLEditorCommand::hecItalic);
        QToolButton *Second = AddButton(TZoHTMLEditorCommand::hecBold);
        QVERIFY(SelectText(Browser(), QStringLiteral("hello")));
        Click(First);
        // The third AddButton call moved hecBold to Second, so clicking First must leave the page
        // without a b element.
        QCOMPARE(Count(QStringLiteral("b")), 0);
        Click(Second);
        QTRY_COMPARE(Count(QStringLiteral("b")), 1);
        // The button is deleted while still bound. The Italic click that follows has to search the
        // bindings without meeting the dead object.
        delete Second;
        QVERIFY(SelectText(Browser(), QStringLiteral("world")));
        Click(Italic);
        QTRY_VERIFY(BodyHTML(Browser()).contains(QLatin1String("<i>world</i>")));
        // Still one b element: the word made bold earlier keeps it, and the italic click added
        // none.
        QCOMPARE(Count(QStringLiteral("b")), 1);
    }

    void tableButtonInsertsATwoByTwoGrid()
    {
        FEditor->Edit(QStringLiteral("<p>before</p>"), true);
        // The table goes in at the caret, so the caret needs a known place before the button is
        // clicked.
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("before")));
        Click(AddButton(TZoHTMLEditorCommand::hecInsertTable));
        QTRY_COMPARE(Count(QStringLiteral("table[border=\"1\"] tr")), 2);
        // Two rows and four cells together give the 2 x 2 shape. The count also gives the next
        // check its force, because every() is true for an empty list.
        QCOMPARE(Count(QStringLiteral("table td")), 4);
        // The doubled backslash leaves the escape for the script to resolve, so each cell is
        // compared with one non-breaking space.
        QCOMPARE(Evaluate(Browser(), QStringLiteral(
                     "Array.from(document.querySelectorAll('td')).every(c => c.textContent === '\\u00a0')")).toBool(), true);
        QVERIFY(BodyHTML(Browser()).contains(QLatin1String("before")));
    }

    void insertHTMLAtTheSelection_data()
    {
        // The select column holds a kind and a target parted by a colon. In "text:hello" the kind
        // picks the helper that makes the selection, and "hello" is what that helper looks for.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("expected");
        QTest::addRow("text selection") << "<p>hello world</p>" << "text:hello" << "<p><i>new</i> world</p>";
        QTest::addRow("picture") << QStringLiteral("<p>a<img src=\"%1\">b</p>").arg(QLatin1String(Picture)) << "node:img"
                                 << "<p>a<i>new</i>b</p>";
        QTest::addRow("caret") << "<p>hello world</p>" << "caret:hello" << "<p>hello<i>new</i> world</p>";
    }

    void insertHTMLAtTheSelection()
    {
        QFETCH(QString, body);
        QFETCH(QString, select);
        QFETCH(QString, expected);
        FEditor->Edit(body, true);
        // Takes everything after the first colon, so "node:img" yields "img".
        const QString Target = select.section(QLatin1Char(':'), 1);
        if (select.startsWith(QLatin1String("text")))
            QVERIFY(SelectText(Browser(), Target));
        else if (select.startsWith(QLatin1String("node")))
            QVERIFY(SelectNode(Browser(), Target));
        else
            QVERIFY(PlaceCaretAfter(Browser(), Target));
        // A caret does not count as a selection, while selected text and a selected picture do.
        // InsertHTML depends on that difference when it decides whether to remove something first.
        QCOMPARE(FEditor->IsSelected(), !select.startsWith(QLatin1String("caret")));
        FEditor->InsertHTML(QStringLiteral("<i>new</i>"));
        // The engine keeps a space next to inserted content as a non-breaking one.
        QCOMPARE(BodyHTML(Browser()).replace(QLatin1String("&nbsp;"), QLatin1String(" ")), expected);
    }

    void pasteAsNoStyleInterpretsMarkup()
    {
        FEditor->Edit(QStringLiteral("<p>start</p>"), true);
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("start")));
        // The text mixes a real tag with a line break, a bare ampersand, a lone less-than sign and
        // a written-out entity. Only the tag may act as markup; the rest has to read the same on
        // the page as it does here.
        QGuiApplication::clipboard()->setText(QStringLiteral(" <b>bold</b>\nsame line Tom & Jerry x<y &lt;"));
        FEditor->PasteAsNoStyle();
        const QString Body = BodyHTML(Browser());
        QVERIFY2(Body.contains(QLatin1String("<b>bold</b>")), qPrintable(Body));
        QVERIFY(!Body.contains(QLatin1String("&lt;b&gt;")));
        // Text that is no markup arrives as typed.
        QVERIFY2(FEditor->Text().contains(QLatin1String("same line Tom & Jerry x<y &lt;")), qPrintable(FEditor->Text()));
        // The line break in the clipboard text starts no new paragraph, and the next check shows
        // that it becomes no br element either.
        QCOMPARE(Count(QStringLiteral("p")), 1);
        QCOMPARE(Count(QStringLiteral("br")), 0);
    }

    void insertRowShowsEveryCell()
    {
        FEditor->Edit(QStringLiteral("<p>x</p>"), true);
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("x")));
        FEditor->InsertTable(2, 2);
        QStringList Messages;
        // Has to be arranged before InsertRow, because a modal box holds up the call until
        // something closes it.
        AnswerMessageBoxes(4, Messages);
        FEditor->InsertRow();
        const QString Space(QChar(0x00A0));
        // A message is the cell's text followed by its index within the row. The index starts
        // again at 0 in the second row, which gives 0, 1, 0, 1 for the 2 x 2 table.
        QCOMPARE(Messages, (QStringList{Space + "0", Space + "1", Space + "0", Space + "1"}));
    }

    void colourDialogReachesTheSelection_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("accept");
        QTest::addRow("text colour") << int(TZoHTMLEditorCommand::hecForegroundColor) << true;
        QTest::addRow("background colour") << int(TZoHTMLEditorCommand::hecBackGroundColor) << true;
        QTest::addRow("cancelled") << int(TZoHTMLEditorCommand::hecForegroundColor) << false;
    }

    void colourDialogReachesTheSelection()
    {
        QFETCH(int, command);
        QFETCH(bool, accept);
        FEditor->Edit(QStringLiteral("<p>hello world</p>"), true);
        QToolButton *Button = AddButton(TZoHTMLEditorCommand(command));
        QVERIFY(SelectText(Browser(), QStringLiteral("hello")));
        const QString Before = BodyHTML(Browser());
        // The answer is prepared first, since the click does not return until the modal dialog is
        // closed.
        AnswerModal<QColorDialog>([&](QColorDialog *Dialog) {
            Dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            accept ? Dialog->accept() : Dialog->reject();
        });
        Click(Button);
        const QString After = BodyHTML(Browser());
        if (!accept) {
            // Cancelling must leave the markup exactly as it was, not merely free of the new
            // colour.
            QCOMPARE(After, Before);
            return;
        }
        // Either spelling of the colour is accepted: hex 12, 34 and 56 are decimal 18, 52 and 86.
        QVERIFY2(After.contains(QLatin1String("#123456")) || After.contains(QLatin1String("rgb(18, 52, 86)")),
                 qPrintable(After));
        QVERIFY(CapturedErrors().isEmpty());
    }

    void flagsFollowTheSelection_data()
    {
        // caretAfter is the text just before the caret, so "stro" puts the caret inside "strong".
        // flags lists the expected states in the order of the table in the test body.
        QTest::addColumn<QString>("caretAfter");
        QTest::addColumn<QString>("flags");
        QTest::addRow("bold") << "stro" << "bold left";
        QTest::addRow("numbered list") << "ite" << "numbered left";
        QTest::addRow("bulleted list") << "bull" << "bulleted left";
        QTest::addRow("centred") << "mid" << "center";
        QTest::addRow("right") << "rig" << "right";
    }

    void flagsFollowTheSelection()
    {
        QFETCH(QString, caretAfter);
        QFETCH(QString, flags);
        FEditor->Edit(QStringLiteral("<p>plain <b>strong</b></p><ol><li>item</li></ol><ul><li>bullet</li></ul>"
                                     "<p style=\"text-align:center\">mid</p><p style=\"text-align:right\">right</p>"), true);
        int Fired = 0;
        FEditor->OnCommandChange = [&](QObject *) { ++Fired; };
        QVERIFY(PlaceCaretAfter(Browser(), caretAfter));
        // Joins the names of all set flags into one string, so a single comparison catches a
        // missing flag as well as a surplus one.
        const auto Flags = [this] {
            QStringList Set;
            const std::pair<bool, const char *> States[] = {
                {FEditor->IsBold(), "bold"}, {FEditor->IsItalic(), "italic"}, {FEditor->IsUnderLine(), "underline"},
                {FEditor->IsNumberedList(), "numbered"}, {FEditor->IsBulletedList(), "bulleted"},
                {FEditor->IsAlignLeft(), "left"}, {FEditor->IsAlignCenter(), "center"}, {FEditor->IsAlignRight(), "right"}};
            for (const auto &State : States)
                if (State.first)
                    Set << QLatin1String(State.second);
            return Set.join(QLatin1Char(' '));
        };
        QTRY_COMPARE(Flags(), flags);
        // Only asks for at least one event, because the number of state changes the engine reports
        // for one caret move is not fixed.
        QVERIFY(Fired > 0);
    }

    void streamsAreUsedFromTheirFirstByte()
    {
        QBuffer In;
        In.setData("<html><body><p>streamed</p></body></html>");
        In.open(QIODevice::ReadOnly);
        // With the position at the end, a load that started from the current position would read
        // nothing.
        In.seek(In.size());
        FEditor->LoadFromStream(&In);
        QCOMPARE(BodyHTML(Browser()), QStringLiteral("<p>streamed</p>"));
        QCOMPARE(Doc()->designMode(), QStringLiteral("Off"));

        QBuffer Out;
        Out.open(QIODevice::ReadWrite);
        // Leaves four bytes in the buffer and the position behind them. Saving must go back to the
        // start and overwrite them instead of appending.
        Out.write("JUNK");
        FEditor->SaveToStream(&Out);
        QVERIFY(!Out.data().startsWith("JUNK"));
        QVERIFY(Out.data().contains("<p>streamed</p>"));
    }

    void htmlTextIsASnapshotOfTheBody()
    {
        FEditor->Edit(QStringLiteral("<p>one</p>\n<p>two</p>"), false);
        // HTML() includes the body element itself, whereas BodyHTML returns only what is inside
        // it.
        QCOMPARE(FEditor->HTML(), QStringLiteral("<body><p>one</p>\n<p>two</p></body>"));
        // Line breaks are removed before comparing, so the check does not depend on how the engine
        // separates paragraphs.
        QCOMPARE(FEditor->property("Text").toString().remove(QLatin1Char('\n')), QStringLiteral("onetwo"));
        TStrings *Lines = FEditor->HTMLText();
        QCOMPARE(Lines->ToStringList(), (QStringList{"<p>one</p>", "<p>two</p>"}));
        Lines->SetStrings(0, QStringLiteral("<p>changed</p>"));
        QVERIFY(!BodyHTML(Browser()).contains(QLatin1String("changed")));
        // The call hands out the same list again and refills it from the page. Callers must
        // therefore not keep edits in it: the changed first line is back to the page's text in the
        // next check.
        QCOMPARE(FEditor->HTMLText(), Lines);
        QCOMPARE(Lines->Strings(0), QStringLiteral("<p>one</p>"));

        TStringList Replacement;
        Replacement.SetText(QStringLiteral("<p>three</p>\n<p>four</p>"));
        FEditor->setProperty("HTMLText", QVariant::fromValue(&Replacement));
        // The list ends every line with a line break, the last one included, so the body gains one
        // at its end.
        QCOMPARE(BodyHTML(Browser()), QStringLiteral("<p>three</p>\n<p>four</p>\n"));
        QCOMPARE(Doc()->designMode(), QStringLiteral("Off"));
    }

    void editWithAutoEditAndClear()
    {
        FEditor->Edit(QStringLiteral("<p>text</p>"), true);
        QCOMPARE(Doc()->designMode(), QStringLiteral("On"));
        FEditor->Save();
        // Save ends editing and does no more: the body is unchanged, and the check of the folder
        // shows that no file was written.
        QCOMPARE(Doc()->designMode(), QStringLiteral("Off"));
        QCOMPARE(BodyHTML(Browser()), QStringLiteral("<p>text</p>"));
        QCOMPARE(QDir(TempDir()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);

        FEditor->Clear();
        QCOMPARE(BodyHTML(Browser()), QString());
        // Clear switches design mode on by itself, although Save had just switched it off.
        QCOMPARE(Doc()->designMode(), QStringLiteral("On"));
    }

    void lineHeightAppliesToTheBody()
    {
        FEditor->LineHeight(1.5);
        QCOMPARE(Evaluate(Browser(), QStringLiteral("document.body.style.lineHeight")).toString(), QStringLiteral("1.5"));
    }

    void charSetSurvivesLoadsAndReachesTheFile()
    {
        QVERIFY(FEditor->CharSet().isEmpty());
        FEditor->Edit(QStringLiteral("<p>caf\u00e9</p>"), false);
        FEditor->SetCharSet(QStringLiteral("iso-8859-1"));
        const QString FileName = TempDir() + QStringLiteral("/latin1.html");
        FEditor->SaveToFile(FileName);
        QFile File(FileName);
        QVERIFY(File.open(QIODevice::ReadOnly));
        const QByteArray Bytes = File.readAll();
        // In iso-8859-1 the accented letter is the single byte E9; UTF-8 would store it as the two
        // bytes C3 A9.
        QVERIFY2(Bytes.contains("caf\xE9"), Bytes.constData());
        QVERIFY(Bytes.contains("iso-8859-1"));
        File.close();

        FEditor->Edit(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><p>x</p></body></html>"), false);
        // The charset declared by the newly loaded page does not replace the one assigned before.
        QCOMPARE(FEditor->CharSet(), QStringLiteral("iso-8859-1"));

        // The saved file loads back with its text intact.
        FEditor->LoadFromFile(FileName);
        QCOMPARE(BodyHTML(Browser()), QStringLiteral("<p>caf\u00e9</p>"));
    }

    // FileName follows every load from and save to a file, once each; a failed save and a name
    // that is no file leave it, a document from a text or Clear has none.
    void fileNameFollowsFileLoadsAndSaves()
    {
        QSignalSpy Changes(FEditor, &TZoHTMLEditor::fileNameChanged);
        const QString Saved = TempDir() + QStringLiteral("/named.html");
        FEditor->Edit(QStringLiteral("<p>named</p>"), false);
        QVERIFY(FEditor->FileName().isEmpty());
        FEditor->SaveToFile(Saved);
        QCOMPARE(FEditor->FileName(), Saved);
        QVERIFY_THROWS_EXCEPTION(EFCreateError, FEditor->SaveToFile(TempDir() + QStringLiteral("/missing/dir/x.html")));
        QCOMPARE(FEditor->FileName(), Saved);
        FEditor->LoadFromFile(TempDir() + QStringLiteral("/no such file.html"));
        QCOMPARE(FEditor->FileName(), Saved);
        FEditor->Edit(QStringLiteral("<p>text</p>"), false);
        QVERIFY(FEditor->FileName().isEmpty());
        FEditor->LoadFromFile(Saved);
        QCOMPARE(FEditor->FileName(), Saved);
        FEditor->Clear();
        QVERIFY(FEditor->FileName().isEmpty());
        // The four changes are the successful save, the Edit that empties the name, the load and
        // Clear. The first Edit finds the name already empty, and the failed save and the missing
        // file leave it alone, so none of these emits. Index 2 is therefore the load.
        QCOMPARE(Changes.size(), 4);
        QCOMPARE(Changes.at(2).at(0).toString(), Saved);
    }
};

// QTEST_MAIN supplies the program's main function. The moc include after it is needed because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestZoHTMLEditor)
#include "tst_zohtmleditor.moc"

// The agent's own inline formatting (bold .. superscript, colours, fonts, sizes, remove format)
// against the engine's commands: the same look, text, states and selection afterwards.
#include "FormatFixture.h"
#include "TestSupport.h"

#include "engine/EngineRuntime.h"
#include "engine/WebBrowser.h"

#include <QBuffer>
#include <QTest>

using namespace TestSupport;
using TOutcome = TFormatOutcome;

namespace {
// Spelled as the command names execCommand and queryCommandState take, because the fixture gets
// this list to build the States that the engine's run and the agent's own run are compared by.
const QStringList TrackedStates{QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline"),
                                QStringLiteral("StrikeThrough"), QStringLiteral("Subscript"),
                                QStringLiteral("Superscript")};

// A small document and the stretch of it to select (from the start of From to the end of the
// first To after it; "*" is the whole body). OtherLines: its text carries decoration lines that
// the engine drops when it adds or removes another line.
struct TDocument
{
    const char *Name;
    QByteArray Body;
    // Both are matched as plain text, so a stretch may start or end in the middle of a word and
    // cross element borders: "hree" to "fi" in "one <b>two three four</b> five" starts inside the
    // bold and ends outside it. To stays empty when From is "*".
    QString From, To;
    // Set it for a document whose selected text already has an underline or a strike. Only the
    // Underline and StrikeThrough rows of sameAsTheEngine are left out then; the other commands
    // still run on the document.
    bool OtherLines = false;
};

// The list is built once, on the first call, and the reference stays valid until the program ends.
// statesSameAsTheEngine relies on this: its rows carry only an index into the list.
const QList<TDocument> &Documents()
{
    // Name becomes part of the row's tag in the test output, so keep it unique. A new entry here
    // joins both the command rows and the state rows without further changes.
    static const QList<TDocument> List{
        {"mixed bold", "<p>plain <b>bold</b> plain <i>it</i> end</p>", QStringLiteral("*"), {}},
        {"partial in bold", "<p>one <b>two three four</b> five</p>", QStringLiteral("hree"), QStringLiteral("fi")},
        {"all bold", "<p><b>one two</b> <strong>three</strong></p>", QStringLiteral("*"), {}},
        {"inside one bold", "<p><b>one two three</b></p>", QStringLiteral("two"), QStringLiteral("two")},
        {"nested lists",
         "<ul><li>first <u>under</u></li><li>second<ol><li>inner <s>struck</s></li><li>deep</li></ol></li></ul><p>after</p>",
         QStringLiteral("irst"), QStringLiteral("dee"), true},
        {"table", "<table border=\"1\"><tr><td>a1 <i>it</i></td><td>b1</td></tr><tr><td>a2</td><td><b>b2</b></td></tr></table>",
         QStringLiteral("a1"), QStringLiteral("b2")},
        {"link", "<p>go <a href=\"https://example.invalid/\">to the link</a> now</p>", QStringLiteral("go"),
         QStringLiteral("the")},
        {"whole link", "<p>go <a href=\"https://example.invalid/\">link text</a> now</p>", QStringLiteral("*"), {}},
        {"code and small", "<p>run <code>make all</code> then <small>small</small> <big>big</big> end</p>",
         QStringLiteral("*"), {}},
        {"coloured", "<p>red <font color=\"#ff0000\">red text <span style=\"color: blue\">blue</span></font> tail</p>",
         QStringLiteral("ed t"), QStringLiteral("ta")},
        {"headings", "<h1>Big title</h1><p>text <b>bold</b></p><h2>Second</h2>", QStringLiteral("title"),
         QStringLiteral("Sec")},
        {"heading only", "<h2>Whole heading</h2>", QStringLiteral("*"), {}},
        {"line breaks", "<p>line one<br>line <i>two</i><br>line three</p>", QStringLiteral("one"), QStringLiteral("thr")},
        {"raised and lowered", "<p>H<sub>2</sub>O and x<sup>2</sup> plus <sub>low text</sub></p>", QStringLiteral("*"), {}},
        {"partial lowered", "<p>a <sub>lowered words</sub> b</p>", QStringLiteral("words"), QStringLiteral("b")},
        {"styled spans",
         "<p><span style=\"font-weight: bold; color: green\">green bold</span> and <span style=\"font-style: italic; "
         "text-decoration: underline\">styled</span> <span style=\"font-family: monospace; font-size: 20px\">mono</span></p>",
         QStringLiteral("bold"), QStringLiteral("mono"), true},
        {"highlighted", "<p>one <span style=\"background-color: yellow\">marked</span> two</p>", QStringLiteral("*"), {}},
        // Only hidden text lies in the raised span before the selection: the span counts as wholly selected.
        {"hidden start of a raised span", "<p>one <sup><span style=\"display: none\">gone</span>two</sup> three</p>",
         QStringLiteral("two"), QStringLiteral("thr")},
    };
    return List;
}
}

// Most cases do the same thing twice on the same document, once with threshold -1, where the
// engine formats, and once with 0, where the agent's own code does, and then compare the outcomes.
// What is compared is the rendered signature, not the markup, since different elements can give
// the same look. Cases where the two differ on purpose check the own result against fixed
// expectations instead.
class TestInlineFormat : public QObject
{
    Q_OBJECT

private:
    // Shared by all cases, so the document, selection and threshold of one case are still there
    // when the next one starts. Each case therefore has to load its own document before it selects
    // or runs anything.
    TFormatFixture FFixture{{TrackedStates, false}};

    IHTMLDocument2Ptr Doc() { return FFixture.Doc(); }
    void Load(const QByteArray &ABody, int AThreshold) { FFixture.Load(ABody, AThreshold); }
    bool Select(const QString &AFrom, const QString &ATo) { return FFixture.Select(AFrom, ATo); }
    // The decoration lines of the run of ASignature that holds AWord.
    static QString LinesOf(const QString &ASignature, const QString &AWord)
    {
        // A signature has one line per run: fields parted by spaces, then " | " and the text. The
        // text part is searched for AWord and the third field is returned, so a line of the form
        // "x y underline ... | under" gives "underline" for "under". The first matching run wins,
        // so AWord should occur in one run only.
        for (const QString &Line : ASignature.split(QLatin1Char('\n')))
            if (Line.section(QLatin1String(" | "), 1).contains(AWord))
                return Line.section(QLatin1Char(' '), 2, 2);
        // No expected value looks like this, so a missing word fails the comparison and the
        // failure message names it.
        return QStringLiteral("no run holds ") + AWord;
    }
    QString States() { return FFixture.States(); }
    // Loads, selects and runs ACommand ATimes with AThreshold deciding who formats.
    TOutcome Run(const QByteArray &ABody, const QString &AFrom, const QString &ATo, const QString &ACommand,
                 const QVariant &AValue, int AThreshold, int ATimes = 1)
    {
        // The fixture takes a list of commands to run on one loaded document and selection. With
        // ATimes 2 the list is Bold, Bold, so the second command meets the result of the first and
        // not a fresh document.
        QStringList Commands;
        for (int Time = 0; Time < ATimes; ++Time)
            Commands << ACommand;
        return FFixture.Run(ABody, AFrom, ATo, Commands, AValue, AThreshold);
    }

private slots:
    // One browser for every case: each case loads its own document (no keys are typed).
    void initTestCase() { QVERIFY(FFixture.Open()); }
    void cleanupTestCase() { FFixture.Close(); }

    void sameAsTheEngine_data()
    {
        // The column order must match the order in which the rows are streamed at the end, and the
        // names must match the QFETCH calls in sameAsTheEngine.
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<QString>("From");
        QTest::addColumn<QString>("To");
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QVariant>("Value");
        QTest::addColumn<int>("Times");

        struct TCommand
        {
            const char *Name;
            QString Command;
            QVariant Value;
            // True adds a second row that runs the command twice. RemoveFormat has it too,
            // although it switches nothing back on: its second run works on text that is already
            // stripped.
            bool Toggles;
        };
        const QList<TCommand> Commands{
            {"bold", QStringLiteral("Bold"), {}, true},
            {"italic", QStringLiteral("Italic"), {}, true},
            {"underline", QStringLiteral("Underline"), {}, true},
            {"strike", QStringLiteral("StrikeThrough"), {}, true},
            {"subscript", QStringLiteral("Subscript"), {}, true},
            {"superscript", QStringLiteral("Superscript"), {}, true},
            {"forecolor", QStringLiteral("ForeColor"), QVariant(0x0080FF), false},
            {"backcolor", QStringLiteral("BackColor"), QVariant(0x00FFFF), false},
            {"fontname", QStringLiteral("FontName"), QVariant(QStringLiteral("Courier New")), false},
            {"fontsize", QStringLiteral("FontSize"), QVariant(5), false},
            {"removeformat", QStringLiteral("RemoveFormat"), {}, true},
        };
        // Seven commands give two rows and four give one, so a document adds 18 rows. One with
        // OtherLines loses both rows of Underline and of StrikeThrough and adds 14.
        for (const TDocument &Document : Documents())
            for (const TCommand &Command : Commands) {
                // The engine drops one decoration line when it adds or removes the other: those
                // cases are checked against the sound result in decorationLinesKeepEachOther.
                const bool Lines = Command.Command == QLatin1String("Underline")
                                   || Command.Command == QLatin1String("StrikeThrough");
                if (Lines && Document.OtherLines)
                    continue;
                // Toggles are run twice as well: the second run takes the formatting away again.
                for (int Times : {1, 2})
                    if (Times == 1 || Command.Toggles)
                    QTest::addRow("%s, %s x%d", Document.Name, Command.Name, Times)
                        << Document.Body << Document.From << Document.To << Command.Command << Command.Value << Times;
            }
    }
    void sameAsTheEngine()
    {
        QFETCH(QByteArray, Body);
        QFETCH(QString, From);
        QFETCH(QString, To);
        QFETCH(QString, Command);
        QFETCH(QVariant, Value);
        QFETCH(int, Times);
        // Both runs get the same arguments except the threshold, so any difference in the outcome
        // comes from who did the formatting.
        const TOutcome Engine = Run(Body, From, To, Command, Value, -1, Times);
        const TOutcome Own = Run(Body, From, To, Command, Value, 0, Times);
        // The markup is printed only as a help in finding the cause and is never compared. This
        // has to come before the comparisons, because the first QCOMPARE that fails leaves the
        // method.
        if (Engine.Signature != Own.Signature || Engine.States != Own.States || Engine.Selected != Own.Selected)
            qWarning().noquote() << "\nengine:" << Engine.Html << "\nown:   " << Own.Html;
        // Text goes first because the signature contains the text as well: lost or doubled
        // characters are then reported as such and not as a difference in look.
        QCOMPARE(Own.Text, Engine.Text);
        QCOMPARE(Own.Signature, Engine.Signature);
        QCOMPARE(Own.States, Engine.States);
        QCOMPARE(Own.Selected, Engine.Selected);
    }

    // The states of a selection before any command (mixed formatting, partial selections).
    void statesSameAsTheEngine_data()
    {
        QTest::addColumn<int>("Index");
        for (int Index = 0; Index < Documents().size(); ++Index)
            QTest::addRow("%s", Documents().at(Index).Name) << Index;
    }
    void statesSameAsTheEngine()
    {
        QFETCH(int, Index);
        const TDocument &Document = Documents().at(Index);
        Load(Document.Body, -1);
        QVERIFY(Select(Document.From, Document.To));
        // The engine's answer has to be read before the threshold changes. The document is not
        // loaded again in between, so both answers are about the same document and the same
        // selection.
        const QString Engine = States();
        SetFormatThreshold(FFixture.Browser(), 0);
        QCOMPARE(States(), Engine);
    }

    // Values in the other forms callers pass: relative and out-of-range sizes, colour names, an
    // unknown colour (nothing changes), quoted and listed font names.
    void valueFormsSameAsTheEngine_data()
    {
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QVariant>("Value");
        // Every value goes in as a string, so "size 9" passes the text "9", whereas the fontsize
        // row of sameAsTheEngine passes the number 5.
        const auto Row = [](const char *AName, const char *ACommand, const QString &AValue) {
            QTest::addRow("%s", AName) << QString::fromLatin1(ACommand) << QVariant(AValue);
        };
        Row("size +2", "FontSize", QStringLiteral("+2"));
        Row("size -1", "FontSize", QStringLiteral("-1"));
        Row("size 0", "FontSize", QStringLiteral("0"));
        Row("size 9", "FontSize", QStringLiteral("9"));
        Row("colour name", "ForeColor", QStringLiteral("green"));
        Row("unknown colour", "ForeColor", QStringLiteral("nosuchcolour"));
        Row("background rgb", "BackColor", QStringLiteral("rgb(0, 255, 0)"));
        Row("quoted font", "FontName", QStringLiteral("\"Arial\""));
        Row("font list", "FontName", QStringLiteral("Arial, sans-serif"));
    }
    void valueFormsSameAsTheEngine()
    {
        QFETCH(QString, Command);
        QFETCH(QVariant, Value);
        // The middle word already has a size, a colour and a font, and the last one a background,
        // so each command meets both text without the property and text where it must replace an
        // existing value.
        const QByteArray Body = "<p>one <font size=\"2\" color=\"#0000ff\" face=\"serif\">two</font> "
                                "<span style=\"background-color: red\">three</span></p>";
        const TOutcome Engine = Run(Body, QStringLiteral("*"), {}, Command, Value, -1);
        const TOutcome Own = Run(Body, QStringLiteral("*"), {}, Command, Value, 0);
        QCOMPARE(Own.Signature, Engine.Signature);
        QCOMPARE(Own.Selected, Engine.Selected);
    }

    // Where the engine drops a decoration line while adding or removing another, both lines are
    // kept apart here.
    void decorationLinesKeepEachOther_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QString>("Word");
        // The expected third field of the signature, with several lines joined by "+". The two
        // "over" rows add their lines in opposite order yet expect the same
        // "line-through+underline", so the order of the names does not tell which line came first.
        QTest::addColumn<QString>("Lines");
        QTest::addRow("strike over underline") << QByteArray("<p>a <u>under</u> b</p>") << QStringLiteral("StrikeThrough")
                                               << QStringLiteral("under") << QStringLiteral("line-through+underline");
        QTest::addRow("underline over strike") << QByteArray("<p>a <s>struck</s> b</p>") << QStringLiteral("Underline")
                                               << QStringLiteral("struck") << QStringLiteral("line-through+underline");
        // All the text is underlined, so the command takes the underline off; only "both" is
        // struck as well and must keep that line.
        QTest::addRow("underline off keeps strike") << QByteArray("<p><u>a <s>both</s> b</u></p>") << QStringLiteral("Underline")
                                                    << QStringLiteral("both") << QStringLiteral("line-through");
        // Here the strike comes from the outer element and also from the span's own style. Both
        // have to go, while the underline named in the same style declaration stays.
        QTest::addRow("strike off keeps a styled underline")
            << QByteArray("<p><strike>a <span style=\"text-decoration: underline line-through\">both</span> b</strike></p>")
            << QStringLiteral("StrikeThrough") << QStringLiteral("both") << QStringLiteral("underline");
    }
    void decorationLinesKeepEachOther()
    {
        QFETCH(QByteArray, Body);
        QFETCH(QString, Command);
        QFETCH(QString, Word);
        QFETCH(QString, Lines);
        const TOutcome Own = Run(Body, QStringLiteral("*"), {}, Command, {}, 0);
        QCOMPARE(LinesOf(Own.Signature, Word), Lines);
        // Only the text is compared with the engine's run, since the lines are exactly where the
        // two differ.
        QCOMPARE(Own.Text, Run(Body, QStringLiteral("*"), {}, Command, {}, -1).Text);
    }

    // With the whole body of a table selected the engine reports Bold off although every text
    // is bold, so a second Bold does not take it away; here the state follows the text.
    void wholeTableTogglesBack()
    {
        const QByteArray Table = "<table border=\"1\"><tr><td>a1 <i>it</i></td><td>b1</td></tr>"
                                 "<tr><td>a2</td><td><b>b2</b></td></tr></table>";
        Load(Table, 0);
        QVERIFY(Select(QStringLiteral("*"), {}));
        Doc()->execCommand(QStringLiteral("Bold"), false, {});
        QVERIFY(Doc()->queryCommandState(QStringLiteral("Bold")));
        // Every run must be bold, not just the cell that was bold from the start. An empty
        // signature splits into one empty line, which fails the check, so the loop cannot pass
        // without having seen a run.
        for (const QString &Line : RenderSignature(FFixture.Browser()).split(QLatin1Char('\n')))
            QVERIFY2(Line.startsWith(QLatin1String("bold ")), qPrintable(Line));
        Doc()->execCommand(QStringLiteral("Bold"), false, {});
        QVERIFY(!Doc()->queryCommandState(QStringLiteral("Bold")));
        // Searching the whole signature is enough because no cell text contains "bold". The bold
        // that "b2" had in the source must be gone too, not only what the first command added.
        QVERIFY(!RenderSignature(FFixture.Browser()).contains(QLatin1String("bold ")));
        // The engine's RemoveFormat leaves the table's italic and bold in place.
        Load(Table, 0);
        QVERIFY(Select(QStringLiteral("*"), {}));
        Doc()->execCommand(QStringLiteral("RemoveFormat"), false, {});
        // Kept in a variable so that a failure can print the signature that was checked.
        const QString Signature = RenderSignature(FFixture.Browser());
        QVERIFY2(!Signature.contains(QLatin1String("bold ")) && !Signature.contains(QLatin1String("italic")),
                 qPrintable(Signature));
    }

    // One Undo takes the whole command back to the exact document before it; Redo does it again.
    void undoRevertsTheWholeCommand_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QVariant>("Value");
        // The selection used below, "itle" to "thr", starts inside the heading, crosses into the
        // paragraph and ends within the bold "two three". A command thus has to split elements in
        // two blocks, and a single Undo has to join them again.
        const QByteArray Mixed = "<h1>Title <i>it</i></h1><p>one <b>two three</b> <span style=\"color: red\">four</span> "
                                 "x<sub>2</sub></p><ul><li>item <u>under</u> <font face=\"serif\" size=\"2\">end</font></li></ul>";
        // Here the same selection runs over the whole nest of elements around "one two" and ends
        // in the plain text after it.
        const QByteArray AllOn = "<h1>Title</h1><p><b><i><u><strike><sup>one <span>two</span></sup></strike></u></i></b> three</p>";
        for (const char *Command : {"Bold", "Italic", "Underline", "StrikeThrough", "Subscript", "Superscript", "RemoveFormat"}) {
            QTest::addRow("%s", Command) << Mixed << QString::fromLatin1(Command) << QVariant();
            QTest::addRow("%s off", Command) << AllOn << QString::fromLatin1(Command) << QVariant();
        }
        QTest::addRow("ForeColor") << Mixed << QStringLiteral("ForeColor") << QVariant(0x00FF00);
        QTest::addRow("BackColor") << Mixed << QStringLiteral("BackColor") << QVariant(0x00FFFF);
        QTest::addRow("FontName") << Mixed << QStringLiteral("FontName") << QVariant(QStringLiteral("Courier New"));
        QTest::addRow("FontSize") << Mixed << QStringLiteral("FontSize") << QVariant(6);
    }
    void undoRevertsTheWholeCommand()
    {
        QFETCH(QByteArray, Body);
        QFETCH(QString, Command);
        QFETCH(QVariant, Value);
        Load(Body, 0);
        // Taken after loading and not from Body, because the engine may write the markup back in
        // another form than the source.
        const QString Before = BodyHTML(FFixture.Browser());
        QVERIFY(Select(QStringLiteral("itle"), QStringLiteral("thr")));
        Doc()->execCommand(Command, false, Value);
        const QString After = BodyHTML(FFixture.Browser());
        // Without this check a command that did nothing would make the comparisons after it
        // meaningless.
        QVERIFY(After != Before);
        Doc()->execCommand(QStringLiteral("Undo"), false, {});
        // Compares the markup and not the look, so leftover empty elements or split text wrapped
        // in extra tags fail here even though they would render the same.
        QCOMPARE(BodyHTML(FFixture.Browser()), Before);
        Doc()->execCommand(QStringLiteral("Redo"), false, {});
        QCOMPARE(BodyHTML(FFixture.Browser()), After);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it; without that the test does not link.
QTEST_MAIN(TestInlineFormat)
#include "tst_inlineformat.moc"

// The agent's own block formatting (lists, indent, outdent, justification) against the engine's
// commands: the same look, text, states and selection afterwards; one undo step; sound results
// where the engine's own command moves formatting onto text that did not have it.
#include "FormatFixture.h"
#include "TestSupport.h"

#include "engine/WebBrowser.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace TestSupport;
using TOutcome = TFormatOutcome;

namespace {
const QStringList TrackedStates{QStringLiteral("JustifyLeft"), QStringLiteral("JustifyCenter"),
                                QStringLiteral("JustifyRight"), QStringLiteral("JustifyFull"),
                                QStringLiteral("InsertOrderedList"), QStringLiteral("InsertUnorderedList")};
// Over how many characters the agent formats by itself unless a test sets otherwise.
constexpr int DefaultThreshold = 2000;
const QStringList Commands{QStringLiteral("InsertOrderedList"), QStringLiteral("InsertUnorderedList"),
                           QStringLiteral("Indent"), QStringLiteral("Outdent"), QStringLiteral("JustifyLeft"),
                           QStringLiteral("JustifyCenter"), QStringLiteral("JustifyRight"), QStringLiteral("JustifyFull")};
const QByteArray Quote = "<blockquote style=\"margin: 0 0 0 40px; border: none; padding: 0px;\">";
// Sections as a generated manual nests them: a preface with its title page, contents and a list,
// a chapter whose section holds a paragraph and lines of inline content.
const QByteArray Sections =
    "<div class=\"preface\"><div class=\"titlepage\"><div><div><h1 class=\"title\">Preface</h1></div></div></div>"
    "<div class=\"toc\"><p>contents</p></div><p>intro</p><p>target reader</p><p>install</p>"
    "<div class=\"itemizedlist\"><ul class=\"itemizedlist\"><li class=\"listitem\"><p>item one</p></li>"
    "<li class=\"listitem\"><p>item two</p></li></ul></div></div>"
    "<div class=\"chapter\"><div class=\"section\"><p>sec one</p>run <b>two</b><br>run three</div></div>";
// Places in Sections: the caret after From where To is empty (before To where From is), else
// the selection from From to To; whether it spans sections.
struct TSectionPlace
{
    const char *Name;
    QString From, To;
    bool Spans;
};
const QList<TSectionPlace> SectionPlaces{
    {"caret in a paragraph", QStringLiteral("target"), {}, false},
    {"caret at a paragraph's start", {}, QStringLiteral("target"), false},
    {"caret in a heading", QStringLiteral("Pref"), {}, false},
    {"caret in an item", QStringLiteral("item o"), {}, false},
    {"caret in a line of a section", QStringLiteral("run th"), {}, false},
    {"paragraphs of one section", QStringLiteral("intro"), QStringLiteral("install"), false},
    {"from the contents into the preface", QStringLiteral("contents"), QStringLiteral("intro"), true},
    {"from one section into the next", QStringLiteral("install"), QStringLiteral("sec"), true},
    {"from a list into the next section", QStringLiteral("item two"), QStringLiteral("run"), true},
};
}

// A seeded document of sections nested up to three deep, holding paragraphs with inline
// formatting, headings, lists (items of text or of paragraphs), lines ended by breaks and
// indented paragraphs; the same seed always gives the same document.
QByteArray NestedSections(quint32 ASeed)
{
    QRandomGenerator Random(ASeed);
    int Counter = 0;
    const auto Words = [&] {
        static const char *const List[] = {"alpha", "bravo", "delta", "echo", "golf", "kilo", "lima", "oscar", "papa", "romeo"};
        QByteArray Text;
        for (int Index = 0, Count = 1 + Random.bounded(3); Index < Count; ++Index)
            Text += (Index ? " " : "") + QByteArray(List[Random.bounded(10)]) + QByteArray::number(++Counter);
        return Text;
    };
    const auto Inline = [&] {
        switch (Random.bounded(5)) {
        case 0: return Words() + " <b>" + Words() + "</b>";
        case 1: return "<i>" + Words() + "</i> " + Words();
        case 2: return Words() + " <a href=\"x\">" + Words() + "</a>";
        default: return Words();
        }
    };
    std::function<QByteArray(int)> Section = [&](int ADepth) {
        static const char *const Tags[] = {"div", "section", "article"};
        const QByteArray Tag = Tags[Random.bounded(3)];
        QByteArray Html = "<" + Tag + " class=\"s" + QByteArray::number(ADepth) + "\">";
        for (int Index = 0, Count = 1 + Random.bounded(4); Index < Count; ++Index) {
            switch (Random.bounded(ADepth < 3 ? 8 : 6)) {
            case 0: Html += "<h2>" + Words() + "</h2>"; break;
            case 1: Html += "<ul><li>" + Inline() + "</li><li><p>" + Inline() + "</p></li></ul>"; break;
            case 2: Html += Inline() + "<br>" + Inline(); break;
            case 3: Html += Quote + "<p>" + Inline() + "</p><p>" + Inline() + "</p></blockquote>"; break;
            case 6: case 7: Html += Section(ADepth + 1); break;
            default: Html += "<p>" + Inline() + "</p>"; break;
            }
        }
        return Html + "</" + Tag + ">";
    };
    QByteArray Body;
    for (int Index = 0, Count = 1 + Random.bounded(3); Index < Count; ++Index)
        Body += Index > 0 && Random.bounded(4) == 0 ? "<p>" + Inline() + "</p>" : Section(1);
    return Body;
}

class TestBlockFormat : public QObject
{
    Q_OBJECT

private:
    TFormatFixture FFixture{{TrackedStates, true}};

    IHTMLDocument2Ptr Doc() { return FFixture.Doc(); }
    TWebBrowser *Browser() { return FFixture.Browser(); }
    void Load(const QByteArray &ABody, int AThreshold) { FFixture.Load(ABody, AThreshold); }
    bool Select(const QString &AFrom, const QString &ATo) { return FFixture.Select(AFrom, ATo); }
    QString States() { return FFixture.States(); }
    TOutcome Outcome() { return FFixture.Outcome(); }
    TOutcome Run(const QByteArray &ABody, const QString &AFrom, const QString &ATo, const QStringList &ACommands,
                 int AThreshold)
    {
        return FFixture.Run(ABody, AFrom, ATo, ACommands, QVariant(), AThreshold);
    }
    // The caret after AFrom, or before ATo when AFrom is empty, or the selection between them.
    bool SelectInSections(const QString &AFrom, const QString &ATo)
    {
        if (ATo.isEmpty())
            return PlaceCaretAfter(Browser(), AFrom);
        if (AFrom.isEmpty())
            return Evaluate(Browser(), QStringLiteral("(function () { const s = getSelection(); const r = document.createRange();"
                                                      " const w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
                                                      " for (let t = w.nextNode(); t; t = w.nextNode()) if (t.data.startsWith(%1)) {"
                                                      " r.setStart(t, 0); s.removeAllRanges(); s.addRange(r); return true; }"
                                                      " return false; })()").arg(QLatin1Char('"') + ATo + QLatin1Char('"')))
                .toBool();
        return Select(AFrom, ATo);
    }
    void Compare(const TOutcome &AOwn, const TOutcome &AEngine)
    {
        if (qEnvironmentVariableIsSet("ZO_SHOW") || AOwn.Signature != AEngine.Signature)
            qWarning().noquote() << "\nengine:" << AEngine.Html << "\nown:   " << AOwn.Html;
        QCOMPARE(AOwn.Text, AEngine.Text);
        QCOMPARE(AOwn.Signature, AEngine.Signature);
        QCOMPARE(AOwn.States, AEngine.States);
        QCOMPARE(AOwn.Selected, AEngine.Selected);
    }

private slots:
    void initTestCase() { QVERIFY(FFixture.Open()); }
    void cleanupTestCase() { FFixture.Close(); }

    void sameAsTheEngine_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<QString>("From");
        QTest::addColumn<QString>("To");
        QTest::addColumn<QStringList>("Run");

        struct TDocument
        {
            const char *Name;
            QByteArray Body;
            QString From, To;
        };
        const QList<TDocument> Documents{
            {"paragraphs", "<p>one <b>bold</b></p><p>two</p><p>three</p>", QStringLiteral("ne"), QStringLiteral("tw")},
            {"lines with breaks", "plain one<br>plain <i>two</i><br>plain three", QStringLiteral("one"), QStringLiteral("two")},
            {"run before a block", "<b>x</b>text run<div>block</div>after", QStringLiteral("text"), QStringLiteral("block")},
            {"headings", "<h1>head</h1><h2>sub</h2>", QStringLiteral("*"), {}},
            {"whole ordered list", "<ol><li>a1</li><li>a2 <u>under</u></li><li>a3</li></ol>", QStringLiteral("*"), {}},
            {"middle item", "<ol><li>a1</li><li>a2</li><li>a3</li></ol>", QStringLiteral("a2"), QStringLiteral("a2")},
            {"bulleted list", "<ul><li>a1</li><li>a2</li></ul><p>after</p>", QStringLiteral("a1"), QStringLiteral("a2")},
            {"list then paragraph", "<ul><li>a1</li><li>a2</li></ul><p>p1</p>", QStringLiteral("*"), {}},
            {"nested lists", "<ol><li>a1<ul><li>b1</li><li>b2</li></ul></li><li>a2</li></ol>", QStringLiteral("b1"),
             QStringLiteral("b2")},
            {"deep item", "<ul><li>a1</li><ul><li>b1</li></ul><li>a2</li></ul>", QStringLiteral("b1"), QStringLiteral("b1")},
            {"table", "<table border=\"1\"><tr><td>c1 <i>it</i></td><td><p>c2</p></td></tr><tr><td>c3</td><td>c4</td></tr></table>",
             QStringLiteral("c1"), QStringLiteral("c4")},
            {"link", "<p>x <a href=\"https://example.invalid/\">the link</a> y</p><p>more</p>", QStringLiteral("lin"),
             QStringLiteral("mo")},
            {"coloured", "<p><font color=\"#ff0000\">red <span style=\"background-color: yellow\">marked</span></font></p>",
             QStringLiteral("*"), {}},
            {"indented", Quote + "<p>q1</p><p>q2</p></blockquote><p>q3</p>", QStringLiteral("q2"), QStringLiteral("q3")},
            {"aligned", "<p style=\"text-align: right;\">r1</p><p style=\"text-align: right;\">r2</p>", QStringLiteral("*"), {}},
            {"partial words", "<p>alpha beta</p><p>gamma delta</p>", QStringLiteral("ta"), QStringLiteral("ga")},
            {"block inside an inline element", "<div><span>one<p>two</p>three</span></div><p>four</p>",
             QStringLiteral("one"), QStringLiteral("tw")},
            {"item holding a paragraph", "<ul><li>a1</li><li><p>b2</p></li><li>c3</li></ul>", QStringLiteral("a1"),
             QStringLiteral("b")},
            {"uneditable part inside a paragraph",
             "<p>one <b>two<span contenteditable=\"false\">locked</span> three</b></p><p>four</p>", QStringLiteral("one"),
             QStringLiteral("tw")},
        };
        // Where the engine's result is unsound; soundWhereTheEngineIsNot covers these.
        const QStringList Unsound{QStringLiteral("headings, InsertOrderedList"), QStringLiteral("headings, InsertUnorderedList"),
                                  QStringLiteral("indented, InsertOrderedList"), QStringLiteral("indented, InsertUnorderedList"),
                                  QStringLiteral("list then paragraph, InsertUnorderedList")};
        for (const TDocument &Document : Documents)
            for (const QString &Command : Commands)
                if (!Unsound.contains(QLatin1String(Document.Name) + QStringLiteral(", ") + Command))
                    QTest::addRow("%s, %s", Document.Name, qPrintable(Command))
                    << Document.Body << Document.From << Document.To << QStringList{Command};
        // Running a command again toggles a list back, indents deeper, undoes an indent.
        const QList<TDocument> Again{Documents[0], Documents[1], Documents[4], Documents[8], Documents[10], Documents[17]};
        for (const TDocument &Document : Again) {
            for (const QString &Command : Commands.mid(0, 3))
                QTest::addRow("%s, %s twice", Document.Name, qPrintable(Command))
                    << Document.Body << Document.From << Document.To << QStringList{Command, Command};
            // After indenting cells the engine's selection stops short of the last cell, whose
            // outdent it then misses; the agent outdents every cell it indented.
            if (qstrcmp(Document.Name, "table") == 0)
                continue;
            QTest::addRow("%s, indent then outdent", Document.Name)
                << Document.Body << Document.From << Document.To << QStringList{QStringLiteral("Indent"), QStringLiteral("Outdent")};
        }
    }
    void sameAsTheEngine()
    {
        QFETCH(QByteArray, Body);
        QFETCH(QString, From);
        QFETCH(QString, To);
        QFETCH(QStringList, Run);
        const TOutcome Engine = this->Run(Body, From, To, Run, -1);
        const TOutcome Own = this->Run(Body, From, To, Run, 0);
        Compare(Own, Engine);
    }

    // An alignment takes the paragraph where the selection ends, even where it ends before that
    // paragraph's first character or in the white space before its block; a list or an indent
    // leaves that paragraph alone.
    void selectionEndingAtAParagraphStart_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<QString>("End");
        const QByteArray Body = "<p>p1 <i>one</i></p>\n<div><p>p2</p>\n<p>p3</p></div>";
        // The selection starts at "p1" and ends where End puts it, before "p2".
        QTest::addRow("at the start of a text") << Body << QStringLiteral("[document.querySelectorAll('p')[1].firstChild, 0]");
        QTest::addRow("in white space between blocks") << Body << QStringLiteral("[document.body.childNodes[1], 1]");
        QTest::addRow("at the start of preformatted text")
            << QByteArray("<p>p1 <i>one</i></p><pre>a1\nb2<br>c3</pre>") << QStringLiteral("[document.querySelector('pre'), 0]");
    }

    // Where text keeps its line ends, an alignment takes the lines the selection holds, not the
    // whole text.
    void alignsLinesOfPreformattedText_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<QString>("From");
        QTest::addColumn<QString>("To");
        const QByteArray Lines = "<p>x1</p><pre>a1\nb2\nc3</pre>";
        QTest::addRow("two lines") << Lines << QStringLiteral("a1") << QStringLiteral("b");
        QTest::addRow("from a paragraph into the first line") << Lines << QStringLiteral("x1") << QStringLiteral("a");
        QTest::addRow("lines inside an inline element")
            << QByteArray("<pre>a1\n<b>b2\nc3</b>\nd4</pre>") << QStringLiteral("b2") << QStringLiteral("b2");
    }
    void alignsLinesOfPreformattedText()
    {
        QFETCH(QByteArray, Body);
        QFETCH(QString, From);
        QFETCH(QString, To);
        for (const QString &Command : Commands.mid(4))
            Compare(Run(Body, From, To, {Command}, 0), Run(Body, From, To, {Command}, -1));
    }
    void selectionEndingAtAParagraphStart()
    {
        QFETCH(QByteArray, Body);
        QFETCH(QString, End);
        for (const QString &Command : Commands) {
            TOutcome Outcomes[2];
            for (const int Threshold : {-1, 0}) {
                Load(Body, Threshold);
                QVERIFY(Evaluate(Browser(), QStringLiteral("(function () { const r = document.createRange(); "
                                                           "r.setStart(document.querySelector('p').firstChild, 0); "
                                                           "r.setEnd(...%1); getSelection().removeAllRanges(); "
                                                           "getSelection().addRange(r); return true; })()")
                                                .arg(End))
                            .toBool());
                Doc()->execCommand(Command, false, {});
                Outcomes[Threshold < 0 ? 0 : 1] = Outcome();
            }
            Compare(Outcomes[1], Outcomes[0]);
        }
    }

    // Where the engine's own command gives text formatting it did not have (a heading's size, a
    // neighbour's alignment or indentation) or turns a list off that it should extend, the agent
    // keeps every paragraph's own look.
    void soundWhereTheEngineIsNot_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<QString>("From");
        QTest::addColumn<QString>("To");
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QString>("Expected");
        const QString All = QStringLiteral("*");
        QTest::addRow("heading and paragraph to a list") << QByteArray("<h1>head</h1><p>para</p>") << All << QString()
            << QStringLiteral("InsertOrderedList") << QStringLiteral("<ol><li><h1>head</h1></li><li>para</li></ol>");
        QTest::addRow("aligned paragraph to a list") << QByteArray("<p style=\"text-align: center;\">cen</p><p>left</p>")
            << All << QString() << QStringLiteral("InsertUnorderedList")
            << QStringLiteral("<ul><li style=\"text-align: center;\">cen</li><li>left</li></ul>");
        QTest::addRow("indented and plain to a list") << (Quote + "<p>q1</p></blockquote><p>q2</p>") << All << QString()
            << QStringLiteral("InsertOrderedList")
            << QString::fromUtf8(Quote + "<ol><li>q1</li></ol></blockquote><ol><li>q2</li></ol>");
        QTest::addRow("list extended by a paragraph") << QByteArray("<ol><li>a1</li><li>a2</li></ol><p>p1</p>") << All
            << QString() << QStringLiteral("InsertOrderedList") << QStringLiteral("<ol><li>a1</li><li>a2</li><li>p1</li></ol>");
        QTest::addRow("nested item out of its list") << QByteArray("<ol><li>a1<ul><li>b1</li></ul></li><li>a2</li></ol>")
            << QStringLiteral("b1") << QStringLiteral("b1") << QStringLiteral("Outdent")
            << QStringLiteral("<ol><li>a1</li><li>b1</li><li>a2</li></ol>");
        // The engine moves the line after the last one.
        QTest::addRow("middle line of preformatted text centred")
            << QByteArray("<pre>a1\nb2\nc3</pre>") << QStringLiteral("b2") << QStringLiteral("b2")
            << QStringLiteral("JustifyCenter") << QStringLiteral("<pre>a1\n<div style=\"text-align: center;\">b2</div>c3</pre>");
        QTest::addRow("preformatted lines indented together") << QByteArray("<pre>pre1\npre2</pre>") << All << QString()
            << QStringLiteral("Indent") << QString::fromUtf8(Quote + "<pre>pre1\npre2</pre></blockquote>");
        // A wholly selected table moves as one block, as with the engine's own command on a small
        // selection: the same structure gives the same shape whatever the selection's size.
        const QByteArray Table = "<table><tbody><tr><td>c1</td><td><p>c2</p></td></tr></tbody></table>";
        QTest::addRow("whole table to a list") << Table << All << QString() << QStringLiteral("InsertUnorderedList")
            << QStringLiteral("<ul><li><table><tbody><tr><td>c1</td><td><p>c2</p></td></tr></tbody></table></li></ul>");
        QTest::addRow("whole table indented") << Table << All << QString() << QStringLiteral("Indent")
            << QString::fromUtf8(Quote + "<table><tbody><tr><td>c1</td><td><p>c2</p></td></tr></tbody></table></blockquote>");
    }
    void soundWhereTheEngineIsNot()
    {
        QFETCH(QByteArray, Body);
        QFETCH(QString, From);
        QFETCH(QString, To);
        QFETCH(QString, Command);
        QFETCH(QString, Expected);
        const TOutcome Own = Run(Body, From, To, {Command}, 0);
        QCOMPARE(Own.Html, Expected);
    }

    // Navigation tables as on generated manual pages: after Indent the selection starts at the
    // first table's first text and ends past it, which still holds the table whole, so Outdent
    // takes back as one block what Indent moved as one.
    void outdentTakesBackIndentedTables()
    {
        const QByteArray Body = "<div><table><tr><th colspan=\"2\">head</th></tr><tr><td><a href=\"x\">prev</a> </td>"
                                "<td>&nbsp;</td></tr></table><hr></div><p>text</p><div><hr><table><tr><td>foot</td></tr></table></div>";
        Load(Body, 0);
        const QString Original = BodyHTML(Browser());
        const TOutcome Own = Run(Body, QStringLiteral("*"), {}, {QStringLiteral("Indent"), QStringLiteral("Outdent")}, 0);
        QCOMPARE(Own.Html, Original);
    }

    // One Undo takes the whole command back, to the very markup; Redo applies it again.
    void oneUndoStep_data()
    {
        QTest::addColumn<QString>("Command");
        for (const QString &Command : Commands)
            QTest::addRow("%s", qPrintable(Command)) << Command;
    }
    void oneUndoStep()
    {
        QFETCH(QString, Command);
        const QByteArray Body = "<p style=\"text-align: center;\">one <b>two</b></p>lines<br>and lines<ol><li>a1</li><li>a2<ul><li>b1</li></ul></li></ol>"
                                + Quote + "<p>q1</p></blockquote><table><tr><td>c1</td></tr></table><p>end</p>";
        Load(Body, 0);
        const QString Original = BodyHTML(Browser());
        QVERIFY(Select(QStringLiteral("two"), QStringLiteral("c1")));
        Doc()->execCommand(Command, false, QVariant());
        const QString Formatted = BodyHTML(Browser());
        QVERIFY(Formatted != Original);
        Doc()->execCommand(QStringLiteral("Undo"), false, QVariant());
        QCOMPARE(BodyHTML(Browser()), Original);
        Doc()->execCommand(QStringLiteral("Redo"), false, QVariant());
        QCOMPARE(BodyHTML(Browser()), Formatted);
    }

    // The states answer as the engine's do, on selections the commands never touched.
    void statesAsTheEngine_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<QString>("From");
        QTest::addColumn<QString>("To");
        const QByteArray Body = "<p style=\"text-align: center;\">c1</p><p style=\"text-align: center;\">c2</p>"
                                "<ol><li>o1</li><li>o2<ul><li>u1</li></ul></li></ol><ul><li>u2</li><li>u3</li></ul>"
                                "<div style=\"text-align: right;\"><p>r1</p><p style=\"text-align: justify;\">j1</p></div>";
        QTest::addRow("centred") << Body << QStringLiteral("c1") << QStringLiteral("c2");
        QTest::addRow("centred and list") << Body << QStringLiteral("c2") << QStringLiteral("o1");
        QTest::addRow("ordered list holding a bulleted one") << Body << QStringLiteral("o1") << QStringLiteral("o2");
        QTest::addRow("inside the inner list") << Body << QStringLiteral("u1") << QStringLiteral("u1");
        QTest::addRow("across two lists") << Body << QStringLiteral("u1") << QStringLiteral("u2");
        QTest::addRow("bulleted list") << Body << QStringLiteral("u2") << QStringLiteral("u3");
        QTest::addRow("inherited right") << Body << QStringLiteral("r1") << QStringLiteral("r1");
        QTest::addRow("right and justified") << Body << QStringLiteral("r1") << QStringLiteral("j1");
        QTest::addRow("everything") << Body << QStringLiteral("*") << QString();
        QTest::addRow("whole list") << QByteArray("<ul><li>u1</li><li>u2</li></ul>") << QStringLiteral("*") << QString();
    }
    void statesAsTheEngine()
    {
        QFETCH(QByteArray, Body);
        QFETCH(QString, From);
        QFETCH(QString, To);
        const TOutcome Engine = Run(Body, From, To, {}, -1);
        const TOutcome Own = Run(Body, From, To, {}, 0);
        QCOMPARE(Own.States, Engine.States);
    }

    // Formatting a large selection keeps every table whole and every word in its place.
    void largeSelectionKeepsTextAndTables()
    {
        QByteArray Body;
        for (int Index = 0; Index < 300; ++Index) {
            Body += "<h2>Heading " + QByteArray::number(Index) + "</h2><p>Some <b>bold</b> and <i>plain</i> text "
                    + QByteArray::number(Index) + "</p>line a<br>line b<ul><li>item</li><li>other <u>item</u></li></ul>";
            if (Index % 20 == 0)
                Body += "<table><tr><td>cell a</td><td><p>cell b</p></td></tr></table>";
        }
        const QString CellsScript = QStringLiteral("Array.from(document.querySelectorAll('table')).map((t) => "
                                                   "t.rows.length + ':' + Array.from(t.querySelectorAll('td')).map((c) => c.innerText).join('/')).join(',')");
        for (const QString &Command : Commands) {
            Load(Body, 0);
            const QString Text = Doc()->body()->innerText().remove(QRegularExpression(QStringLiteral("\\s")));
            const QString Cells = Evaluate(Browser(), CellsScript).toString();
            QVERIFY(Select(QStringLiteral("*"), {}));
            Doc()->execCommand(Command, false, QVariant());
            QCOMPARE(Doc()->body()->innerText().remove(QRegularExpression(QStringLiteral("\\s"))), Text);
            QCOMPARE(Evaluate(Browser(), CellsScript).toString(), Cells);
            QVERIFY2(!Outcome().Selected.isEmpty(), qPrintable(Command));
        }
    }


    // A paragraph nested in sections stays in them, whatever the command, at the sizes of
    // selection a user makes (a caret, a few paragraphs). Within a section the result looks as the
    // engine's own command makes it look; the engine's indent takes a paragraph out of every
    // section into copies of them, and across sections its indent and lists move paragraphs into
    // the section where the selection starts.
    void keepsParagraphsInTheirSections_data()
    {
        QTest::addColumn<QString>("From");
        QTest::addColumn<QString>("To");
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QVariant>("Value");
        QTest::addColumn<bool>("AsTheEngine");
        const QList<QPair<QString, QVariant>> Runs{
            {QStringLiteral("Indent"), {}}, {QStringLiteral("InsertOrderedList"), {}},
            {QStringLiteral("InsertUnorderedList"), {}}, {QStringLiteral("JustifyCenter"), {}},
            {QStringLiteral("FormatBlock"), QStringLiteral("<h2>")}};
        for (const TSectionPlace &Place : SectionPlaces)
            for (const auto &[Command, Value] : Runs) {
                // The engine's FormatBlock joins the paragraphs of a selection across sections into
                // one block; the layer leaves that command to the engine.
                if (Place.Spans && Command == QLatin1String("FormatBlock"))
                    continue;
                QTest::addRow("%s, %s", Place.Name, qPrintable(Command))
                    << Place.From << Place.To << Command << Value << (!Place.Spans || Command == QLatin1String("JustifyCenter"));
            }
    }
    void keepsParagraphsInTheirSections()
    {
        QFETCH(QString, From);
        QFETCH(QString, To);
        QFETCH(QString, Command);
        QFETCH(QVariant, Value);
        QFETCH(bool, AsTheEngine);
        TOutcome Outcomes[2];
        for (const int Threshold : {-1, DefaultThreshold}) {
            Load(Sections, Threshold);
            QCOMPARE(MarkSections(Browser()), 6);
            QVERIFY(SelectInSections(From, To));
            Doc()->execCommand(Command, false, Value);
            Outcomes[Threshold < 0 ? 0 : 1] = Outcome();
        }
        const QString Moved = SectionsMoved(Browser());
        QVERIFY2(Moved.isEmpty(), qPrintable(Moved + QStringLiteral("\n") + Outcomes[1].Html));
        QVERIFY(Outcomes[1].Html != QString::fromUtf8(Sections) || Command == QLatin1String("FormatBlock"));
        if (AsTheEngine)
            Compare(Outcomes[1], Outcomes[0]);
        else if (Command.startsWith(QLatin1String("Insert")))
            QVERIFY2(Outcomes[1].States.contains(Command), qPrintable(Outcomes[1].States));
    }

    // Indent then Outdent gives back the very markup; each is one undo step, and Undo gives back
    // the markup before it.
    void indentThenOutdentInSections_data()
    {
        QTest::addColumn<QString>("From");
        QTest::addColumn<QString>("To");
        for (const TSectionPlace &Place : SectionPlaces)
            QTest::addRow("%s", Place.Name) << Place.From << Place.To;
    }
    void indentThenOutdentInSections()
    {
        QFETCH(QString, From);
        QFETCH(QString, To);
        Load(Sections, DefaultThreshold);
        const QString Original = BodyHTML(Browser());
        QVERIFY(SelectInSections(From, To));
        Doc()->execCommand(QStringLiteral("Indent"), false, {});
        const QString Indented = BodyHTML(Browser());
        QVERIFY(Indented != Original);
        Doc()->execCommand(QStringLiteral("Outdent"), false, {});
        QCOMPARE(BodyHTML(Browser()), Original);
        Doc()->execCommand(QStringLiteral("Undo"), false, {});
        QCOMPARE(BodyHTML(Browser()), Indented);
        Doc()->execCommand(QStringLiteral("Undo"), false, {});
        QCOMPARE(BodyHTML(Browser()), Original);
        Doc()->execCommand(QStringLiteral("Redo"), false, {});
        QCOMPARE(BodyHTML(Browser()), Indented);
    }

    // Seeded documents of nested sections, a caret or a short selection in them: the layer keeps
    // every paragraph in its sections, indents as the engine's own command does wherever the
    // engine keeps them too, and Indent then Outdent looks as it did before.
    void generatedSections_data()
    {
        QTest::addColumn<int>("Seed");
        QTest::addColumn<QString>("Command");
        const int Seeds = qEnvironmentVariableIntValue("ZO_SECTION_SEEDS");
        for (int Seed = 1; Seed <= (Seeds > 0 ? Seeds : 20); ++Seed)
            for (const QString &Command : Commands.mid(0, 4))
                QTest::addRow("seed %d, %s", Seed, qPrintable(Command)) << Seed << Command;
    }
    void generatedSections()
    {
        QFETCH(int, Seed);
        QFETCH(QString, Command);
        const QByteArray Body = NestedSections(quint32(Seed));
        // A caret in a text, or a selection from it through up to two texts further.
        const QString Place = QStringLiteral(R"JS((function (seed) {
  const texts = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let t = walker.nextNode(); t; t = walker.nextNode()) if (/\S/.test(t.data)) texts.push(t);
  const a = texts[(seed * 7) % texts.length], b = texts[Math.min(texts.length - 1, texts.indexOf(a) + seed % 3)];
  const r = document.createRange();
  r.setStart(a, (seed * 3) % a.length);
  if (seed % 2) r.setEnd(b, b.length); else r.collapse(true);
  getSelection().removeAllRanges();
  getSelection().addRange(r);
  return texts.length;
})(%1))JS").arg(Seed);
        QStringList Run{Command};
        if (Command == QLatin1String("Outdent"))
            Run.prepend(QStringLiteral("Indent"));
        TOutcome Outcomes[2];
        QString Moved[2];
        QString Before;
        for (const int Threshold : {-1, DefaultThreshold}) {
            Load(Body, Threshold);
            Before = RenderSignature(Browser());
            QVERIFY(MarkSections(Browser()) > 0);
            QVERIFY(Evaluate(Browser(), Place).toInt() > 0);
            for (const QString &Name : Run)
                Doc()->execCommand(Name, false, {});
            Outcomes[Threshold < 0 ? 0 : 1] = Outcome();
            Moved[Threshold < 0 ? 0 : 1] = SectionsMoved(Browser());
        }
        const QString Case = QStringLiteral("\nown:    %1\nengine: %2\ndocument: %3")
                                 .arg(Outcomes[1].Html, Outcomes[0].Html, QString::fromUtf8(Body));
        QVERIFY2(Moved[1].isEmpty(), qPrintable(Moved[1] + Case));
        if (Command == QLatin1String("Outdent"))
            QVERIFY2(Outcomes[1].Signature == Before, qPrintable(QStringLiteral("Indent then Outdent changed the look") + Case));
        // The lists differ from the engine's where it is at fault elsewhere (a heading's size,
        // a paragraph taken out of its indentation); sameAsTheEngine covers them.
        if (Moved[0].isEmpty() && !Command.startsWith(QLatin1String("Insert"))) {
            QVERIFY2(Outcomes[1].Text == Outcomes[0].Text, qPrintable(Case));
            QVERIFY2(Outcomes[1].Signature == Outcomes[0].Signature, qPrintable(Case));
        }
    }
};

QTEST_MAIN(TestBlockFormat)
#include "tst_blockformat.moc"

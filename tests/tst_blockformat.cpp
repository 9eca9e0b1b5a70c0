// The agent's own block formatting (lists, indent, outdent, justification) against the engine's
// commands: the same look, text, states and selection afterwards; one undo step; sound results
// where the engine's own command moves formatting onto text that did not have it.
#include "FormatFixture.h"
#include "TestSupport.h"

#include "engine/WebBrowser.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTest>

using namespace TestSupport;
using TOutcome = TFormatOutcome;

namespace {
const QStringList TrackedStates{QStringLiteral("JustifyLeft"), QStringLiteral("JustifyCenter"),
                                QStringLiteral("JustifyRight"), QStringLiteral("JustifyFull"),
                                QStringLiteral("InsertOrderedList"), QStringLiteral("InsertUnorderedList")};
const QStringList Commands{QStringLiteral("InsertOrderedList"), QStringLiteral("InsertUnorderedList"),
                           QStringLiteral("Indent"), QStringLiteral("Outdent"), QStringLiteral("JustifyLeft"),
                           QStringLiteral("JustifyCenter"), QStringLiteral("JustifyRight"), QStringLiteral("JustifyFull")};
const QByteArray Quote = "<blockquote style=\"margin: 0 0 0 40px; border: none; padding: 0px;\">";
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
};

QTEST_MAIN(TestBlockFormat)
#include "tst_blockformat.moc"

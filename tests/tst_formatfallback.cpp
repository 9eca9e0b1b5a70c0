// The engine layer's own formatting is checked as it runs: a pass that throws or changes the text
// is taken back whole, and the engine's own command formats the same selection instead, as one
// undo step, with one warning and no error for the caller.
#include "FormatFixture.h"
#include "TestSupport.h"

#include "engine/WebBrowser.h"

#include <QTest>

using namespace TestSupport;

namespace {

// Paragraphs with formatting, a list and a quotation, white space between the blocks as an author
// writes it.
const QByteArray Fixture =
    "<h2>Heading text</h2>\n"
    "<p>alpha <i>beta</i> gamma <span style=\"color: green\" title=\"d\">delta</span> epsilon</p>\n"
    "<ul>\n  <li>one <b>two</b></li>\n  <li>three</li>\n</ul>\n"
    "<blockquote>\n  <p>zeta <u>eta</u> theta</p>\n</blockquote>\n"
    "<p>iota kappa</p>\n";

// Faults put in place of one of the agent's formatting commands, in its own world: `real` is the
// command they replace.
const char WrapAndThrow[] = R"JS((range, value) => {
  // Changes of every kind, then a failure: text nodes wrapped and split, attributes set and
  // removed (one that is not the element's last), a new block.
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  const texts = [];
  for (let n = walker.nextNode(); n; n = walker.nextNode()) if (n.data.trim()) texts.push(n);
  texts[1].splitText(3);
  for (const t of texts.slice(0, 4)) {
    const b = document.createElement('b');
    t.parentNode.insertBefore(b, t);
    b.appendChild(t);
  }
  document.querySelector('li').setAttribute('class', 'broken');
  document.querySelector('span').removeAttribute('style');
  document.body.insertBefore(document.createElement('div'), document.body.firstChild);
  throw new Error('broken pass');
})JS";
const char RealThenThrow[] = R"JS((range, value) => {
  real(range, value);
  throw new TypeError('late failure');
})JS";
const char RealThenText[] = R"JS((range, value) => {
  const after = real(range, value);
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode())
    if (n.data.includes('gamma')) { n.data = n.data.replace('gamma', 'gam'); break; }
  return after;
})JS";

} // namespace

class TestFormatFallback : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TWebBrowser> FBrowser;
    std::unique_ptr<TFallbackCounter> FFallbacks;

    TWebBrowser *Browser() const { return FBrowser.get(); }
    IHTMLDocument2Ptr Doc() { return Supports<IHTMLDocument2>(FBrowser->Document()); }
    QString Body() { return BodyHTML(Browser()); }
    // Counts, in the agent's own world, the fallback reports it sends as it sends them: the C++
    // side receives them later.
    void TapReports()
    {
        Evaluate(Browser(), QStringLiteral(
            "window.__reports = [];"
            "if (!window.__tapped) { window.__tapped = true; const log = console.log;"
            "  console.log = function (m) { if (String(m).includes(':fallback ')) window.__reports.push(String(m));"
            "                               return log.apply(this, arguments); }; }"));
    }
    int Reports() { return Evaluate(Browser(), QStringLiteral("window.__reports.length")).toInt(); }
    void Prepare(int AThreshold)
    {
        LoadDesignDocument(Browser(), Fixture, AThreshold);
        QVERIFY(SelectBetween(Browser(), QStringLiteral("ing"), QStringLiteral("thet")));
        TapReports();
    }

private slots:
    void initTestCase()
    {
        FFallbacks = std::make_unique<TFallbackCounter>();
        FBrowser = OpenBrowser({700, 500}, TShow::Shown);
        QVERIFY(FBrowser);
    }
    void cleanupTestCase()
    {
        FBrowser.reset();
        FFallbacks.reset();
    }
    void init() { TFallbackCounter::Messages().clear(); }

    void failedPassFallsBackToTheEngine_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("error");
        const QList<std::tuple<const char *, const char *, const char *>> Faults{
            {"wrap and throw", WrapAndThrow, "broken pass"},
            {"real pass then throw", RealThenThrow, "late failure"},
            {"real pass changes text", RealThenText, "changed the text"}};
        for (const char *Command : {"Bold", "InsertUnorderedList"})
            for (const auto &[Name, Fault, Error] : Faults)
                QTest::addRow("%s, %s", Command, Name) << QString::fromLatin1(Command) << QString::fromLatin1(Fault)
                                                       << QString::fromLatin1(Error);
    }
    void failedPassFallsBackToTheEngine()
    {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        QFETCH(QString, error);
        // What the engine's own command makes of the document and selection.
        Prepare(-1);
        QVERIFY(Doc()->execCommand(command, false, {}));
        const QString Expected = Body();
        const QString ExpectedLook = RenderSignature(Browser());

        Prepare(0);
        const QString Start = Body();
        Evaluate(Browser(), QStringLiteral("(function () { const commands = window.__zo.modules.format.commands;"
                                           "  const real = commands['%1']; commands['%1'] = %2; })()")
                                .arg(command.toLower(), fault));
        QVERIFY(Doc()->execCommand(command, false, {}));
        QCOMPARE(Reports(), 1);
        QCOMPARE(Body(), Expected);
        QCOMPARE(RenderSignature(Browser()), ExpectedLook);
        QTRY_COMPARE(TFallbackCounter::Messages().size(), 1);
        QVERIFY2(TFallbackCounter::Messages().first().contains(command.toLower()) && TFallbackCounter::Messages().first().contains(error),
                 qPrintable(TFallbackCounter::Messages().first()));

        // One undo step: the pass that was taken back left nothing in the history.
        QVERIFY(Doc()->execCommand(QStringLiteral("Undo"), false, {}));
        QCOMPARE(Body(), Start);
        QVERIFY(!Doc()->queryCommandEnabled(QStringLiteral("Undo")));
        QVERIFY(Doc()->execCommand(QStringLiteral("Redo"), false, {}));
        QCOMPARE(Body(), Expected);
        QCOMPARE(Reports(), 1);
        QCOMPARE(TFallbackCounter::Messages().size(), 1);
    }

    void soundPassesDoNotFallBack_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Lists made and converted drop the white space the author left between the blocks and
        // items (the text content changes): no text a reader sees.
        QTest::newRow("list converted") << QStringLiteral("InsertOrderedList") << QStringLiteral("one") << QStringLiteral("three");
        QTest::newRow("list made") << QStringLiteral("InsertOrderedList") << QStringLiteral("Heading") << QStringLiteral("kappa");
        QTest::newRow("outdent") << QStringLiteral("Outdent") << QStringLiteral("zeta") << QStringLiteral("theta");
        QTest::newRow("indent") << QStringLiteral("Indent") << QStringLiteral("alpha") << QStringLiteral("iota");
        QTest::newRow("bold") << QStringLiteral("Bold") << QStringLiteral("beta") << QStringLiteral("three");
        // Takes the first of the span's two attributes: Undo puts it back in its place.
        QTest::newRow("remove format") << QStringLiteral("RemoveFormat") << QStringLiteral("*") << QString();
    }
    void soundPassesDoNotFallBack()
    {
        QFETCH(QString, command);
        QFETCH(QString, from);
        QFETCH(QString, to);
        LoadDesignDocument(Browser(), Fixture, 0);
        QVERIFY(SelectBetween(Browser(), from, to));
        TapReports();
        const QString Start = Body();
        QVERIFY(Doc()->execCommand(command, false, {}));
        QVERIFY(Body() != Start);
        QCOMPARE(Reports(), 0);
        QVERIFY(Doc()->execCommand(QStringLiteral("Undo"), false, {}));
        QCOMPARE(Body(), Start);
    }
};

QTEST_MAIN(TestFormatFallback)
#include "tst_formatfallback.moc"

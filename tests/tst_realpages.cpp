// Real documents, formatted whole: pages of the Debian Reference (package debian-reference-en) and
// one document of about a megabyte made of several of them, each selected whole and given every
// inline and block command with the engine layer's own formatting. Every text a reader sees must
// carry the format afterwards, one Undo must give back the very markup, and the layer must never
// have had to fall back to the engine's own command.
#include "FormatFixture.h"
#include "TestSupport.h"

#include "engine/EngineErrors.h"
#include "engine/WebBrowser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace TestSupport;

namespace {

const QString PagesDir = QStringLiteral("/usr/share/debian-reference");

// A document of the test: one page of the package as it is, or the bodies of several pages one
// after the other in one file. A long one runs only when ZO_FULL_CHECKS=1 asks for the full set.
struct TPage
{
    const char *Name;
    QStringList Files;
    bool Long = false;
};

const QList<TPage> &AllPages()
{
    static const QList<TPage> List{
        // The appendix: a short page of lists and a table.
        {"apa", {QStringLiteral("apa.en.html")}},
        // Numbered and bulleted lists, tables, terminal examples.
        {"ch08", {QStringLiteral("ch08.en.html")}},
        // The table of contents: definition lists nested four deep, almost nothing but links.
        {"index", {QStringLiteral("index.en.html")}},
        // With the pages above, every kind of element of the megabyte below (footnotes, cautions,
        // warnings, line breaks, superscripts): initTestCase checks that they hold them all.
        {"ch01", {QStringLiteral("ch01.en.html")}},
        // About a megabyte: three chapters with every structure the reference has, superscripts too.
        {"ch01+ch02+ch09",
         {QStringLiteral("ch01.en.html"), QStringLiteral("ch02.en.html"), QStringLiteral("ch09.en.html")},
         true},
    };
    return List;
}

// The pages of this run.
const QList<TPage> &Pages()
{
    static const QList<TPage> List = [] {
        QList<TPage> Chosen;
        for (const TPage &Page : AllPages())
            if (!Page.Long || FullChecks())
                Chosen << Page;
        return Chosen;
    }();
    return List;
}

// The kinds of element (tag and first class, "div.caution") in the bodies of APages' files.
QSet<QString> ElementKinds(const QList<TPage> &APages)
{
    static const QRegularExpression Tag(QStringLiteral("<([a-zA-Z][a-zA-Z0-9]*)([^>]*)>"));
    static const QRegularExpression Class(QStringLiteral("class=\"([^\"\\s]*)"));
    QSet<QString> Kinds;
    for (const TPage &Page : APages)
        for (const QString &Name : Page.Files) {
            QFile File(PagesDir + QLatin1Char('/') + Name);
            if (!File.open(QIODevice::ReadOnly))
                continue;
            const QString Html = QString::fromUtf8(File.readAll());
            for (auto Match = Tag.globalMatch(Html, qMax<qsizetype>(0, Html.indexOf(QLatin1String("<body")))); Match.hasNext();) {
                const QRegularExpressionMatch Found = Match.next();
                const QRegularExpressionMatch Named = Class.match(Found.captured(2));
                Kinds << Found.captured(1).toLower() + (Named.hasMatch() ? QLatin1Char('.') + Named.captured(1) : QString());
            }
        }
    return Kinds;
}

// What every text a reader sees must show after the command; Prepare runs first over the same
// selection (RemoveFormat takes Bold away again, Outdent takes Indent back).
struct TCommand
{
    QString Command;
    QVariant Value;
    QString Prepare;
    QString Check;
    QString Argument;
};

const QList<TCommand> &Commands()
{
    static const QList<TCommand> List{
        {QStringLiteral("Bold"), {}, {}, QStringLiteral("bold"), {}},
        {QStringLiteral("Italic"), {}, {}, QStringLiteral("italic"), {}},
        {QStringLiteral("Underline"), {}, {}, QStringLiteral("line"), QStringLiteral("underline")},
        {QStringLiteral("StrikeThrough"), {}, {}, QStringLiteral("line"), QStringLiteral("line-through")},
        {QStringLiteral("Subscript"), {}, {}, QStringLiteral("raise"), QStringLiteral("sub")},
        {QStringLiteral("Superscript"), {}, {}, QStringLiteral("raise"), QStringLiteral("super")},
        // Colours are 0x00BBGGRR.
        {QStringLiteral("ForeColor"), QVariant(0x0080FF), {}, QStringLiteral("color"), QStringLiteral("rgb(255, 128, 0)")},
        {QStringLiteral("BackColor"), QVariant(0x00FFFF), {}, QStringLiteral("background"), QStringLiteral("rgb(255, 255, 0)")},
        {QStringLiteral("FontName"), QVariant(QStringLiteral("Courier New")), {}, QStringLiteral("family"),
         QStringLiteral("Courier New")},
        // The argument (the size of size 5) is measured in the engine when the test starts.
        {QStringLiteral("FontSize"), QVariant(5), {}, QStringLiteral("size"), {}},
        {QStringLiteral("RemoveFormat"), {}, QStringLiteral("Bold"), QStringLiteral("unbold"), {}},
        {QStringLiteral("InsertOrderedList"), {}, {}, QStringLiteral("list"), QStringLiteral("OL")},
        {QStringLiteral("InsertUnorderedList"), {}, {}, QStringLiteral("list"), QStringLiteral("UL")},
        {QStringLiteral("Indent"), {}, {}, QStringLiteral("indent"), {}},
        {QStringLiteral("Outdent"), {}, QStringLiteral("Indent"), QStringLiteral("outdent"), {}},
        {QStringLiteral("JustifyLeft"), {}, {}, QStringLiteral("align"), QStringLiteral("left")},
        {QStringLiteral("JustifyCenter"), {}, {}, QStringLiteral("align"), QStringLiteral("center")},
        {QStringLiteral("JustifyRight"), {}, {}, QStringLiteral("align"), QStringLiteral("right")},
        {QStringLiteral("JustifyFull"), {}, {}, QStringLiteral("align"), QStringLiteral("justify")},
    };
    return List;
}

// Installed in the layer's world of each loaded document: which texts a reader sees, where their
// blocks start, and whether each of them shows a format. check() answers
// {count, bad, samples}: how many texts it looked at, how many fail and where the first few are.
// Answers about an element are kept for the one pass that asks them (a megabyte has some ten
// thousand texts under a hundred thousand ancestors).
const char Inspector[] = R"JS((function () {
  'use strict';
  const rp = window.__realPages = {};
  let memo = new Map();
  // The answer of f for element e, computed once per pass.
  function kept(name, e, f) {
    let answers = memo.get(name);
    if (!answers) memo.set(name, (answers = new Map()));
    if (!answers.has(e)) answers.set(e, f(e));
    return answers.get(e);
  }
  const style = (e) => kept('style', e, (x) => getComputedStyle(x));
  const isInline = (e) => { const d = style(e).display; return d === 'inline' || d === 'contents'; };
  const blockOf = (e) => kept('block', e, (x) =>
    !x.parentElement || x === document.body || !isInline(x) ? x : blockOf(x.parentElement));
  // Whether an element and all its ancestors are laid out.
  const displayed = (e) => kept('displayed', e, (x) =>
    style(x).display !== 'none' && (!x.parentElement || displayed(x.parentElement)));
  // Where the block's content starts, in page coordinates.
  function contentLeft(block) {
    const s = style(block);
    return block.getBoundingClientRect().left + window.scrollX + parseFloat(s.paddingLeft) +
      parseFloat(s.borderLeftWidth);
  }
  // The texts a reader sees: some character other than white space (white space alone may be
  // collapsed away), in elements that are laid out and visible (not scripts, styles, hidden parts).
  function shown() {
    const texts = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let t = walker.nextNode(); t; t = walker.nextNode()) {
      const parent = t.parentElement;
      if (parent && /\S/.test(t.data) && displayed(parent) && style(parent).visibility === 'visible')
        texts.push(t);
    }
    return texts;
  }
  function path(t) {
    const names = [];
    for (let e = t.parentElement; e && e !== document.body && names.length < 7; e = e.parentElement)
      names.unshift(e.tagName.toLowerCase() + (e.className ? '.' + String(e.className).split(/\s+/)[0] : ''));
    return names.join('>');
  }
  // Decoration lines reach a text from every ancestor; raising and lowering from its inline ones.
  const lines = (e) => kept('lines', e, (x) => {
    const own = style(x).textDecorationLine.split(' ');
    return x.parentElement ? own.concat(lines(x.parentElement)) : own;
  });
  const raised = (e) => kept('raised', e, (x) => {
    const own = style(x).verticalAlign;
    return own === 'sub' || own === 'super' || !isInline(x) || !x.parentElement ? own : raised(x.parentElement);
  });
  // The background a text shows: the nearest one that is not transparent.
  const background = (e) => kept('background', e, (x) => {
    const own = style(x).backgroundColor;
    return own !== 'rgba(0, 0, 0, 0)' || !x.parentElement ? own : background(x.parentElement);
  });
  const RELATIVE_SIZE = new Set(['SUB', 'SUP', 'SMALL', 'BIG']);
  const bold = (s) => Number(s.fontWeight) >= 600;
  // The quotes are written as escapes: moc takes a lone quote in this file for a string.
  const firstFamily = (s) => s.fontFamily.split(',')[0].trim().replace(/^[\u0022\u0027]|[\u0022\u0027]$/g, '');
  const ALIGN = {
    left: (v, ltr) => v === 'left' || v === '-webkit-left' || v === (ltr ? 'start' : 'end'),
    center: (v) => v === 'center' || v === '-webkit-center',
    right: (v, ltr) => v === 'right' || v === '-webkit-right' || v === (ltr ? 'end' : 'start'),
    justify: (v) => v === 'justify',
  };
  // Each check answers true or what the text shows instead; p is the text's parent element.
  const checks = {
    bold: (p) => bold(style(p)) || 'weight ' + style(p).fontWeight,
    italic: (p) => style(p).fontStyle !== 'normal' || 'upright',
    line: (p, a) => lines(p).includes(a) || 'no ' + a,
    raise: (p, a) => raised(p) === a || 'vertical-align ' + raised(p),
    // A link keeps its own colour and code its own font: the engine's command wraps them from
    // outside, where their own rules win, and the agent does the same.
    color: (p, a) => style(p).color === a || !!p.closest('a[href]') || 'colour ' + style(p).color,
    background: (p, a) => background(p) === a || 'background ' + background(p),
    family: (p, a) => firstFamily(style(p)) === a || !!p.closest('code, kbd, samp, tt, var') ||
      'font ' + style(p).fontFamily,
    // The size of the text around raised, lowered, smaller and bigger text, which keep their size
    // relative to it. The size keyword resolves to a smaller size for the generic monospace font.
    size: (p, a) => {
      const sizes = JSON.parse(a);
      while (RELATIVE_SIZE.has(p.tagName) && p.parentElement) p = p.parentElement;
      const s = style(p);
      return s.fontSize === (s.fontFamily === 'monospace' ? sizes.monospace : sizes.other) ||
        'size ' + s.fontSize + ' ' + s.fontFamily;
    },
    unbold: (p) => !bold(style(p)) || bold(style(blockOf(p))) ||
      'weight ' + style(p).fontWeight + ', its block is not bold',
    list: (p, a) => {
      const list = p.closest('ol, ul');
      const item = p.closest('li');
      return (list && item && list.contains(item) && list.tagName === a) ||
        (list ? 'in ' + list.tagName + (item && list.contains(item) ? '' : ' outside an item') : 'in no list');
    },
    indent: (p, a, t) => {
      if (!rp.before.has(t)) return 'a text that was not there before';
      const was = rp.before.get(t), now = contentLeft(blockOf(p));
      return now > was + 0.5 || 'block starts at ' + Math.round(now) + ', was ' + Math.round(was);
    },
    outdent: (p, a, t) => {
      if (!rp.before.has(t)) return 'a text that was not there before';
      const was = rp.before.get(t), now = contentLeft(blockOf(p));
      return Math.abs(now - was) < 1 || 'block starts at ' + Math.round(now) + ', was ' + Math.round(was);
    },
    align: (p, a) => {
      const s = style(blockOf(p));
      return ALIGN[a](s.textAlign, s.direction !== 'rtl') || 'text-align ' + s.textAlign;
    },
  };
  // Where each text's block starts before anything is done.
  rp.snapshot = function () {
    memo = new Map();
    rp.before = new Map();
    for (const t of shown()) rp.before.set(t, contentLeft(blockOf(t.parentElement)));
    memo = new Map();
    return rp.before.size;
  };
  rp.check = function (kind, argument) {
    memo = new Map();
    const texts = shown(), samples = [];
    let bad = 0;
    for (const t of texts) {
      const answer = checks[kind](t.parentElement, argument, t);
      if (answer === true) continue;
      if (++bad <= 6)
        samples.push(JSON.stringify(t.data.replace(/\s+/g, ' ').trim().slice(0, 40)) + ' (' + path(t) + '): ' + answer);
    }
    memo = new Map();
    return JSON.stringify({ count: texts.length, bad, samples });
  };
})())JS";

// A string as a script literal.
QString Literal(const QString &AText)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{AText}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The name of the engine layer's error type, for the report.
QString TypeOf(const Exception &AError)
{
    if (dynamic_cast<const EOleException *>(&AError))
        return QStringLiteral("EOleException");
    if (dynamic_cast<const EIntfCastError *>(&AError))
        return QStringLiteral("EIntfCastError");
    if (dynamic_cast<const EStreamError *>(&AError))
        return QStringLiteral("EStreamError");
    return QStringLiteral("Exception");
}

// Where two long strings first differ, with some text of each around it.
QString FirstDifference(const QString &AExpected, const QString &AActual)
{
    qsizetype At = 0;
    while (At < AExpected.size() && At < AActual.size() && AExpected.at(At) == AActual.at(At))
        ++At;
    const qsizetype From = qMax<qsizetype>(0, At - 80);
    return QStringLiteral("lengths %1 and %2, first difference at %3\n  expected: ...%4...\n  actual:   ...%5...")
        .arg(AExpected.size()).arg(AActual.size()).arg(At)
        .arg(AExpected.mid(From, 200), AActual.mid(From, 200));
}

} // namespace

class TestRealPages : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TFallbackCounter> FFallbacks;
    std::unique_ptr<TWebBrowser> FBrowser;
    // The computed sizes of font size 5, for the generic monospace font and for any other.
    QString FSizeFive;
    // The document the browser holds, its body as loaded, and whether the last row left it so.
    QString FLoaded, FLoadedBody;
    bool FAsLoaded = false;

    IHTMLDocument2Ptr Doc() { return Supports<IHTMLDocument2>(FBrowser->Document()); }
    QVariant Js(const QString &AScript) { return Evaluate(FBrowser.get(), AScript); }

    // The file of APage: the page itself, or the bodies of its pages in one new file next to a
    // copy of the reference's style sheet.
    static QString FileOf(const TPage &APage)
    {
        if (APage.Files.size() == 1)
            return PagesDir + QLatin1Char('/') + APage.Files.first();
        const QString Path = TempDir() + QLatin1Char('/') + QString::fromLatin1(APage.Name) + QStringLiteral(".html");
        if (QFile::exists(Path))
            return Path;
        QFile::copy(PagesDir + QStringLiteral("/debian-reference.css"), TempDir() + QStringLiteral("/debian-reference.css"));
        QByteArray Bodies;
        for (const QString &Name : APage.Files) {
            QFile File(PagesDir + QLatin1Char('/') + Name);
            if (!File.open(QIODevice::ReadOnly))
                return QString();
            const QByteArray Html = File.readAll();
            const qsizetype Start = Html.indexOf("<body>"), End = Html.lastIndexOf("</body>");
            if (Start < 0 || End < Start)
                return QString();
            Bodies += Html.mid(Start + 6, End - Start - 6);
        }
        QFile Out(Path);
        if (!Out.open(QIODevice::WriteOnly))
            return QString();
        Out.write("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Debian Reference</title>\n"
                  "<link rel=\"stylesheet\" type=\"text/css\" href=\"debian-reference.css\"></head>\n<body>"
                  + Bodies + "</body></html>\n");
        return Path;
    }
    // Loads APath as it is, in design mode with the layer formatting every selection itself, and
    // answers its body. A document that the last row left as it was loaded (its Undo worked) serves
    // the next row of the same page: loading a megabyte again takes seconds.
    QString Open(const QString &APath)
    {
        const bool Reuse = FAsLoaded && FLoaded == APath;
        FAsLoaded = false;
        if (Reuse)
            return FLoadedBody;
        FLoaded.clear();
        FBrowser->Navigate(APath);
        if (!WaitForDocument(FBrowser.get(), 120000))
            return QString();
        Doc()->setDesignMode(QStringLiteral("On"));
        SetFormatThreshold(FBrowser.get(), 0);
        Js(QString::fromLatin1(Inspector));
        FLoaded = APath;
        FLoadedBody = BodyHTML(FBrowser.get());
        return FLoadedBody;
    }
    void SelectAll() { FBrowser->ExecWB(OLECMDID_SELECTALL, OLECMDEXECOPT_DODEFAULT); }
    // Runs ACommand over the selection; an error of the engine layer fails the test.
    bool Exec(const QString &ACommand, const QVariant &AValue, QString &AError)
    {
        try {
            Doc()->execCommand(ACommand, false, AValue);
            return true;
        } catch (const Exception &Error) {
            AError = QStringLiteral("%1 raised %2: %3").arg(ACommand, TypeOf(Error), Error.Message());
            return false;
        }
    }

private slots:
    void initTestCase()
    {
        FFallbacks = std::make_unique<TFallbackCounter>();
        FBrowser = OpenBrowser({1024, 768});
        QVERIFY(FBrowser);
        QVERIFY2(QFile::exists(PagesDir + QStringLiteral("/index.en.html")),
                 "the pages of debian-reference-en are missing: run scripts/install-deps.sh");
        LoadDesignDocument(FBrowser.get(), "<p><font size=\"5\">a</font></p><pre><font size=\"5\">b</font></pre>", 0);
        FSizeFive = QString::fromUtf8(QJsonDocument(QJsonObject{
            {QStringLiteral("other"), Js(QStringLiteral("getComputedStyle(document.querySelector('p font')).fontSize")).toString()},
            {QStringLiteral("monospace"), Js(QStringLiteral("getComputedStyle(document.querySelector('pre font')).fontSize")).toString()},
        }).toJson(QJsonDocument::Compact));
    }
    void cleanupTestCase()
    {
        FBrowser.reset();
        FFallbacks.reset();
    }

    // The pages of a default run hold every kind of element that the full set holds.
    void pagesHoldEveryKindOfElement()
    {
        const QSet<QString> All = ElementKinds(AllPages()), Run = ElementKinds(Pages());
        QVERIFY(All.size() > 40);
        QStringList Missing = (All - Run).values();
        Missing.sort();
        QVERIFY2(Missing.isEmpty(), qPrintable(Missing.join(QLatin1Char(' '))));
    }

    // Select all, one command: every text formatted, no error, no fallback, one Undo back to the
    // very markup.
    void everyTextFormatted_data()
    {
        QTest::addColumn<int>("Page");
        QTest::addColumn<int>("Command");
        for (int Page = 0; Page < Pages().size(); ++Page)
            for (int Command = 0; Command < Commands().size(); ++Command)
                QTest::addRow("%s, %s", Pages().at(Page).Name, qPrintable(Commands().at(Command).Command)) << Page << Command;
    }
    void everyTextFormatted()
    {
        QFETCH(int, Page);
        QFETCH(int, Command);
        const TCommand &Run = Commands().at(Command);
        const qsizetype FallbacksBefore = TFallbackCounter::Messages().size();
        const QString Path = FileOf(Pages().at(Page));
        QVERIFY2(!Path.isEmpty(), "the pages could not be put together");
        const QString Original = Open(Path);
        QVERIFY2(!Original.isEmpty(), qPrintable(Path));
        // Where each text's block starts, for the indentation checks.
        if (Run.Check == QLatin1String("indent") || Run.Check == QLatin1String("outdent"))
            QVERIFY(Js(QStringLiteral("window.__realPages.snapshot()")).toInt() > 20);
        SelectAll();
        QString Error;
        QString Prepared = Original;
        if (!Run.Prepare.isEmpty()) {
            if (!Exec(Run.Prepare, {}, Error))
                QFAIL(qPrintable(Error));
            Prepared = BodyHTML(FBrowser.get());
        }
        if (!Exec(Run.Command, Run.Value, Error))
            QFAIL(qPrintable(Error));

        // Every failure of the row is gathered, so one run tells all that is wrong.
        QStringList Failures;
        // The selection the command leaves still holds the text, from inside the body.
        const QString Selected = Js(QStringLiteral(
            "(() => { const s = getSelection(); if (!s.rangeCount) return 'none'; const r = s.getRangeAt(0);"
            " const b = document.body; return r.collapsed ? 'collapsed' : b.contains(r.startContainer) &&"
            " b.contains(r.endContainer) ? 'body' : 'outside'; })()")).toString();
        if (Selected != QLatin1String("body"))
            Failures << QStringLiteral("the selection after %1 is %2").arg(Run.Command, Selected);
        const QString Argument = Run.Check == QLatin1String("size") ? FSizeFive : Run.Argument;
        const QJsonObject Result = QJsonDocument::fromJson(
            Js(QStringLiteral("window.__realPages.check('%1', %2)").arg(Run.Check, Literal(Argument))).toString().toUtf8())
            .object();
        if (Result.value(QStringLiteral("count")).toInt() < 20)
            Failures << QStringLiteral("only %1 texts shown").arg(Result.value(QStringLiteral("count")).toInt());
        if (const int Bad = Result.value(QStringLiteral("bad")).toInt()) {
            QStringList Samples;
            for (const QJsonValue &Sample : Result.value(QStringLiteral("samples")).toArray())
                Samples << QStringLiteral("  ") + Sample.toString();
            Failures << QStringLiteral("%1 of %2 texts not formatted, such as\n%3")
                            .arg(Bad).arg(Result.value(QStringLiteral("count")).toInt()).arg(Samples.join(QLatin1Char('\n')));
        }

        if (!Exec(QStringLiteral("Undo"), {}, Error))
            QFAIL(qPrintable(Error));
        QString Body = BodyHTML(FBrowser.get());
        if (Body != Prepared)
            Failures << QStringLiteral("Undo of %1 did not restore the body: %2").arg(Run.Command, FirstDifference(Prepared, Body));
        else if (!Run.Prepare.isEmpty()) {
            if (!Exec(QStringLiteral("Undo"), {}, Error))
                QFAIL(qPrintable(Error));
            Body = BodyHTML(FBrowser.get());
            if (Body != Original)
                Failures << QStringLiteral("Undo of %1 did not restore the body: %2").arg(Run.Prepare, FirstDifference(Original, Body));
        }
        FAsLoaded = Body == Original;

        if (TFallbackCounter::Messages().size() != FallbacksBefore)
            Failures << TFallbackCounter::Messages().mid(FallbacksBefore);
        QVERIFY2(Failures.isEmpty(), qPrintable(Failures.join(QLatin1Char('\n'))));
    }

    // A paragraph style over a whole page: the layer's own pass makes every paragraph a heading,
    // and one Undo gives back the very markup.
    void blockFormatOverAPage_data()
    {
        QTest::addColumn<QString>("File");
        QTest::addRow("appendix") << QStringLiteral("apa.en.html");
    }
    void blockFormatOverAPage()
    {
        QFETCH(QString, File);
        const qsizetype FallbacksBefore = TFallbackCounter::Messages().size();
        const QString Original = Open(PagesDir + QLatin1Char('/') + File);
        QVERIFY(!Original.isEmpty());
        SelectAll();
        FBrowser->SetBlockFormat(TBlockFormat::Heading4);
        QVERIFY(BodyHTML(FBrowser.get()) != Original);
        // Every paragraph of the page became a heading; none is left.
        QVERIFY(Js(QStringLiteral("document.querySelectorAll('body h4').length")).toInt() > 20);
        QCOMPARE(Js(QStringLiteral("document.querySelectorAll('body p').length")).toInt(), 0);
        QString Error;
        QVERIFY2(Exec(QStringLiteral("Undo"), {}, Error), qPrintable(Error));
        const QString Body = BodyHTML(FBrowser.get());
        QVERIFY2(Body == Original, qPrintable(FirstDifference(Original, Body)));
        FAsLoaded = true;
        QCOMPARE(TFallbackCounter::Messages().mid(FallbacksBefore), QStringList());
    }

    // What a user does on a page: the caret in a paragraph (or a few paragraphs selected), then
    // Indent and Outdent, with the layer's usual threshold. The paragraphs move in by one step
    // inside their sections, nothing else moves, and Outdent gives back the page as loaded; each
    // command is one undo step. The engine's own Indent acts on the same texts, but takes them out
    // of their sections into copies of them outside (the layer does not follow it there).
    void indentKeepsSections_data()
    {
        QTest::addColumn<QString>("File");
        QTest::addColumn<QString>("From");
        QTest::addColumn<QString>("To");
        QTest::addRow("preface, caret in a paragraph")
            << QStringLiteral("pr01.en.html") << QStringLiteral("The target") << QString();
        QTest::addRow("preface, two paragraphs")
            << QStringLiteral("pr01.en.html") << QStringLiteral("The target reader") << QStringLiteral("For installation");
        QTest::addRow("preface, caret in a list item")
            << QStringLiteral("pr01.en.html") << QStringLiteral("Installation Guide for current stable") << QString();
        QTest::addRow("chapter, caret in a paragraph of a section's section")
            << QStringLiteral("ch01.en.html") << QStringLiteral("Upon starting") << QString();
        QTest::addRow("chapter, paragraphs around a terminal example")
            << QStringLiteral("ch01.en.html") << QStringLiteral("If you installed a") << QStringLiteral("At the login prompt");
    }
    void indentKeepsSections()
    {
        QFETCH(QString, File);
        QFETCH(QString, From);
        QFETCH(QString, To);
        const QString Blocks = QStringLiteral(R"JS(
  const blockOf = (e) => { while (e !== document.body && getComputedStyle(e).display === 'inline') e = e.parentElement; return e; };
  const left = (b) => b.getBoundingClientRect().left + parseFloat(getComputedStyle(b).paddingLeft);)JS");
        // Where each text's block starts, and which texts the selection touches.
        const QString Snapshot = QStringLiteral(R"JS((function () {
%1
  const range = getSelection().getRangeAt(0);
  const shown = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let t = walker.nextNode(); t; t = walker.nextNode())
    if (/\S/.test(t.data) && t.parentElement.getClientRects().length) shown.push(t);
  // The paragraphs of the selection: the blocks of its texts, or the block of the caret.
  const start = range.startContainer.nodeType === 3 ? range.startContainer.parentElement : range.startContainer;
  const blocks = new Set(range.collapsed ? [blockOf(start)]
                                         : shown.filter((t) => range.intersectsNode(t)).map((t) => blockOf(t.parentElement)));
  const texts = shown.map((t) => ({ t, data: t.data, left: left(blockOf(t.parentElement)),
                                    selected: blocks.has(blockOf(t.parentElement)) }));
  window.__indentTexts = texts;
  return texts.filter((x) => x.selected).length;
})())JS").arg(Blocks);
        // The texts whose block moved, and by how much; the selected ones that did not.
        const QString Moves = QStringLiteral(R"JS((function () {
%1
  return JSON.stringify(window.__indentTexts.map((x) => {
    const by = x.t.isConnected && x.t.data === x.data ? Math.round(left(blockOf(x.t.parentElement)) - x.left) : 'replaced';
    return by === 0 && !x.selected ? null : (x.selected ? 'selected ' : 'other ') + JSON.stringify(x.data.trim().slice(0, 30)) + ' ' + by;
  }).filter((m) => m));
})())JS").arg(Blocks);
        const auto Place = [&] {
            return To.isEmpty() ? PlaceCaretAfter(FBrowser.get(), From) : SelectBetween(FBrowser.get(), From, To);
        };
        // The page in design mode with the layer's usual threshold, its body as loaded.
        const auto Load = [&](int AThreshold) {
            FAsLoaded = false;
            FLoaded.clear();
            FBrowser->Navigate(PagesDir + QLatin1Char('/') + File);
            if (!WaitForDocument(FBrowser.get(), 120000))
                return QString();
            Doc()->setDesignMode(QStringLiteral("On"));
            if (AThreshold != 2000)
                SetFormatThreshold(FBrowser.get(), AThreshold);
            return BodyHTML(FBrowser.get());
        };
        const auto Indent = [&](const QString &ACommand) {
            QString Error;
            if (!Exec(ACommand, {}, Error))
                QTest::qFail(qPrintable(Error), __FILE__, __LINE__);
            return BodyHTML(FBrowser.get());
        };

        // The engine's own command, for the texts it moves.
        QVERIFY(!Load(-1).isEmpty());
        QVERIFY(Place());
        const int Selected = Js(Snapshot).toInt();
        QVERIFY(Selected > 0);
        Indent(QStringLiteral("Indent"));
        const QJsonArray EngineMoves = QJsonDocument::fromJson(Js(Moves).toString().toUtf8()).array();
        QStringList EngineMoved;
        for (const QJsonValue &Move : EngineMoves)
            EngineMoved << Move.toString().section(QLatin1Char(' '), 0, -2);

        const QString Original = Load(2000);
        QVERIFY(!Original.isEmpty());
        QVERIFY(MarkSections(FBrowser.get()) > 3);
        QVERIFY(Place());
        QCOMPARE(Js(Snapshot).toInt(), Selected);
        const QString Indented = Indent(QStringLiteral("Indent"));
        const QString Moved = SectionsMoved(FBrowser.get());
        QVERIFY2(Moved.isEmpty(), qPrintable(Moved));
        QStringList Wrong, OwnMoved;
        for (const QJsonValue &Move : QJsonDocument::fromJson(Js(Moves).toString().toUtf8()).array()) {
            OwnMoved << Move.toString().section(QLatin1Char(' '), 0, -2);
            if (!Move.toString().startsWith(QLatin1String("selected ")) || !Move.toString().endsWith(QLatin1String(" 40")))
                Wrong << Move.toString();
        }
        QVERIFY2(Wrong.isEmpty(), qPrintable(Wrong.join(QLatin1Char('\n'))));
        QCOMPARE(OwnMoved, EngineMoved);
        QCOMPARE(Indent(QStringLiteral("Outdent")), Original);
        QCOMPARE(Indent(QStringLiteral("Undo")), Indented);
        QCOMPARE(Indent(QStringLiteral("Undo")), Original);
        QCOMPARE(Indent(QStringLiteral("Redo")), Indented);
    }
};

QTEST_MAIN(TestRealPages)
#include "tst_realpages.moc"

// What the formatting tests share.
#include "FormatFixture.h"

#include <QRegularExpression>

// Runs formatting commands in a real browser and gathers what they left behind as plain values
// that a test can compare between two runs. Open has to succeed before anything else, since the
// other methods of the fixture use its browser unchecked. Run then loads a body, selects in it,
// executes the commands and reads the outcome. Separately, MarkSections and SectionsMoved check
// through a script that page sections kept their text, and TFallbackCounter collects fallback
// warnings by hooking Qt's message handler.
bool TFormatFixture::Open(QSize ASize)
{
    FBrowser = TestSupport::OpenBrowser(ASize);
    return FBrowser != nullptr;
}

void TFormatFixture::Load(const QByteArray &ABody, int AThreshold)
{
    TestSupport::LoadDesignDocument(FBrowser.get(), ABody, AThreshold);
}

bool TFormatFixture::Select(const QString &AFrom, const QString &ATo)
{
    return TestSupport::SelectBetween(FBrowser.get(), AFrom, ATo);
}

// With Bold, Italic and Underline tracked and the first and last on, this gives "Bold Underline";
// with none on it is empty.
QString TFormatFixture::States() const
{
    QStringList On;
    for (const QString &Name : FRules.TrackedStates)
        if (Doc()->queryCommandState(Name))
            On << Name;
    return On.join(QLatin1Char(' '));
}

TFormatOutcome TFormatFixture::Outcome() const
{
    QString Text = Doc()->body()->innerText();
    QString Selected = TestSupport::Evaluate(FBrowser.get(), QStringLiteral("getSelection().toString()")).toString();
    if (FRules.LinesOnly) {
        // The text line by line (a table cell counts as a line), without how far apart blocks
        // stand; the selection without its white space.
        Text = Text.replace(QRegularExpression(QStringLiteral("\\s*[\n\t]\\s*")), QStringLiteral("\n"))
                   .replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" "))
                   .trimmed();
        Selected.remove(QRegularExpression(QStringLiteral("\\s")));
    }
    // Filled by position, so the order must match the fields of TFormatOutcome.
    return {TestSupport::BodyHTML(FBrowser.get()), TestSupport::RenderSignature(FBrowser.get()), Text, States(),
            Selected};
}

TFormatOutcome TFormatFixture::Run(const QByteArray &ABody, const QString &AFrom, const QString &ATo,
                                   const QStringList &ACommands, const QVariant &AValue, int AThreshold)
{
    Load(ABody, AThreshold);
    // No command runs without its selection; the message travels in the Html field and the other
    // fields stay empty.
    if (!Select(AFrom, ATo))
        return {QStringLiteral("selection not found"), {}, {}, {}, {}};
    for (const QString &Command : ACommands)
        Doc()->execCommand(Command, false, AValue);
    return Outcome();
}

namespace {
// Shared by the two scripts: the classed sections of the body and the text each holds.
const char Sections[] = R"JS(
  const SECTION = new Set(['DIV', 'SECTION', 'ARTICLE', 'ASIDE', 'NAV', 'HEADER', 'FOOTER', 'MAIN']);
  const sections = () => Array.from(document.body.querySelectorAll('[class]')).filter((e) => SECTION.has(e.tagName));
  const textOf = (e) => e.textContent.replace(/\s+/g, '');
  const name = (e) => e.tagName.toLowerCase() + '.' + String(e.className).split(/\s+/)[0];
)JS";
} // namespace

// Keeps the element objects themselves in a property of the page's window, so the marks last only
// as long as that page. White space is dropped from the kept text, so mere reflow does not count
// as a change.
int MarkSections(TWebBrowser *ABrowser)
{
    return TestSupport::Evaluate(ABrowser, QStringLiteral("(function () {%1\n"
        "  const all = sections();\n"
        "  window.__zoSections = all.map((e) => [e, textOf(e)]);\n"
        "  return all.length;\n"
        "})()").arg(QLatin1String(Sections))).toInt();
}

// Needs an earlier MarkSections on the same page. Texts over 60 characters are shortened to their
// first and last 28, and at most eight lines are returned.
QString SectionsMoved(TWebBrowser *ABrowser)
{
    return TestSupport::Evaluate(ABrowser, QStringLiteral("(function () {%1\n"
        "  const marked = window.__zoSections, moved = [];\n"
        "  if (sections().length !== marked.length) moved.push(marked.length + ' classed sections, now ' + sections().length);\n"
        "  const cut = (text) => JSON.stringify(text.length > 60 ? text.slice(0, 28) + '...' + text.slice(-28) : text);\n"
        "  for (const [e, text] of marked) {\n"
        "    if (!e.isConnected) moved.push(name(e) + ' is gone');\n"
        "    else if (textOf(e) !== text) moved.push(name(e) + ' held ' + cut(text) + ', now ' + cut(textOf(e)));\n"
        "  }\n"
        "  return moved.slice(0, 8).join('\\n');\n"
        "})()").arg(QLatin1String(Sections))).toString();
}

namespace {
// The handler to forward to and to restore. There is one such variable, so only one counter may
// live at a time.
QtMessageHandler GPreviousHandler = nullptr;

// Forwards each message, counted or not, so the test log stays complete.
void CountFallbacks(QtMsgType AType, const QMessageLogContext &AContext, const QString &AMessage)
{
    if (AType == QtWarningMsg && AMessage.startsWith(QLatin1String("Formatting fallback")))
        TFallbackCounter::Messages().append(AMessage);
    if (GPreviousHandler)
        GPreviousHandler(AType, AContext, AMessage);
}
} // namespace

// Clears the list first, so it holds only warnings from this counter's lifetime; the destructor
// leaves them readable.
TFallbackCounter::TFallbackCounter()
{
    Messages().clear();
    GPreviousHandler = qInstallMessageHandler(CountFallbacks);
}

TFallbackCounter::~TFallbackCounter()
{
    qInstallMessageHandler(GPreviousHandler);
    GPreviousHandler = nullptr;
}

QStringList &TFallbackCounter::Messages()
{
    static QStringList List;
    return List;
}

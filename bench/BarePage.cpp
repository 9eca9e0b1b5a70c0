// The benchmark's baseline: a plain Qt WebEngine page without a view.
#include "bench/BarePage.h"

#include "bench/BenchTiming.h"
#include "engine/EngineErrors.h"

#include <QBuffer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {
// Drives a Qt WebEngine page through blocking calls, so that its work can be timed against an
// editor's. Construction sets up a profile with its own scheme handler, loads an empty document
// and turns design mode on. LoadBytes hands its bytes to the handler before it navigates, because
// the engine fetches them back through requestStarted. Scripts pass through TryEvaluateOn, which,
// like Load, spins a local event loop until an answer or a deadline arrives. RegisterScheme must
// have run before a page is built.
const char SchemeText[] = "benchdoc";
// Deadlines generous enough for a 10 MB document on a shared machine.
constexpr int LoadDeadline = 600000;
constexpr int ScriptDeadline = 120000;
} // namespace

// Serves the one document of its page, as UTF-8 HTML.
class TBareSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    QByteArray FDocument;

    void requestStarted(QWebEngineUrlRequestJob *AJob) override
    {
        // The job owns the buffer, so the data stays alive as long as the reply can still read it.
        auto *Buffer = new QBuffer(AJob);
        if (AJob->requestUrl().host() != QLatin1String("blank"))
            Buffer->setData(FDocument);
        Buffer->open(QIODevice::ReadOnly);
        AJob->reply(QByteArrayLiteral("text/html;charset=utf-8"), Buffer);
    }
};

void TBarePage::RegisterScheme()
{
    QWebEngineUrlScheme Scheme(SchemeText);
    // With Host syntax the engine parses a host out of the URL, which requestStarted needs to tell
    // a blank page from a document.
    Scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    Scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(Scheme);
}

TBarePage::TBarePage(bool AShown)
{
    FProfile = new QWebEngineProfile(this);
    FHandler = new TBareSchemeHandler(FProfile);
    FProfile->installUrlSchemeHandler(SchemeText, FHandler);
    FProfile->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // The page has a profile but no parent, so the destructor must delete it; the profile is a
    // child of this object and goes later, in the base destructor.
    FPage = new QWebEnginePage(FProfile);
    if (AShown) {
        FWindow = new QWidget;
        FWindow->setWindowTitle(QStringLiteral("bare page"));
        auto *Layout = new QVBoxLayout(FWindow);
        Layout->setContentsMargins(0, 0, 0, 0);
        auto *View = new QWebEngineView(FWindow);
        View->setPage(FPage);
        Layout->addWidget(View);
        FView = View;
        FWindow->resize(1024, 768);
        FWindow->show();
    }
    Load(QUrl(QStringLiteral("%1://blank/").arg(SchemeText)));
    // Design mode belongs to the document, not to the page: a document loaded later starts with it
    // off.
    Evaluate(QStringLiteral("document.designMode = 'on'; true"));
}

TBarePage::~TBarePage()
{
    // The view lets go of the page, and the page must go before its profile.
    delete FWindow;
    delete FPage;
}

void TBarePage::Load(const QUrl &AURL)
{
    QEventLoop Loop;
    bool Finished = false, Succeeded = false;
    // Loop is the context object, so the connection ends with this call and a later signal cannot
    // reach the dead locals.
    connect(FPage, &QWebEnginePage::loadFinished, &Loop, [&](bool AOk) {
        Finished = true;
        Succeeded = AOk;
        Loop.quit();
    });
    QTimer::singleShot(LoadDeadline, &Loop, &QEventLoop::quit);
    FPage->load(AURL);
    // Quitting a loop that is not yet running has no effect, so a load that has already finished
    // must skip exec or it would wait for the deadline.
    if (!Finished)
        Loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!Finished || !Succeeded)
        throw Exception(QStringLiteral("The bare page could not load %1").arg(AURL.toString()));
}

void TBarePage::LoadBytes(const QByteArray &ABytes)
{
    static int GDocument = 0;
    FHandler->FDocument = ABytes;
    // A new path every time, so the engine never answers from a cache.
    Load(QUrl(QStringLiteral("%1://doc/%2.html").arg(SchemeText).arg(++GDocument)));
}

QVariant TBarePage::Evaluate(const QString &AScript)
{
    return EvaluateOn(FPage, AScript);
}

QVariant TBarePage::EvaluateOn(QWebEnginePage *APage, const QString &AScript)
{
    QVariant Value;
    if (!TryEvaluateOn(APage, AScript, ScriptDeadline, &Value))
        throw Exception(QStringLiteral("The bare page did not answer a script in time"));
    return Value;
}

bool TBarePage::TryEvaluate(const QString &AScript, int ADeadline, QVariant *AValue)
{
    return TryEvaluateOn(FPage, AScript, ADeadline, AValue);
}

bool TBarePage::TryEvaluateOn(QWebEnginePage *APage, const QString &AScript, int ADeadline, QVariant *AValue)
{
    QEventLoop Loop;
    bool Finished = false;
    QVariant Value;
    // The callback may outlive this frame when the deadline passes first.
    auto Alive = std::make_shared<bool>(true);
    // Alive is captured by value and the rest by reference: a late answer sees false and returns
    // before it touches locals that no longer exist.
    APage->runJavaScript(AScript, QWebEngineScript::ApplicationWorld, [&, Alive](const QVariant &AValue) {
        if (!*Alive)
            return;
        Finished = true;
        Value = AValue;
        Loop.quit();
    });
    QTimer::singleShot(ADeadline, &Loop, &QEventLoop::quit);
    if (!Finished)
        Loop.exec(QEventLoop::ExcludeUserInputEvents);
    *Alive = false;
    // On a timeout the caller's variable keeps its old value.
    if (Finished && AValue)
        *AValue = Value;
    return Finished;
}

QWidget *TBarePage::KeyTargetOf(QWidget *AView)
{
    QWidget *Target = AView;
    while (Target && Target->focusProxy())
        Target = Target->focusProxy();
    return Target;
}

void TBarePage::FocusView(bool AClick)
{
    if (!FView)
        throw Exception(QStringLiteral("The bare page is not shown"));
    FWindow->activateWindow();
    FView->setFocus();
    if (AClick)
        ClickInto(FView);
    Evaluate(QStringLiteral("window.focus(); true"));
}

void TBarePage::ClickInto(QWidget *AView)
{
    // After a few navigations the view's focus alone no longer routes keys into the page (the
    // renderer's widget was replaced); a click into the document does, as a user's does.
    QTest::mouseClick(KeyTargetOf(AView), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    BenchTiming::PumpEvents(100);
}

QWidget *TBarePage::KeyTarget() const
{
    return KeyTargetOf(FView);
}

void TBarePage::Settle()
{
    SettlePage(FPage);
}

void TBarePage::SettlePage(QWebEnginePage *APage)
{
    // Reading offsetHeight makes the engine bring the layout up to date before it answers; a
    // document without a body gives 0.
    EvaluateOn(APage, QStringLiteral("document.body ? document.body.offsetHeight : 0"));
    BenchTiming::PumpEvents(150);
}

QString TBarePage::SerializeDocument()
{
    // outerHTML of the root element leaves out the doctype, so it is serialised separately and put
    // on a line of its own.
    return Evaluate(QStringLiteral(
        "(document.doctype ? new XMLSerializer().serializeToString(document.doctype) + '\\n' : '')"
        " + document.documentElement.outerHTML")).toString();
}

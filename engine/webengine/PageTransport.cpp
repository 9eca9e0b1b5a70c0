// The page transport of one browser control.
#include "engine/webengine/PageTransport.h"

#include "engine/EngineErrors.h"
#include "engine/EngineInterfaces.h"
#include "engine/EventWait.h"
#include "engine/ExceptionGuard.h"
#include "engine/WebBrowser.h"
#include "engine/webengine/EngineContextMenu.h"
#include "engine/webengine/EngineProfile.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// A call may wait for the engine to lay out a long document again (tens of seconds for ten
// megabytes on a slow machine); only an engine that stays silent longer is taken as hung.
int GCallTimeout = 120000;
// The engine calls of all controls that wait for the page right now. A control's change
// notification runs handlers that call the page; run inside another control's waiting call, such
// a call waited out its whole deadline while the controls started (its answer came no sooner than
// the outer call's). Nothing of any control's therefore runs nested in a waiting call: change
// notifications wait for the calls to end, and a call that the host's own event processing starts
// inside one fails at once.
int GWaitingCalls = 0;
// Numbers the calls of all controls, so that a late answer can be asked after.
int GCallNumber = 0;
// After how long, in milliseconds, a call's answer is late enough to ask the page about it.
constexpr int LateAnswer = 2000;

// Counts a waiting call of the transport and of all transports while it lives.
class TWaitingCall
{
public:
    explicit TWaitingCall(int &ADepth) : FDepth(ADepth) { ++FDepth; ++GWaitingCalls; }
    ~TWaitingCall() { --FDepth; --GWaitingCalls; }
    TWaitingCall(const TWaitingCall &) = delete;
    TWaitingCall &operator=(const TWaitingCall &) = delete;

private:
    int &FDepth;
};

// A load may take long for a large document; it gets its own, wider deadline.
constexpr int LoadTimeout = 300000;

// The agent's parts, in the order they load: the formatting and the journal first, then the
// transport with its operation table, the formatting's, the editing's and the selection's
// operations, and the events and reports, which install the agent.
const char *const AgentParts[] = {"FormatShared.js", "FormatInline.js", "FormatValues.js", "FormatParagraphs.js",
                                  "FormatBlock.js", "FormatAlign.js", "UndoJournal.js", "AgentTransport.js",
                                  "AgentEdit.js", "AgentFormat.js", "AgentSelection.js", "AgentReports.js"};

// The agent's source with its configuration: the report token, the states it reports (by the
// command table's order) and the operations the C++ side calls. The parts share one namespace
// object; both it and the configuration are local to the block. An agent that is already in
// the page (the source runs again for a document it was not injected into) only installs again.
QString AgentScript(const QString &AToken)
{
    QJsonArray States;
    for (TEngineCommand Command : EngineCommands::States())
        States.append(EngineCommands::PageName(Command));
    const QJsonObject Config{{QStringLiteral("token"), AToken},
                             {QStringLiteral("states"), States},
                             {QStringLiteral("operations"), QJsonArray::fromStringList(AgentOperations::Names())}};
    QString Source = QStringLiteral("if (window.__zo) { window.__zo.install(); } else {\n"
                                    "const __zoConfig = %1;\nconst __zoAgent = { config: __zoConfig };\n")
                         .arg(QString::fromUtf8(QJsonDocument(Config).toJson(QJsonDocument::Compact)));
    for (const char *Name : AgentParts) {
        QFile File(QStringLiteral(":/engine/") + QLatin1String(Name));
        if (!File.open(QIODevice::ReadOnly))
            qFatal("The engine layer's page agent is missing from the resources: %s", Name);
        Source += QString::fromUtf8(File.readAll()) + QLatin1Char('\n');
    }
    return Source + QStringLiteral("}\n");
}

// The charset the bytes declare or carry: a byte-order mark or a meta declaration near the
// start leave the choice to the engine; otherwise valid UTF-8 is said to be UTF-8, because the
// engine would take it for windows-1252.
QString MimeCharsetFor(const QByteArray &ABytes)
{
    if (ABytes.startsWith("\xEF\xBB\xBF") || ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
        return QString();
    const QByteArray Head = ABytes.left(4096).toLower();
    if (Head.contains("charset"))
        return QString();
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)Decoder.decode(ABytes);
    if (!Decoder.hasError())
        return QStringLiteral("utf-8");
    return QString();
}

} // namespace

// The page: it refuses navigations the transport did not ask for (a dropped file, a link) and
// passes the agent's console messages on.
class TPageTransport::TPage : public QWebEnginePage
{
public:
    explicit TPage(TPageTransport *AOwner) : QWebEnginePage(TEngineProfile::Profile()), FOwner(AOwner) {}

protected:
    bool acceptNavigationRequest(const QUrl &AURL, NavigationType, bool AIsMainFrame) override
    {
        if (!AIsMainFrame)
            return AURL.scheme() == TEngineProfile::SchemeName() || AURL.scheme() == QLatin1String("data")
                   || AURL.scheme() == QLatin1String("about");
        return FOwner->AcceptsNavigation(AURL);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &AMessage, int,
                                  const QString &) override
    {
        FOwner->OnConsoleMessage(AMessage);
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    TPageTransport *FOwner;
};

TPageTransport::TPageTransport(QWidget *AHost)
    : FHost(AHost)
{
    // Before anything of the engine starts: it would end the process where it cannot run.
    TEngineProfile::CheckEngineCanStart();
    TEngineProfile::AddBrowser();
    FToken = QStringLiteral("\x01zo-%1:").arg(QRandomGenerator::global()->generate64(), 0, 36);
    FAgentScript = AgentScript(FToken);

    FView = new QWebEngineView(FHost);
    EngineContextMenu::Install(FView, [this] {
        RunGuarded([this] {
            Call(TAgentOp::InsertPlainText, {QGuiApplication::clipboard()->text()});
            ReportChangeNow();
        });
    });
    FPage = new TPage(this);
    FPage->setParent(FView);
    FView->setPage(FPage);

    QWebEngineScript Agent;
    Agent.setName(QStringLiteral("zo-agent"));
    Agent.setSourceCode(FAgentScript);
    Agent.setInjectionPoint(QWebEngineScript::DocumentCreation);
    Agent.setWorldId(QWebEngineScript::ApplicationWorld);
    Agent.setRunsOnSubFrames(false);
    FPage->scripts().insert(Agent);

    connect(FPage, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &AInfo) {
        if (AInfo.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        OnLoadFinished(AInfo.url(), AInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
    });
    connect(FPage, &QWebEnginePage::renderProcessTerminated, this, [this] { OnRendererGone(); });
    connect(FPage, &QWebEnginePage::loadProgress, this, [this](int AProgress) {
        if (FPhase == TPhase::Loading && FRecoveryState == TRecovery::None)
            emit LoadProgress(AProgress);
    });
    FCopyTimer.setSingleShot(true);
    connect(&FCopyTimer, &QTimer::timeout, this, [this] { TakeRecoveryCopy(); });
    connect(FPage, &QWebEnginePage::selectionChanged, this, [this] { ReportChange(); });
}

TPageTransport::~TPageTransport()
{
    for (const QUrl &Served : {FPublishedURL, FRetiredURL})
        if (Served.isValid())
            TEngineProfile::WithdrawDocument(Served);
    // The view belongs to the host widget when the host still exists; otherwise it is ours.
    if (FView && !FHost)
        delete FView;
    TEngineProfile::RemoveBrowser();
}

void TPageTransport::SetCallTimeout(int AMilliseconds)
{
    GCallTimeout = AMilliseconds;
}

int TPageTransport::CallTimeout()
{
    return GCallTimeout;
}

// ---- Loads ----

bool TPageTransport::WantsOwnRenderer(qint64 ASize) const
{
    // A renderer keeps the memory a large document made it take (and an edit of all of it takes
    // gigabytes) long after the document has gone, and later loads in it run slower. A large
    // document therefore comes and goes with a renderer of its own; small ones share one, as a
    // new renderer costs about a tenth of a second.
    const qint64 Limit = TWebBrowser::OwnRendererSize();
    return ASize >= Limit || FPublishedSize >= Limit;
}

QUrl TPageTransport::Publish(const QByteArray &ABytes, const QString &ALocalFile)
{
    RequireOwnThread();
    return Publish(ABytes, MimeCharsetFor(ABytes), ALocalFile, ABytes.size(), WantsOwnRenderer(ABytes.size()));
}

QUrl TPageTransport::Publish(const QByteArray &ABytes, const QString &ACharset, const QString &ALocalFile, qint64 ASize,
                             bool AOwnRenderer)
{
    const QUrl Published = TEngineProfile::PublishDocument(ABytes, ACharset, ALocalFile, AOwnRenderer);
    // The document served so far stays until the new one has loaded: a cancelled load goes back
    // to it.
    if (FRetiredURL.isValid())
        TEngineProfile::WithdrawDocument(FRetiredURL);
    FRetiredURL = FPublishedURL;
    FRetiredSize = FPublishedSize;
    FPublishedURL = Published;
    FPublishedSize = ASize;
    return Published;
}

bool TPageTransport::RenewForWrittenDocument(qint64 ASize)
{
    WaitForLoad();
    if (!WantsOwnRenderer(ASize))
        return false;
    // The empty page's load would end what KeepForCancel set up; the written load after it is
    // the one that the kept document belongs to.
    const TBeforeLoad Before = FBeforeLoad;
    const bool Cancellable = FCancellable;
    // Served as UTF-8, as the blank page is: the document's character set stays what it was.
    Load(Publish(QByteArray(), QStringLiteral("utf-8"), QString(), ASize, true));
    WaitForLoad();
    CheckLoaded();
    FBeforeLoad = Before;
    FCancellable = Cancellable;
    return true;
}

void TPageTransport::CheckLoaded() const
{
    if (RendererGone())
        throw EOleException(QStringLiteral("The HTML engine's renderer process ended while loading the document"));
    if (LoadFailed())
        throw EOleException(QStringLiteral("The HTML engine could not load the document"));
}

void TPageTransport::Load(const QUrl &AURL)
{
    RequireOwnThread();
    ++FGeneration;
    FRequestedURL = AURL;
    FDocumentURL = AURL;
    FRecovery = TRecoveryCopy();
    FReportedVersion.clear();
    FRecoveryState = TRecovery::None;
    FPhase = TPhase::Loading;
    FDirty = false;
    FStates.clear();
    FStatesReport = 0;
    FStateFreshness = -1;
    // Loading is not a change: the new document's first report sets the version to compare with.
    FContentVersion = -1;
    if (FModified) {
        FModified = false;
        FNews.Modification = true;
    }
    // The new document's history starts empty.
    FUndoAvailable = false;
    FRedoAvailable = false;
    // A load into a new renderer replaces the view's widget for the keys, and the keyboard focus
    // goes nowhere with the old one; the load's end gives it back.
    FRefocus = FRefocus || FView->hasFocus();
    emit LoadStarted();
    FPage->load(AURL);
}

bool TPageTransport::AcceptsNavigation(const QUrl &AURL)
{
    // Only the load this transport started may leave the document.
    if (FPhase == TPhase::Loading && AURL == FRequestedURL)
        return true;
    emit NavigationRefused();
    return false;
}

void TPageTransport::OnLoadFinished(const QUrl &AURL, bool AOk)
{
    if (FPhase != TPhase::Loading || AURL != FRequestedURL || FRecoveryState == TRecovery::Restoring)
        return;
    if (FRecoveryState == TRecovery::Loading) {
        FRecoveryState = TRecovery::Restoring;
        RestoreRecoveryCopy();
        return;
    }
    FRecovery.Taken = QTime::currentTime();
    FPhase = AOk ? TPhase::Loaded : TPhase::Failed;
    // A document has replaced the one before it for good (the blank page that comes first in
    // some loads does not count).
    if (AURL != TEngineProfile::BlankURL()) {
        FBeforeLoad = TBeforeLoad();
        FCancellable = false;
        if (FRetiredURL.isValid())
            TEngineProfile::WithdrawDocument(FRetiredURL);
        FRetiredURL = QUrl();
    }
    FHasDocument = true;
    // The new document's agent counts its reports from the start.
    FStates.clear();
    FStatesReport = 0;
    FStateFreshness = -1;
    HandFocusToPage();
    FNews.Loaded = true;
    FNews.LoadOk = AOk;
    emit LoadEnded();
    ReportChange();
}

void TPageTransport::HandFocusToPage()
{
    // The page was hidden while it loaded; it shows again with its view. A document that loads
    // hidden does not get the engine's focus, while the view keeps the keyboard focus and so gets
    // no new focus event: keys typed after the load would go nowhere until a click. The view's
    // focus is handed to the page again (the engine ignores a focus-in it believes it has).
    FPage->setVisible(FView->isVisible());
    if (FPage->isVisible()) {
        if (FView->hasFocus()) {
            QWidget *Target = FView;
            while (Target->focusProxy())
                Target = Target->focusProxy();
            QFocusEvent FocusOut(QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(Target, &FocusOut);
            QFocusEvent FocusIn(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(Target, &FocusIn);
        } else if (FRefocus && !QApplication::focusWidget()) {
            FView->setFocus(Qt::OtherFocusReason);
        }
    }
    FRefocus = false;
}

int TPageTransport::ReadyState() const
{
    RequireOwnThread();
    // A blank page that is still on its way is as good as there: calls on it wait for it, and a
    // load that follows replaces it without waiting for it.
    if (Loading())
        return FRequestedURL == TEngineProfile::BlankURL() ? READYSTATE_INTERACTIVE : READYSTATE_LOADING;
    return FHasDocument ? READYSTATE_COMPLETE : READYSTATE_UNINITIALIZED;
}

void TPageTransport::WaitForLoad()
{
    RequireOwnThread();
    if (!Loading())
        return;
    bool Ended = false;
    bool Cancelled = false;
    bool WasModified = false;
    // Only a cancel asked for while this load waits stops it.
    FCancelRequested = false;
    {
        const TWaitingCall Waiting(FCallDepth);
        // Input is held back: a key typed now belongs to the document that is on its way. The
        // Escape key stops a load (not the return of a document after a renderer's end).
        TEventWait Wait(TInputPolicy::HoldUserInput);
        Wait.WakeOn(this, &TPageTransport::LoadEnded)
            .WakeOn(this, &TPageTransport::CancelRequested)
            .WakeOn(FPage, &QWebEnginePage::renderProcessTerminated);
        if (FRecoveryState == TRecovery::None)
            Wait.OnEscape([this] { CancelLoad(); });
        Ended = Wait.Until([this] { return !Loading() || FCancelRequested; }, LoadTimeout);
        // A load that ended as the key came stays.
        if (FCancelRequested && Loading()) {
            Cancelled = true;
            WasModified = FBeforeLoad.Kept && FBeforeLoad.Copy.Modified;
            ReturnToDocumentBeforeLoad(Wait);
            Ended = !Loading();
        }
        // The load is over either way: the Escape key no longer asks for a cancel in calls.
        FCancelRequested = false;
        FCancellable = false;
    }
    if (Cancelled && Ended) {
        // The document is as it was before the load, unsaved changes included (the restore
        // marked them in the page; the flag here follows). The load itself ended unsuccessfully.
        FNews.Loaded = true;
        FNews.LoadOk = false;
        if (WasModified != FModified)
            SetModified(WasModified);
        else
            ReportChange();
        throw EAbort::LoadCancelled(QString());
    }
    if (!Ended) {
        FPhase = TPhase::Failed;
        FNews.Loaded = true;
        FNews.LoadOk = false;
        ReportChange();
        throw EOleException::NotInTime(QStringLiteral("finish loading the document"));
    }
}

// ---- Calls ----

QVariant TPageTransport::RunScript(const QString &AScript, int ATimeout, const QString &AProbe)
{
    struct TPending
    {
        bool Done = false;
        QVariant Value;
        TEventWait *Wait = nullptr;
    };
    auto Pending = std::make_shared<TPending>();
    std::shared_ptr<TPending> Probe;
    QList<std::shared_ptr<TPending>> Probes;
    // Input is held back: a key or click must not run inside the caller's call.
    TEventWait Wait(TInputPolicy::HoldUserInput);
    Pending->Wait = &Wait;
    const auto Send = [this](const QString &AText, const std::shared_ptr<TPending> &AAnswer) {
        FPage->runJavaScript(AText, QWebEngineScript::ApplicationWorld, [AAnswer](const QVariant &AValue) {
            AAnswer->Done = true;
            AAnswer->Value = AValue;
            if (AAnswer->Wait)
                AAnswer->Wait->Wake();
        });
    };
    Send(AScript, Pending);
    const int Losses = FRendererLosses;
    const QDeadlineTimer Deadline(ATimeout);
    {
        const TWaitingCall Waiting(FCallDepth);
        Wait.WakeOn(FPage, &QWebEnginePage::renderProcessTerminated);
        // A step of a load in steps runs to its end; the Escape key asks for a cancel after it.
        if (FCancellable && FRecoveryState == TRecovery::None)
            Wait.OnEscape([this] { CancelLoad(); });
        // The engine has been seen to lose a call sent right after a load: its answer never
        // came. A call that is late is asked after (AProbe runs behind it in the page); when it
        // never ran, it is sent again, and when only its answer was lost, the page still has it.
        bool Probing = false;
        int Resent = 0;
        for (;;) {
            const int Slice = AProbe.isEmpty() || Probing ? int(Deadline.remainingTime())
                                                          : int(qMin<qint64>(LateAnswer, Deadline.remainingTime()));
            Wait.Until([&] { return Pending->Done || (Probing && Probe->Done) || RendererGone() || FRendererLosses != Losses; },
                       qMax(1, Slice));
            if (Pending->Done || RendererGone() || FRendererLosses != Losses || Deadline.hasExpired() || AProbe.isEmpty())
                break;
            if (!Probing) {
                Probing = true;
                Probe = std::make_shared<TPending>();
                Probe->Wait = &Wait;
                Probes.append(Probe);
                Send(AProbe, Probe);
                continue;
            }
            if (!Probe->Done)
                continue;
            Probing = false;
            const QVariantMap Known = Probe->Value.toMap();
            if (Known.contains(QStringLiteral("answer"))) {
                Pending->Done = true;
                Pending->Value = Known.value(QStringLiteral("answer"));
                break;
            }
            if ((Known.value(QStringLiteral("unknown")).toBool() || Known.value(QStringLiteral("nolib")).toBool())
                && Resent < 3) {
                ++Resent;
                qWarning("The HTML engine lost a call; it is sent again");
                Send(AScript, Pending);
            }
        }
    }
    // An answer that comes after the deadline finds nobody waiting.
    Pending->Wait = nullptr;
    for (const std::shared_ptr<TPending> &Each : std::as_const(Probes))
        Each->Wait = nullptr;
    if (!Pending->Done) {
        if (RendererGone())
            throw EOleException::RendererEnded();
        if (FRendererLosses != Losses)
            throw EOleException::RendererRestarting();
        throw EOleException::NoAnswer(ATimeout);
    }
    return Pending->Value;
}

QVariant TPageTransport::Call(TAgentOp AOp, const QVariantList &AArgs, int AGeneration)
{
    return CallByName(AgentOperations::Name(AOp), AArgs, AGeneration);
}

QVariant TPageTransport::CallByName(const QString &AOp, const QVariantList &AArgs, int AGeneration)
{
    RequireOwnThread();
    // Anything that reaches the page may change what the states would answer.
    FStates.clear();
    if (AGeneration >= 0 && AGeneration != FGeneration)
        throw EOleException::DocumentReplaced();
    if (GWaitingCalls > 0)
        throw EOleException::Reentered(AOp);
    WaitForLoad();
    if (RendererGone())
        throw EOleException::RendererEnded();
    // Arguments travel as JSON, never spliced into the script as text of their own.
    const int Id = ++GCallNumber;
    const QJsonArray Request{AOp, QJsonArray::fromVariantList(AArgs), QJsonArray::fromStringList(FReleased), Id};
    const QString Json = QString::fromUtf8(QJsonDocument(Request).toJson(QJsonDocument::Compact));
    const QString Script =
        QStringLiteral("(function(r){return window.__zo ? window.__zo.call(r[0], r[1], r[2], r[3]) : {nolib:true};})(%1)").arg(Json);
    const QString Probe = QStringLiteral("window.__zo ? window.__zo.answer(%1) : {nolib:true}").arg(Id);
    QVariantMap Result;
    try {
        Result = RunScript(Script, GCallTimeout, Probe).toMap();
        if (Result.value(QStringLiteral("nolib")).toBool()) {
            // A document that the agent was not injected into (the very first one): install it now.
            RunScript(FAgentScript, GCallTimeout);
            Result = RunScript(Script, GCallTimeout, Probe).toMap();
        }
    } catch (const EOleException &Error) {
        throw EOleException(Error.Message() + QStringLiteral(" (while running \"%1\")").arg(AOp));
    }
    FReleased.clear();
    const QVariantMap State = Result.value(QStringLiteral("state")).toMap();
    if (!State.isEmpty())
        NoteDocumentState({State.value(QStringLiteral("version")).toLongLong(), State.value(QStringLiteral("modified")).toBool(),
                           State.value(QStringLiteral("undo")).toBool(), State.value(QStringLiteral("redo")).toBool()},
                          2 * State.value(QStringLiteral("report")).toLongLong() + 1);
    if (!Result.value(QStringLiteral("ok")).toBool()) {
        QString Error = Result.value(QStringLiteral("error")).toString();
        if (Error.isEmpty())
            Error = QStringLiteral("The HTML engine failed to run \"%1\"").arg(AOp);
        throw EOleException(Error);
    }
    return Result.value(QStringLiteral("value"));
}

void TPageTransport::ReleaseHandle(const QString &AHandle)
{
    if (AHandle.isEmpty())
        return;
    // An object that another thread let go of (its calls refused) is forgotten on this one.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, AHandle] { FReleased.append(AHandle); }, Qt::QueuedConnection);
        return;
    }
    FReleased.append(AHandle);
}

void TPageTransport::RequireOwnThread() const
{
    if (QThread::currentThread() != thread())
        throw EWrongThread();
}

QVariant TPageTransport::Evaluate(const QString &AScript)
{
    Call(TAgentOp::Release);
    return RunScript(AScript, GCallTimeout);
}

bool TPageTransport::CommandState(TEngineCommand ACommand, int AGeneration)
{
    RequireOwnThread();
    if (AGeneration == FGeneration && !Loading()) {
        auto Cached = FStates.constFind(int(ACommand));
        if (Cached != FStates.constEnd())
            return *Cached;
    }
    const QList<TEngineCommand> &Commands = EngineCommands::States();
    QStringList Names;
    for (TEngineCommand Command : Commands)
        Names.append(EngineCommands::PageName(Command));
    const QVariantMap Answer = Call(TAgentOp::QueryCommandStates, {Names}, AGeneration).toMap();
    const QVariantList States = Answer.value(QStringLiteral("states")).toList();
    if (States.size() != Commands.size())
        throw EOleException(QStringLiteral("The HTML engine gave no command states"));
    const qint64 Report = Answer.value(QStringLiteral("report")).toLongLong();
    if (Report < FStatesReport && FStates.contains(int(ACommand))) {
        // A report newer than the answer arrived while the call waited: its states hold.
        return FStates.value(int(ACommand));
    }
    FStatesReport = qMax(FStatesReport, Report);
    for (int Index = 0; Index < Commands.size(); ++Index)
        FStates.insert(int(Commands.at(Index)), States.at(Index).toBool());
    // The answers hold only while nothing can have changed the page: until the event loop runs.
    QTimer::singleShot(0, this, [this] { FStates.clear(); });
    return FStates.value(int(ACommand));
}

bool TPageTransport::CallsWaiting()
{
    return GWaitingCalls > 0;
}

void TPageTransport::CrashRenderer()
{
    FRequestedURL = QUrl(QStringLiteral("chrome://crash"));
    FPhase = TPhase::Loading;
    FPage->load(FRequestedURL);
}

// The page transport of one browser control: the page and view, and what ties its parts together.
#include "engine/webengine/PageTransport.h"

#include "engine/EngineErrors.h"
#include "engine/EventWait.h"
#include "engine/ExceptionGuard.h"
#include "engine/webengine/EngineContextMenu.h"
#include "engine/webengine/EngineProfile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// A load may take long for a large document; it gets its own, wider deadline.
constexpr int LoadTimeout = 300000;
// How long a cancelled load may take to give the document before it back.
constexpr int ReturnTimeout = 60000;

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

    FView = new QWebEngineView(FHost);
    EngineContextMenu::Install(FView, [this] { emit PasteRequested(); }, [this] {
        RunGuarded([this] {
            Call(TAgentOp::InsertPlainText, {QGuiApplication::clipboard()->text()});
            ReportChangeNow();
        });
    }, [this](TLinkAction AAction, const QUrl &AUrl) { emit LinkActionRequested(AAction, AUrl); });
    FPage = new TPage(this);
    FPage->setParent(FView);
    FView->setPage(FPage);
    FLoads = std::make_unique<TPageLoads>(FView, FPage);
    FChannel = std::make_unique<TAgentChannel>(FPage, [this] { return RendererGone(); });
    FNews = std::make_unique<TDocumentNews>(*FChannel);
    FRecovery = std::make_unique<TRendererRecovery>(FPage, *FLoads, *FChannel);

    QWebEngineScript Agent;
    Agent.setName(QStringLiteral("zo-agent"));
    Agent.setSourceCode(FChannel->AgentScript());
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
        if (Loading() && FRecovery->Idle())
            emit LoadProgress(AProgress);
    });
    connect(FPage, &QWebEnginePage::selectionChanged, this, [this] { ReportChange(); });
    connect(FRecovery.get(), &TRendererRecovery::Restored, this, [this] { OnRestored(); });
}

TPageTransport::~TPageTransport()
{
    // The view belongs to the host widget when the host still exists; otherwise it is ours.
    if (FView && !FHost)
        delete FView;
    TEngineProfile::RemoveBrowser();
}

void TPageTransport::RequireOwnThread() const
{
    if (QThread::currentThread() != thread())
        throw EWrongThread();
}

qint64 TPageTransport::RendererPid() const
{
    return FPage->renderProcessPid();
}

// ---- Loads ----

QUrl TPageTransport::Publish(const QByteArray &ABytes, const QString &ALocalFile)
{
    RequireOwnThread();
    return FLoads->Publish(ABytes, ALocalFile);
}

bool TPageTransport::RenewForWrittenDocument(qint64 ASize)
{
    WaitForLoad();
    if (!WantsOwnRenderer(ASize))
        return false;
    // The empty page's load would end what KeepForCancel set up; the written load after it is
    // the one that the kept document belongs to.
    const TBeforeLoad Before = FLoads->Kept();
    const bool Cancellable = FLoads->Cancellable();
    // Served as UTF-8, as the blank page is: the document's character set stays what it was.
    Load(FLoads->Publish(QByteArray(), QStringLiteral("utf-8"), QString(), ASize, true));
    WaitForLoad();
    CheckLoaded();
    FLoads->RestoreCancellable(Before, Cancellable);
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
    FRecovery->ResetForLoad();
    FNews->BeginLoad();
    FLoads->Begin(AURL);
    emit LoadStarted();
    FLoads->Navigate(AURL);
}

bool TPageTransport::AcceptsNavigation(const QUrl &AURL)
{
    // Only the load this transport started may leave the document.
    if (FLoads->IsRequested(AURL))
        return true;
    emit NavigationRefused();
    return false;
}

void TPageTransport::OnLoadFinished(const QUrl &AURL, bool AOk)
{
    if (!FLoads->IsRequested(AURL) || FRecovery->Restoring())
        return;
    if (FRecovery->Reloading()) {
        FRecovery->RestoreCopy();
        return;
    }
    FRecovery->NoteLoaded();
    // The new document's agent counts its reports from the start.
    FNews->ResetReports();
    FLoads->Finish(AURL, AOk);
    FNews->NoteLoadEnd(AOk);
    emit LoadEnded();
    ReportChange();
}

int TPageTransport::ReadyState() const
{
    RequireOwnThread();
    return FLoads->ReadyState();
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
    FLoads->ClearCancelRequest();
    {
        const TAgentChannel::TWaitingCall Waiting(*FChannel);
        // Input is held back: a key typed now belongs to the document that is on its way. The
        // Escape key stops a load (not the return of a document after a renderer's end).
        TEventWait Wait(TInputPolicy::HoldUserInput);
        Wait.WakeOn(this, &TPageTransport::LoadEnded)
            .WakeOn(this, &TPageTransport::CancelRequested)
            .WakeOn(FPage, &QWebEnginePage::renderProcessTerminated);
        if (FRecovery->Idle())
            Wait.OnEscape([this] { CancelLoad(); });
        Ended = Wait.Until([this] { return !Loading() || FLoads->CancelRequested(); }, LoadTimeout);
        // A load that ended as the key came stays.
        if (FLoads->CancelRequested() && Loading()) {
            Cancelled = true;
            WasModified = FLoads->Kept().Kept && FLoads->Kept().Copy.Modified;
            ReturnToDocumentBeforeLoad(Wait);
            Ended = !Loading();
        }
        // The load is over either way: the Escape key no longer asks for a cancel in calls.
        FLoads->EndCancelWait();
    }
    if (Cancelled && Ended) {
        // The document is as it was before the load, unsaved changes included (the restore
        // marked them in the page; the flag here follows). The load itself ended unsuccessfully.
        FNews->NoteLoadEnd(false);
        if (WasModified != FNews->Modified())
            SetModified(WasModified);
        else
            ReportChange();
        throw EAbort::LoadCancelled(QString());
    }
    if (!Ended) {
        FLoads->SetPhase(TPageLoads::TPhase::Failed);
        FNews->NoteLoadEnd(false);
        ReportChange();
        throw EOleException::NotInTime(QStringLiteral("finish loading the document"));
    }
}

void TPageTransport::OnRendererGone()
{
    FChannel->NoteRendererLost();
    FNews->ForgetStates();
    FRecovery->RendererLost(FNews->Modified());
}

void TPageTransport::OnRestored()
{
    // The fresh page's agent counts its reports and versions from the start.
    FNews->ResetReports();
    emit LoadEnded();
    emit Restored();
    ReportChange();
}

// ---- Cancelling a load ----

void TPageTransport::KeepForCancel(bool AMarkup)
{
    RequireOwnThread();
    FLoads->BeginCancellable();
    if (FLoads->Phase() != TPageLoads::TPhase::Loaded || !FLoads->HasDocument() || !FRecovery->Idle()
        || !FLoads->DocumentURL().isValid())
        return;
    // Only a document changed since it loaded needs its markup copied; the rest loads again
    // from where it came from.
    const bool Changed = AMarkup || FNews->Modified() || !FRecovery->CopyHtml().isEmpty();
    const QVariantMap Copy =
        FChannel->RunScript(TRendererRecovery::CopyScript(Changed), CallTimeout(), QString(), EscapeDuringCall()).toMap();
    if (Copy.isEmpty())
        return;
    TBeforeLoad Before;
    Before.Kept = true;
    Before.URL = FLoads->DocumentURL();
    Before.Copy.Html = Copy.value(QStringLiteral("html")).toString();
    Before.Copy.DesignMode = Copy.value(QStringLiteral("design")).toBool();
    Before.Copy.Taken = QTime::currentTime();
    Before.Copy.Modified = FNews->Modified();
    FLoads->Keep(Before);
}

void TPageTransport::CancelLoad()
{
    RequireOwnThread();
    if (FRecovery->Idle() && FLoads->RequestCancel())
        emit CancelRequested();
}

void TPageTransport::ReturnToDocumentBeforeLoad(TEventWait &AWait)
{
    FPage->triggerAction(QWebEnginePage::Stop);
    const TBeforeLoad Before = FLoads->TakeKept();
    if (!Before.Kept) {
        // Nothing came before (or it could not be kept): the control holds an empty document.
        Load(TEngineProfile::BlankURL());
    } else {
        FLoads->ServeKeptAgain(Before.URL);
        FRecovery->BringBack(Before);
    }
    AWait.Until([this] { return !Loading() || RendererGone(); }, ReturnTimeout);
}

void TPageTransport::ReturnToKept()
{
    RequireOwnThread();
    // A document written in pieces is still the page's own: the kept one is written back over
    // it, as a write replaces a document, without a new page.
    const TBeforeLoad Before = FLoads->TakeKept();
    EndCancellable();
    Call(TAgentOp::Close);
    Call(TAgentOp::Write, {Before.Kept ? Before.Copy.Html : QString()});
    Call(TAgentOp::Close);
    if (Before.Kept)
        Call(TAgentOp::SetDesignMode, {Before.Copy.DesignMode ? QStringLiteral("On") : QStringLiteral("Off")});
    if (Before.Copy.Modified != FNews->Modified())
        SetModified(Before.Copy.Modified);
}

void TPageTransport::EndCancellable()
{
    RequireOwnThread();
    FLoads->EndCancellable();
}

// ---- Calls ----

std::function<void()> TPageTransport::EscapeDuringCall()
{
    // A step of a load in steps runs to its end; the Escape key asks for a cancel after it.
    if (FLoads->Cancellable() && FRecovery->Idle())
        return [this] { CancelLoad(); };
    return nullptr;
}

QVariant TPageTransport::Call(TAgentOp AOp, const QVariantList &AArgs, int AGeneration)
{
    return CallByName(AgentOperations::Name(AOp), AArgs, AGeneration);
}

QVariant TPageTransport::CallByName(const QString &AOp, const QVariantList &AArgs, int AGeneration)
{
    RequireOwnThread();
    // Anything that reaches the page may change what the states would answer.
    FNews->ForgetStates();
    if (AGeneration >= 0 && AGeneration != Generation())
        throw EOleException::DocumentReplaced();
    if (CallsWaiting())
        throw EOleException::Reentered(AOp);
    WaitForLoad();
    if (RendererGone())
        throw EOleException::RendererEnded();
    const QVariantMap Result = FChannel->Send(AOp, AArgs, EscapeDuringCall());
    FNews->TakeAnswerState(Result.value(QStringLiteral("state")).toMap());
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
    // An object that another thread let go of (its calls refused) is forgotten on this one.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, AHandle] { FChannel->ReleaseHandle(AHandle); }, Qt::QueuedConnection);
        return;
    }
    FChannel->ReleaseHandle(AHandle);
}

QVariant TPageTransport::Evaluate(const QString &AScript)
{
    Call(TAgentOp::Release);
    return FChannel->RunScript(AScript, CallTimeout(), QString(), EscapeDuringCall());
}

bool TPageTransport::CommandState(TEngineCommand ACommand, int AGeneration)
{
    RequireOwnThread();
    bool Known = false;
    if (AGeneration == Generation() && !Loading() && FNews->KnownState(ACommand, Known))
        return Known;
    QStringList Names;
    for (TEngineCommand Command : EngineCommands::States())
        Names.append(EngineCommands::PageName(Command));
    return FNews->TakeStatesAnswer(Call(TAgentOp::QueryCommandStates, {Names}, AGeneration).toMap(), ACommand);
}

TCaretFormat TPageTransport::CaretFormat()
{
    RequireOwnThread();
    TCaretFormat Known;
    if (!Loading() && FNews->KnownCaretFormat(Known))
        return Known;
    return CaretFormat::FromAgent(Call(TAgentOp::CaretFormat));
}

// ---- Reports ----

void TPageTransport::OnConsoleMessage(const QString &AMessage)
{
    if (!AMessage.startsWith(FChannel->Token()))
        return;
    const QStringView Report = QStringView(AMessage).mid(FChannel->Token().size());
    static const QLatin1String Loaded("loaded ");
    if (Report.startsWith(Loaded)) {
        // The engine reports the end of a load that ran hidden only long after the document has
        // loaded (its timers run throttled); the document's own load event ends the wait.
        OnLoadFinished(QUrl(Report.mid(Loaded.size()).toString()), true);
        return;
    }
    static const QLatin1String Fallback("fallback ");
    if (Report.startsWith(Fallback)) {
        // The agent's own formatting failed and was taken back; the engine's command ran instead.
        // The report is "<command> <error>".
        const QStringView Detail = Report.mid(Fallback.size());
        const qsizetype Space = Detail.indexOf(QLatin1Char(' '));
        const QStringView Command = Space < 0 ? Detail : Detail.left(Space);
        const QStringView Error = Space < 0 ? QStringView() : Detail.mid(Space + 1);
        qWarning("Formatting fallback: %s: %s", qUtf8Printable(Command.toString()), qUtf8Printable(Error.toString()));
        return;
    }
    // The report is "state <number> <content version> <flags> [<states>]" (see the agent's
    // reports): the recovery copies what the version says changed, the news take the rest.
    static const QLatin1String State("state ");
    if (Report.startsWith(State)) {
        const QStringView Rest = Report.mid(State.size());
        const qsizetype Space = Rest.indexOf(QLatin1Char(' '));
        FRecovery->NoteReport(Space < 0 ? QStringView() : Rest.mid(Space + 1));
        FNews->TakeReport(Rest, Loading());
    }
    ReportChange();
}

void TPageTransport::ReportChangeNow()
{
    RequireOwnThread();
    if (Loading() || RendererGone() || !FLoads->HasDocument())
        ReportChange();
    else
        FNews->AnnounceNow();
}

void TPageTransport::EndWrittenLoad(bool AOk)
{
    RequireOwnThread();
    FNews->NoteWrittenLoadEnd(AOk);
    ReportChangeNow();
}

void TPageTransport::SetModified(bool AModified)
{
    RequireOwnThread();
    if (FLoads->HasDocument() && !Loading() && !RendererGone())
        Call(TAgentOp::MarkSaved, {AModified});
    FNews->SetModified(AModified);
}

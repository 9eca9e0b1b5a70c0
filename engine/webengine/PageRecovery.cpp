// The page transport's recovery: the copy of the document it keeps while the user edits, the
// fresh page that a renderer's end brings the copy back into, and the way back from a load that
// the user cancelled.
#include "engine/webengine/PageTransport.h"

#include "engine/EngineErrors.h"
#include "engine/EventWait.h"
#include "engine/ExceptionGuard.h"
#include "engine/webengine/EngineProfile.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// A copy is taken this long after the report of a change at the soonest, so that a burst of keys
// costs one copy; and never more often than once a second, nor than its own cost allows: taking
// copies should cost the renderer no more than a twentieth of its time.
constexpr int CopyDelay = 300;
constexpr int CopyInterval = 1000;
constexpr int CopyCostFactor = 20;
// A document whose copy ends the renderer again each time it is written is not tried for ever:
// the third attempt brings back the document as it loaded, and after that the document is lost.
constexpr int RecoveryAttemptsWithCopy = 2;
constexpr int RecoveryAttempts = 3;
// How often, and how far apart, the copy is offered to a fresh page that is not ready for it.
constexpr int RestoreTries = 600;
constexpr int RestoreRetryDelay = 50;

// The copy as the agent serialises it, with the state a fresh page needs to match it.
const char CopyScript[] =
    "(function(){const z=window.__zo;if(!z)return null;const s=z.ops.serialize();"
    "return {html:s.html,design:document.designMode==='on',version:String(z.modules.journal.version())};})()";
// The same without the markup, for a document that is as it loaded.
const char DesignScript[] = "(function(){return {html:'',design:document.designMode==='on',version:''};})()";
// How long a cancelled load may take to give the document before it back.
constexpr int ReturnTimeout = 60000;

} // namespace

qint64 TPageTransport::RendererPid() const
{
    return FPage->renderProcessPid();
}

void TPageTransport::OnStateReport(QStringView AVersion)
{
    // The report reads "<content version> <flags> ...": a copy is due once the content differs
    // from the copy's.
    const qsizetype Space = AVersion.indexOf(QLatin1Char(' '));
    FReportedVersion = (Space < 0 ? AVersion : AVersion.left(Space)).toString();
    if (FReportedVersion == FRecovery.Version || FCopyTimer.isActive() || FCopyRunning)
        return;
    FCopyTimer.start(int(qMax<qint64>(CopyDelay, qMax<qint64>(CopyInterval, FCopyCost * CopyCostFactor) - FCopyCost)));
}

void TPageTransport::TakeRecoveryCopy()
{
    if (FPhase != TPhase::Loaded || FRecoveryState != TRecovery::None) {
        // A load or a recovery is under way; the copy waits for its end.
        if (FPhase == TPhase::Loading)
            FCopyTimer.start(CopyInterval);
        return;
    }
    FCopyRunning = true;
    const int Generation = FGeneration;
    const int Losses = FRendererLosses;
    const QTime Taken = QTime::currentTime();
    auto Clock = std::make_shared<QElapsedTimer>();
    Clock->start();
    // The page outlives the transport when the host widget keeps the view: the answer must find
    // out whether anybody still wants it.
    QPointer<TPageTransport> Self(this);
    FPage->runJavaScript(QLatin1String(CopyScript), QWebEngineScript::ApplicationWorld,
                         [Self, Generation, Losses, Taken, Clock](const QVariant &AValue) {
        if (!Self)
            return;
        Self->FCopyRunning = false;
        Self->FCopyCost = Clock->elapsed();
        const QVariantMap Copy = AValue.toMap();
        // An answer from a document that has gone since is no copy of the current one.
        if (Copy.isEmpty() || Generation != Self->FGeneration || Losses != Self->FRendererLosses)
            return;
        Self->FRecovery.Html = Copy.value(QStringLiteral("html")).toString();
        Self->FRecovery.DesignMode = Copy.value(QStringLiteral("design")).toBool();
        Self->FRecovery.Version = Copy.value(QStringLiteral("version")).toString();
        Self->FRecovery.Taken = Taken;
        // The page ran long enough to be edited: a later end of the renderer is a new case.
        Self->FRecoveryAttempts = 0;
        // Edits that came while the copy was on its way are copied next.
        if (Self->FReportedVersion != Self->FRecovery.Version && !Self->FReportedVersion.isEmpty())
            Self->FCopyTimer.start(int(qMax<qint64>(CopyInterval, Self->FCopyCost * CopyCostFactor)));
    });
}

void TPageTransport::OnRendererGone()
{
    ++FRendererLosses;
    FCopyTimer.stop();
    FCopyRunning = false;
    FStates.clear();
    if (FGeneration == 0 || !FDocumentURL.isValid() || FRecoveryAttempts >= RecoveryAttempts) {
        FPhase = TPhase::RendererGone;
        FRecoveryState = TRecovery::None;
        return;
    }
    // Unsaved changes stay unsaved in the restored document: closing it must still ask.
    FRecovery.Modified = FModified;
    // Calls made from now on wait for the document to come back, as they wait for a load. The
    // fresh page is asked for once the engine has finished with the old one.
    FPhase = TPhase::Loading;
    FRequestedURL = QUrl();
    FRecoveryState = TRecovery::Pending;
    QTimer::singleShot(0, this, [this] { StartRecovery(); });
}

void TPageTransport::StartRecovery()
{
    if (FRecoveryState != TRecovery::Pending)
        return;
    ++FRecoveryAttempts;
    if (FRecoveryAttempts > RecoveryAttemptsWithCopy)
        FRecovery.Html.clear();
    FRecoveryState = TRecovery::Loading;
    FRestoreTries = 0;
    FRequestedURL = FDocumentURL;
    FRefocus = FRefocus || FView->hasFocus();
    FPage->load(FRequestedURL);
}

void TPageTransport::RestoreRecoveryCopy()
{
    if (FRecovery.Html.isEmpty() && !FRecovery.DesignMode && !FRecovery.Modified) {
        FinishRecovery();
        return;
    }
    // The copy is written as the editors write documents, so the fresh page is in the state the
    // old one was: the same address for relative links, the same markup, design mode on or off.
    const QJsonObject Copy{{QStringLiteral("html"), FRecovery.Html},
                           {QStringLiteral("design"), FRecovery.DesignMode},
                           {QStringLiteral("modified"), FRecovery.Modified}};
    // The agent comes first: a fresh renderer may not have injected it yet.
    const QString Script = FAgentScript + QStringLiteral(
        "\n(function(c){const z=window.__zo;"
        "if(!z||location.protocol==='about:'||document.readyState==='loading')return false;"
        "if(c.html){z.call('close',[],[]);z.call('write',[c.html],[]);z.call('close',[],[]);}"
        "if(c.design)z.call('setDesignMode',['On'],[]);if(c.modified)z.call('markSaved',[true],[]);return true;})(%1)")
        .arg(QString::fromUtf8(QJsonDocument(Copy).toJson(QJsonDocument::Compact)));
    QPointer<TPageTransport> Self(this);
    const int Losses = FRendererLosses;
    FPage->runJavaScript(Script, QWebEngineScript::ApplicationWorld, [Self, Losses](const QVariant &AWritten) {
        if (!Self || Losses != Self->FRendererLosses || Self->FRecoveryState != TRecovery::Restoring)
            return;
        // The engine may report the load's end before the fresh page's document is there, or
        // parsed, to write into (a write then goes into the loading document's parser and is
        // lost); the copy is offered again until the page takes it.
        if (!AWritten.toBool() && ++Self->FRestoreTries < RestoreTries) {
            QTimer::singleShot(RestoreRetryDelay, Self, [Self] {
                if (Self && Self->FRecoveryState == TRecovery::Restoring)
                    Self->RestoreRecoveryCopy();
            });
            return;
        }
        Self->FinishRecovery();
    });
}

void TPageTransport::FinishRecovery()
{
    FRecoveryState = TRecovery::None;
    FPhase = TPhase::Loaded;
    FHasDocument = true;
    FStates.clear();
    FStatesReport = 0;
    // The fresh page's agent counts its reports and versions from the start.
    FStateFreshness = -1;
    FContentVersion = -1;
    FReportedVersion.clear();
    FRecovery.Version.clear();
    HandFocusToPage();
    emit LoadEnded();
    emit Restored();
    ReportChange();
    // Told once, with the time of the copy: edits after it are what the end of the renderer cost.
    const QTime Taken = FRecovery.Taken.isValid() ? FRecovery.Taken : QTime::currentTime();
    const QString Time = Taken.toString(QStringLiteral("HH:mm:ss"));
    QTimer::singleShot(0, this, [this, Time] { AnnounceRecovery(Time); });
}

void TPageTransport::AnnounceRecovery(const QString &ATime)
{
    // The document came back because its load was cancelled: the user knows.
    if (FQuietRecovery) {
        FQuietRecovery = false;
        return;
    }
    // Never from inside a call that waits for the page: the application's display may open a
    // modal box.
    if (CallsWaiting()) {
        QTimer::singleShot(10, this, [this, ATime] { AnnounceRecovery(ATime); });
        return;
    }
    ApplicationShowException(EDocumentRestored(ATime));
}

// ---- Cancelling a load ----

void TPageTransport::KeepForCancel(bool AMarkup)
{
    RequireOwnThread();
    FBeforeLoad = TBeforeLoad();
    FCancelRequested = false;
    FCancellable = true;
    if (FPhase != TPhase::Loaded || !FHasDocument || FRecoveryState != TRecovery::None || !FDocumentURL.isValid())
        return;
    // Only a document changed since it loaded needs its markup copied; the rest loads again
    // from where it came from.
    const bool Changed = AMarkup || FModified || !FRecovery.Html.isEmpty();
    const QVariantMap Copy = RunScript(QLatin1String(Changed ? CopyScript : DesignScript), CallTimeout()).toMap();
    if (Copy.isEmpty())
        return;
    FBeforeLoad.Kept = true;
    FBeforeLoad.URL = FDocumentURL;
    FBeforeLoad.Copy.Html = Copy.value(QStringLiteral("html")).toString();
    FBeforeLoad.Copy.DesignMode = Copy.value(QStringLiteral("design")).toBool();
    FBeforeLoad.Copy.Taken = QTime::currentTime();
    FBeforeLoad.Copy.Modified = FModified;
}

void TPageTransport::CancelLoad()
{
    RequireOwnThread();
    if ((FPhase != TPhase::Loading && !FCancellable) || FRecoveryState != TRecovery::None || FCancelRequested)
        return;
    FCancelRequested = true;
    emit CancelRequested();
}

void TPageTransport::ReturnToDocumentBeforeLoad(TEventWait &AWait)
{
    FPage->triggerAction(QWebEnginePage::Stop);
    const TBeforeLoad Before = std::exchange(FBeforeLoad, TBeforeLoad());
    if (!Before.Kept) {
        // Nothing came before (or it could not be kept): the control holds an empty document.
        Load(TEngineProfile::BlankURL());
    } else {
        // The cancelled document is no longer served; the one before it is again.
        if (FRetiredURL == Before.URL) {
            TEngineProfile::WithdrawDocument(FPublishedURL);
            FPublishedURL = FRetiredURL;
            FPublishedSize = FRetiredSize;
            FRetiredURL = QUrl();
        }
        // The document comes back the way a renderer's end brings it back, without the notice.
        FDocumentURL = Before.URL;
        FRecovery = Before.Copy;
        FQuietRecovery = true;
        FPhase = TPhase::Loading;
        FRecoveryState = TRecovery::Loading;
        FRestoreTries = 0;
        FRequestedURL = FDocumentURL;
        FRefocus = FRefocus || FView->hasFocus();
        FPage->load(FRequestedURL);
    }
    AWait.Until([this] { return !Loading() || RendererGone(); }, ReturnTimeout);
}

void TPageTransport::ReturnToKept()
{
    RequireOwnThread();
    // A document written in pieces is still the page's own: the kept one is written back over
    // it, as a write replaces a document, without a new page.
    const TBeforeLoad Before = std::exchange(FBeforeLoad, TBeforeLoad());
    EndCancellable();
    Call(TAgentOp::Close);
    Call(TAgentOp::Write, {Before.Kept ? Before.Copy.Html : QString()});
    Call(TAgentOp::Close);
    if (Before.Kept)
        Call(TAgentOp::SetDesignMode, {Before.Copy.DesignMode ? QStringLiteral("On") : QStringLiteral("Off")});
    if (Before.Copy.Modified != FModified)
        SetModified(Before.Copy.Modified);
}

void TPageTransport::EndCancellable()
{
    RequireOwnThread();
    FCancellable = false;
    FCancelRequested = false;
    FBeforeLoad = TBeforeLoad();
}

// Renderer recovery of one page.
#include "engine/webengine/RendererRecovery.h"

#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"
#include "engine/webengine/AgentChannel.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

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

QString Op(TAgentOp AOp)
{
    return AgentOperations::Name(AOp);
}

} // namespace

TRendererRecovery::TRendererRecovery(QWebEnginePage *APage, TPageLoads &ALoads, TAgentChannel &AChannel)
    : FPage(APage), FLoads(ALoads), FChannel(AChannel)
{
    FCopyTimer.setSingleShot(true);
    connect(&FCopyTimer, &QTimer::timeout, this, [this] { TakeCopy(); });
}

QString TRendererRecovery::CopyScript(bool AMarkup)
{
    // The copy as the agent's operation makes it, with the state a fresh page needs to match it;
    // without the markup for a document that is as it loaded.
    if (AMarkup)
        return QStringLiteral("(function(){const z=window.__zo;return z ? z.ops.%1() : null;})()").arg(Op(TAgentOp::RecoveryCopy));
    return QStringLiteral("(function(){return {html:'',design:document.designMode==='on',version:''};})()");
}

void TRendererRecovery::ResetForLoad()
{
    FCopy = TDocumentCopy();
    FReportedVersion.clear();
    FState = TState::None;
}

void TRendererRecovery::NoteReport(QStringView AReport)
{
    // The report reads "<content version> <flags> ...".
    const qsizetype Space = AReport.indexOf(QLatin1Char(' '));
    FReportedVersion = (Space < 0 ? AReport : AReport.left(Space)).toString();
    if (FReportedVersion == FCopy.Version || FCopyTimer.isActive() || FCopyRunning)
        return;
    FCopyTimer.start(int(qMax<qint64>(CopyDelay, qMax<qint64>(CopyInterval, FCopyCost * CopyCostFactor) - FCopyCost)));
}

void TRendererRecovery::TakeCopy()
{
    if (FLoads.Phase() != TPageLoads::TPhase::Loaded || FState != TState::None) {
        // A load or a recovery is under way; the copy waits for its end.
        if (FLoads.Loading())
            FCopyTimer.start(CopyInterval);
        return;
    }
    FCopyRunning = true;
    const int Generation = FLoads.Generation();
    const int Losses = FChannel.RendererLosses();
    const QTime Taken = QTime::currentTime();
    auto Clock = std::make_shared<QElapsedTimer>();
    Clock->start();
    // The page outlives the transport when the host widget keeps the view: the answer must find
    // out whether anybody still wants it.
    QPointer<TRendererRecovery> Self(this);
    FPage->runJavaScript(CopyScript(true), QWebEngineScript::ApplicationWorld,
                         [Self, Generation, Losses, Taken, Clock](const QVariant &AValue) {
        if (!Self)
            return;
        Self->FCopyRunning = false;
        Self->FCopyCost = Clock->elapsed();
        const QVariantMap Copy = AValue.toMap();
        // An answer from a document that has gone since is no copy of the current one.
        if (Copy.isEmpty() || Generation != Self->FLoads.Generation() || Losses != Self->FChannel.RendererLosses())
            return;
        Self->FCopy.Html = Copy.value(QStringLiteral("html")).toString();
        Self->FCopy.DesignMode = Copy.value(QStringLiteral("design")).toBool();
        Self->FCopy.Version = Copy.value(QStringLiteral("version")).toString();
        Self->FCopy.Taken = Taken;
        // The page ran long enough to be edited: a later end of the renderer is a new case.
        Self->FAttempts = 0;
        // Edits that came while the copy was on its way are copied next.
        if (Self->FReportedVersion != Self->FCopy.Version && !Self->FReportedVersion.isEmpty())
            Self->FCopyTimer.start(int(qMax<qint64>(CopyInterval, Self->FCopyCost * CopyCostFactor)));
    });
}

bool TRendererRecovery::RendererLost(bool AModified)
{
    FCopyTimer.stop();
    FCopyRunning = false;
    if (FLoads.Generation() == 0 || !FLoads.DocumentURL().isValid() || FAttempts >= RecoveryAttempts) {
        FLoads.LoseRenderer(false);
        FState = TState::None;
        return false;
    }
    // Unsaved changes stay unsaved in the restored document: closing it must still ask.
    FCopy.Modified = AModified;
    // Calls made from now on wait for the document to come back, as they wait for a load. The
    // fresh page is asked for once the engine has finished with the old one.
    FLoads.LoseRenderer(true);
    FState = TState::Pending;
    QTimer::singleShot(0, this, [this] { Start(); });
    return true;
}

void TRendererRecovery::Start()
{
    if (FState != TState::Pending)
        return;
    ++FAttempts;
    if (FAttempts > RecoveryAttemptsWithCopy)
        FCopy.Html.clear();
    FState = TState::Loading;
    FRestoreTries = 0;
    FLoads.Navigate(FLoads.DocumentURL());
}

void TRendererRecovery::BringBack(const TBeforeLoad &ABefore)
{
    // The document comes back the way a renderer's end brings it back, without the notice.
    FCopy = ABefore.Copy;
    FQuiet = true;
    FState = TState::Loading;
    FRestoreTries = 0;
    FLoads.BringBack(ABefore.URL);
}

void TRendererRecovery::RestoreCopy()
{
    FState = TState::Restoring;
    if (FCopy.Html.isEmpty() && !FCopy.DesignMode && !FCopy.Modified) {
        Finish();
        return;
    }
    // The copy is written as the editors write documents, so the fresh page is in the state the
    // old one was: the same address for relative links, the same markup, design mode on or off.
    const QJsonObject Copy{{QStringLiteral("html"), FCopy.Html},
                           {QStringLiteral("design"), FCopy.DesignMode},
                           {QStringLiteral("modified"), FCopy.Modified}};
    // The agent comes first: a fresh renderer may not have injected it yet.
    const QString Script = FChannel.AgentScript() + QStringLiteral(
        "\n(function(c){const z=window.__zo;"
        "if(!z||location.protocol==='about:'||document.readyState==='loading')return false;"
        "if(c.html){z.call('%2',[],[]);z.call('%3',[c.html],[]);z.call('%2',[],[]);}"
        "if(c.design)z.call('%4',['On'],[]);if(c.modified)z.call('%5',[true],[]);return true;})(%1)")
        .arg(QString::fromUtf8(QJsonDocument(Copy).toJson(QJsonDocument::Compact)), Op(TAgentOp::Close), Op(TAgentOp::Write),
             Op(TAgentOp::SetDesignMode), Op(TAgentOp::MarkSaved));
    QPointer<TRendererRecovery> Self(this);
    const int Losses = FChannel.RendererLosses();
    FPage->runJavaScript(Script, QWebEngineScript::ApplicationWorld, [Self, Losses](const QVariant &AWritten) {
        if (!Self || Losses != Self->FChannel.RendererLosses() || !Self->Restoring())
            return;
        // The engine may report the load's end before the fresh page's document is there, or
        // parsed, to write into (a write then goes into the loading document's parser and is
        // lost); the copy is offered again until the page takes it.
        if (!AWritten.toBool() && ++Self->FRestoreTries < RestoreTries) {
            QTimer::singleShot(RestoreRetryDelay, Self, [Self] {
                if (Self && Self->Restoring())
                    Self->RestoreCopy();
            });
            return;
        }
        Self->Finish();
    });
}

void TRendererRecovery::Finish()
{
    FState = TState::None;
    // The fresh page's agent counts its versions from the start.
    FReportedVersion.clear();
    FCopy.Version.clear();
    FLoads.FinishRestore();
    emit Restored();
    // Told once, with the time of the copy: edits after it are what the end of the renderer cost.
    const QTime Taken = FCopy.Taken.isValid() ? FCopy.Taken : QTime::currentTime();
    const QString Time = Taken.toString(QStringLiteral("HH:mm:ss"));
    QTimer::singleShot(0, this, [this, Time] { Announce(Time); });
}

void TRendererRecovery::Announce(const QString &ATime)
{
    // The document came back because its load was cancelled: the user knows.
    if (FQuiet) {
        FQuiet = false;
        return;
    }
    // Never from inside a call that waits for the page: the application's display may open a
    // modal box.
    if (TAgentChannel::CallsWaiting()) {
        QTimer::singleShot(10, this, [this, ATime] { Announce(ATime); });
        return;
    }
    ApplicationShowException(EDocumentRestored(ATime));
}

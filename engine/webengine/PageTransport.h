// The page transport: the Qt WebEngine page and view of one browser control, as a facade over
// its four parts: the page's loads, the channel to the page agent, the document's news, and the
// recovery from a renderer's end.
#pragma once

#include "engine/EngineCommands.h"
#include "engine/webengine/AgentChannel.h"
#include "engine/webengine/DocumentNews.h"
#include "engine/webengine/EngineContextMenu.h"
#include "engine/webengine/PageLoads.h"
#include "engine/webengine/RendererRecovery.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <memory>

class QWebEnginePage;
class QWebEngineView;
class QWidget;

class TPageTransport : public QObject
{
    Q_OBJECT
public:
    explicit TPageTransport(QWidget *AHost);
    ~TPageTransport() override;

    QWebEngineView *View() const { return FView; }
    QWebEnginePage *Page() const { return FPage; }
    // The document's news: its states, flags and the signals that announce them.
    TDocumentNews &News() { return *FNews; }

    // ---- Loads ----
    // Serves ABytes (read from ALocalFile, when it is set) for the next load; the document
    // served before is withdrawn. A large one gets a renderer of its own (WantsOwnRenderer).
    QUrl Publish(const QByteArray &ABytes, const QString &ALocalFile);
    // Whether a document of ASize (see TWebBrowser::OwnRendererSize) loads in a renderer process
    // of its own: a large one, and the first one after a large one.
    bool WantsOwnRenderer(qint64 ASize) const { return FLoads->WantsOwnRenderer(ASize); }
    // Before a document of ASize is written into the page: when it wants a renderer of its own,
    // the page is replaced by an empty one in a new renderer, which is waited for as a load (a
    // cancel raises EAbort with the document before it back). What KeepForCancel kept still
    // counts for the written load. Returns whether the page was replaced.
    bool RenewForWrittenDocument(qint64 ASize);
    // Starts a load of AURL: a new generation begins, and every object of the earlier one is
    // refused from now on.
    void Load(const QUrl &AURL);
    // Waits until the current load has ended (input held back); raises when it does not in time.
    void WaitForLoad();
    bool Loading() const { return FLoads->Loading(); }
    bool LoadFailed() const { return FLoads->Phase() == TPageLoads::TPhase::Failed; }
    bool RendererGone() const { return FLoads->Phase() == TPageLoads::TPhase::RendererGone; }
    // After WaitForLoad: raises EOleException when the renderer ended or the load failed.
    void CheckLoaded() const;
    bool HasDocument() const
    {
        RequireOwnThread();
        return FLoads->HasDocument();
    }
    int ReadyState() const;
    // The navigation that the current document belongs to (0 before the first).
    int Generation() const { return FLoads->Generation(); }

    // ---- Cancelling a load ----
    // Keeps what brings the current document back should the coming load be cancelled: its
    // address, and a copy of its markup when it has changed since it loaded or AMarkup says so
    // (a written document cannot be loaded again from its address); one call. Until the load
    // ends (or EndCancellable), the Escape key during a call asks for a cancel.
    void KeepForCancel(bool AMarkup = false);
    // Stops the load that a call waits for: the wait brings back the document kept by
    // KeepForCancel (an empty one when none was kept) and raises EAbort. The Escape key does the
    // same while a load waits. During a load in steps it asks for a cancel (CancelPending).
    // Does nothing when no load is under way.
    void CancelLoad();
    // A load in steps (a document written in pieces): whether a cancel was asked for, bringing
    // back the kept document (within a wait that holds the user's input), and the load's end.
    bool CancelPending() const { return FLoads->CancelRequested(); }
    void ReturnToKept();
    void EndCancellable();

    // ---- Calls ----
    // One operation of the page agent, waited for with the call deadline. AGeneration is the
    // navigation the caller's object belongs to (-1: the current one); a call for a replaced
    // document, a timeout, a crashed renderer or an error in the page raise EOleException.
    QVariant Call(TAgentOp AOp, const QVariantList &AArgs = {}, int AGeneration = -1);
    // The same by name, for operations that a test has added to the agent.
    QVariant CallByName(const QString &AOp, const QVariantList &AArgs = {}, int AGeneration = -1);
    // Forgets a page-side object once the C++ side no longer holds it (sent with the next call).
    void ReleaseHandle(const QString &AHandle);
    // Runs AScript in the agent's isolated world once the page is ready (tests read the DOM).
    QVariant Evaluate(const QString &AScript);

    // The state of ACommand at the selection. The states are read from the page together and
    // kept until the event loop next runs, the page reports a change, or anything else reaches
    // the page: a tool bar's refresh of several states costs at most one round trip.
    bool CommandState(TEngineCommand ACommand, int AGeneration);
    // The format at the caret: the newest report's while it holds, else asked of the page.
    TCaretFormat CaretFormat();

    // Says that the selection or the content may have changed (see TDocumentNews::Changed).
    void ReportChange() { FNews->ReportChange(); }
    // After a command of the application: unless a call is waiting, announces what changed
    // before returning (the command's answer told the document's state), so that states and the
    // modified flag read right after the command reflect it.
    void ReportChangeNow();

    // The document's modified flag, its history's edits to undo and redo, and whether its
    // content changed since the load or the last save that cleared it (see TDocumentNews).
    bool Modified() const
    {
        RequireOwnThread();
        return FNews->Modified();
    }
    // Marks the document as saved (false) or as changed until the next save (true).
    void SetModified(bool AModified);
    bool UndoAvailable() const
    {
        RequireOwnThread();
        return FNews->UndoAvailable();
    }
    bool RedoAvailable() const
    {
        RequireOwnThread();
        return FNews->RedoAvailable();
    }
    bool Dirty() const
    {
        RequireOwnThread();
        return FNews->Dirty();
    }
    void ClearDirty() { FNews->ClearDirty(); }

    // A document written into the page has ended its load (see TWebBrowser::EndWrittenLoad):
    // its writing counts as no change, and the load's end is announced.
    void EndWrittenLoad(bool AOk);

    // Raises EWrongThread unless the caller runs on the thread the transport lives on (the GUI
    // thread): the engine's page answers there only, and a call from elsewhere would either run
    // on the wrong thread or wait out its deadline for a GUI thread that waits for the caller.
    void RequireOwnThread() const;

    // Deadline of one engine call in milliseconds (default 120000); tests shorten it.
    static void SetCallTimeout(int AMilliseconds) { TAgentChannel::SetCallTimeout(AMilliseconds); }
    static int CallTimeout() { return TAgentChannel::CallTimeout(); }
    // Whether a call of any transport waits for its page now.
    static bool CallsWaiting() { return TAgentChannel::CallsWaiting(); }
    // The renderer ends as if it had crashed (tests).
    void CrashRenderer() { FLoads->CrashRenderer(); }
    // The process id of the renderer that holds the document (0 while there is none).
    qint64 RendererPid() const;

    // The copy of the document that a renderer's end brings back: its markup as of the last
    // copy (empty while the document is as it loaded), taken a little after the page reports a
    // change, never more often than the cost of taking it allows.
    QString RecoveryCopy() const { return FRecovery->CopyHtml(); }

signals:
    // A load has begun; what belonged to the previous document is void.
    void LoadStarted();
    // A load this transport started has ended, whichever report ended it.
    void LoadEnded();
    // A navigation that the page itself began (a form, a link, a refresh) was refused.
    void NavigationRefused();
    // The renderer ended and the document is back: the copy was written into a fresh page.
    void Restored();
    // The engine's estimate of the current load's progress, 0 to 100.
    void LoadProgress(int AProgress);
    // CancelLoad was called.
    void CancelRequested();
    // The context menu over the link AUrl asks for AAction.
    void LinkActionRequested(TLinkAction AAction, const QUrl &AUrl);
    // The context menu asks for a paste of the clipboard.
    void PasteRequested();

private:
    class TPage;

    // What the Escape key does during a call: asks for a cancel while a load in steps runs.
    std::function<void()> EscapeDuringCall();
    void OnConsoleMessage(const QString &AMessage);
    void OnLoadFinished(const QUrl &AURL, bool AOk);
    void OnRendererGone();
    void OnRestored();
    bool AcceptsNavigation(const QUrl &AURL);
    // Brings back the document kept for a cancel, within AWait (which holds the user's input).
    void ReturnToDocumentBeforeLoad(class TEventWait &AWait);

    QPointer<QWidget> FHost;
    QWebEngineView *FView = nullptr;
    QWebEnginePage *FPage = nullptr;
    std::unique_ptr<TPageLoads> FLoads;
    std::unique_ptr<TAgentChannel> FChannel;
    std::unique_ptr<TDocumentNews> FNews;
    std::unique_ptr<TRendererRecovery> FRecovery;
};

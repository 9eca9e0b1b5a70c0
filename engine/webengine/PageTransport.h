// The page transport: the Qt WebEngine page and view of one browser control, the life cycle of
// their loads, the synchronous call into the page agent with its deadline, the loss of the
// renderer, the agent's handles, its change reports and the command states they carry.
#pragma once

#include "engine/EngineCommands.h"
#include "engine/webengine/AgentOperations.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVariant>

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

    // ---- Loads ----
    // Serves ABytes (read from ALocalFile, when it is set) for the next load; the document
    // served before is withdrawn. A large one gets a renderer of its own (WantsOwnRenderer).
    QUrl Publish(const QByteArray &ABytes, const QString &ALocalFile);
    // Whether a document of ASize (see TWebBrowser::OwnRendererSize) loads in a renderer process
    // of its own: a large one, and the first one after a large one.
    bool WantsOwnRenderer(qint64 ASize) const;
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
    bool Loading() const { return FPhase == TPhase::Loading; }
    bool LoadFailed() const { return FPhase == TPhase::Failed; }
    bool RendererGone() const { return FPhase == TPhase::RendererGone; }
    // After WaitForLoad: raises EOleException when the renderer ended or the load failed.
    void CheckLoaded() const;
    bool HasDocument() const
    {
        RequireOwnThread();
        return FHasDocument;
    }
    int ReadyState() const;
    // The navigation that the current document belongs to (0 before the first).
    int Generation() const { return FGeneration; }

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
    bool CancelPending() const { return FCancelRequested; }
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

    // Says that the selection or the content may have changed (see Changed).
    void ReportChange();
    // After a command of the application: unless a call is waiting, announces what changed
    // before returning (the command's answer told the document's state), so that states and the
    // modified flag read right after the command reflect it.
    void ReportChangeNow();

    // Whether the document differs from the state it was loaded or last saved in (an undo back
    // to that state included), as the page's history told in its newest report or answer.
    bool Modified() const
    {
        RequireOwnThread();
        return FModified;
    }
    // Marks the document as saved (false) or as changed until the next save (true).
    void SetModified(bool AModified);
    // Whether the page's history has an edit to undo, and one to redo, as its newest report or
    // answer told.
    bool UndoAvailable() const
    {
        RequireOwnThread();
        return FUndoAvailable;
    }
    bool RedoAvailable() const
    {
        RequireOwnThread();
        return FRedoAvailable;
    }

    // Whether the document's content changed since it loaded or was last saved with the flag
    // cleared: only a newer content version sets it, never a report as such.
    bool Dirty() const
    {
        RequireOwnThread();
        return FDirty;
    }
    void ClearDirty() { FDirty = false; }

    // A document written into the page has ended its load (see TWebBrowser::EndWrittenLoad):
    // its writing counts as no change, and the load's end is announced.
    void EndWrittenLoad(bool AOk);

    // Raises EWrongThread unless the caller runs on the thread the transport lives on (the GUI
    // thread): the engine's page answers there only, and a call from elsewhere would either run
    // on the wrong thread or wait out its deadline for a GUI thread that waits for the caller.
    void RequireOwnThread() const;

    // Deadline of one engine call in milliseconds (default 120000); tests shorten it.
    static void SetCallTimeout(int AMilliseconds);
    static int CallTimeout();
    // Whether a call of any transport waits for its page now.
    static bool CallsWaiting();
    // The renderer ends as if it had crashed (tests).
    void CrashRenderer();
    // The process id of the renderer that holds the document (0 while there is none).
    qint64 RendererPid() const;

    // ---- Recovery ----
    // The copy of the document that a renderer's end brings back: its markup as of the last
    // copy (empty while the document is as it loaded), taken a little after the page reports a
    // change, never more often than the cost of taking it allows.
    QString RecoveryCopy() const { return FRecovery.Html; }

signals:
    // A load has begun; what belonged to the previous document is void.
    void LoadStarted();
    // A load this transport started has ended, whichever report ended it.
    void LoadEnded();
    // The selection, the content or the document may have changed: at most one per pass of the
    // event loop, and never while a call waits for the page.
    void Changed();
    // Announced with Changed, in this order, when they apply: a load has ended, the modified
    // flag has changed, the content has changed (a load is not a change), the selection moved.
    void DocumentLoaded(bool AOk);
    void ModificationChanged(bool AModified);
    void ContentsChanged();
    void SelectionChanged();
    // The history's edit to undo (UndoAvailable) or redo (RedoAvailable) came or went; told after
    // the others, only when the state differs from the one told last.
    void UndoAvailabilityChanged(bool AAvailable);
    void RedoAvailabilityChanged(bool AAvailable);
    // A navigation that the page itself began (a form, a link, a refresh) was refused.
    void NavigationRefused();
    // The renderer ended and the document is back: the copy was written into a fresh page.
    void Restored();
    // The engine's estimate of the current load's progress, 0 to 100.
    void LoadProgress(int AProgress);
    // CancelLoad was called.
    void CancelRequested();

private:
    enum class TPhase { Idle, Loading, Loaded, Failed, RendererGone };
    class TPage;

    // Runs AScript and waits for its answer; AProbe, when given, asks the page about an answer
    // that is late (see CallByName).
    QVariant RunScript(const QString &AScript, int ATimeout, const QString &AProbe = QString());
    void OnConsoleMessage(const QString &AMessage);
    void OnLoadFinished(const QUrl &AURL, bool AOk);
    void OnRendererGone();
    void HandFocusToPage();
    bool AcceptsNavigation(const QUrl &AURL);
    // Serves ABytes with the MIME charset ACharset, counting ASize for WantsOwnRenderer.
    QUrl Publish(const QByteArray &ABytes, const QString &ACharset, const QString &ALocalFile, qint64 ASize,
                 bool AOwnRenderer);
    // What a report or an answer tells of the document: its content version, whether it is
    // modified, whether its history has an edit to undo and one to redo.
    struct TDocumentState
    {
        qint64 Version = 0;
        bool Modified = false;
        bool Undo = false;
        bool Redo = false;
    };
    // Takes the document state of a report or an answer. AFreshness orders the two channels: a
    // report numbered N counts 2N, an answer given after report N 2N + 1; a state older than the
    // one taken is left.
    void NoteDocumentState(const TDocumentState &AState, qint64 AFreshness);
    void Announce();
    void OnStateReport(QStringView AVersion);
    void TakeRecoveryCopy();
    void StartRecovery();
    void RestoreRecoveryCopy();
    void FinishRecovery();
    void AnnounceRecovery(const QString &ATime);
    // Brings back the document kept for a cancel, within AWait (which holds the user's input).
    void ReturnToDocumentBeforeLoad(class TEventWait &AWait);

    QPointer<QWidget> FHost;
    QWebEngineView *FView = nullptr;
    QWebEnginePage *FPage = nullptr;
    QString FToken;
    QString FAgentScript;
    QStringList FReleased;
    QUrl FRequestedURL;
    QUrl FPublishedURL;
    qint64 FPublishedSize = 0;
    int FGeneration = 0;
    int FCallDepth = 0;
    TPhase FPhase = TPhase::Idle;
    bool FHasDocument = false;
    bool FRefocus = false; // the view had the keyboard focus when the load began
    bool FChangePending = false;
    bool FDirty = false;
    QHash<int, bool> FStates; // by TEngineCommand
    qint64 FStatesReport = 0; // the number of the newest page report seen: older states are stale
    // The page history's content version (-1: none seen since the load began) and modified flag.
    qint64 FContentVersion = -1;
    bool FModified = false;
    // The history's edits to undo and redo, as known and as last announced.
    bool FUndoAvailable = false;
    bool FRedoAvailable = false;
    bool FUndoAnnounced = false;
    bool FRedoAnnounced = false;
    qint64 FStateFreshness = -1; // of the state taken last (see NoteDocumentState)
    // What the next announcement tells besides Changed.
    struct TPendingNews
    {
        bool Loaded = false;
        bool LoadOk = false;
        bool Modification = false;
        bool Contents = false;
        bool Selection = false;
    } FNews;

    // The recovery copy of the current document, and what a renderer's end set going.
    struct TRecoveryCopy
    {
        QString Html;       // empty: the document as it loaded from FDocumentURL
        bool DesignMode = false;
        bool Modified = false; // the document differed from its saved state
        QString Version;    // the agent's content version the copy shows
        QTime Taken;
    };
    enum class TRecovery { None, Pending, Loading, Restoring };
    QUrl FDocumentURL;      // what the current document loaded from
    TRecoveryCopy FRecovery;
    QString FReportedVersion; // the content version of the newest report
    QTimer FCopyTimer;
    bool FCopyRunning = false;
    qint64 FCopyCost = 0;   // ms the last copy took
    TRecovery FRecoveryState = TRecovery::None;
    int FRecoveryAttempts = 0; // renderer ends since the page last reported an edit
    int FRendererLosses = 0;   // every end of the renderer: a waiting call compares it
    bool FQuietRecovery = false; // the restore brings back a cancelled load's predecessor: no notice

    // What a cancelled load returns to (see KeepForCancel).
    struct TBeforeLoad
    {
        bool Kept = false;
        QUrl URL;
        TRecoveryCopy Copy; // its Modified: the document's unsaved mark then
    } FBeforeLoad;
    bool FCancelRequested = false;
    bool FCancellable = false; // a load in steps is under way: the Escape key asks for a cancel
    // The document served before the current one: kept until a load has replaced it for good.
    QUrl FRetiredURL;
    qint64 FRetiredSize = 0;
    int FRestoreTries = 0;
};

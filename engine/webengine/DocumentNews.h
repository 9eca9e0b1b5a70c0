// The news of one page's document: what the agent's reports and answers tell of it (content
// version, modified flag, undo and redo, command states), announced through the backend's signals.
#pragma once

#include "engine/CaretFormat.h"
#include "engine/EngineCommands.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringView>
#include <QVariant>

class TAgentChannel;
class TEngineBackend;

class TDocumentNews : public QObject
{
    Q_OBJECT
public:
    // AChannel tells whether calls wait for the page: nothing is announced inside one.
    explicit TDocumentNews(const TAgentChannel &AChannel);

    // Whether the document differs from the state it was loaded or last saved in (an undo back
    // to that state included), as the page's history told in its newest report or answer.
    bool Modified() const { return FModified; }
    // Whether the page's history has an edit to undo, and one to redo.
    bool UndoAvailable() const { return FUndoAvailable; }
    bool RedoAvailable() const { return FRedoAvailable; }
    // Whether the document's content changed since it loaded or was last saved with the flag
    // cleared: only a newer content version sets it, never a report as such.
    bool Dirty() const { return FDirty; }
    void ClearDirty() { FDirty = false; }

    // A load begins: its document is unchanged, unmodified and without history, and its agent
    // counts reports and versions from the start (see ResetReports).
    void BeginLoad();
    // A new agent (a loaded or restored document's) counts its reports and versions from the start.
    void ResetReports();
    // A load has ended (AOk: its document is in); told with the next announcement.
    void NoteLoadEnd(bool AOk);
    // A document written into the page has ended its load: its writing counts as no change, and
    // only a complete one leaves nothing to save.
    void NoteWrittenLoadEnd(bool AOk);

    // The state that a call's answer carries ({version, modified, undo, redo, report}).
    void TakeAnswerState(const QVariantMap &AState);
    // A report "<number> <content version> <flags> [<states>]" (see the agent's reports); a
    // report during a load (AFromLoadingPage) tells nothing of the document on its way.
    void TakeReport(QStringView AReport, bool AFromLoadingPage);

    // The command states known for ACommand: what the newest report or answer told, until the
    // event loop next runs or anything reaches the page (ForgetStates).
    bool KnownState(TEngineCommand ACommand, bool &AState) const;
    void ForgetStates()
    {
        FStates.clear();
        FCaretFormatFresh = false;
    }
    // The format at the caret as the newest report in design mode told it, under the same terms
    // as KnownState.
    bool KnownCaretFormat(TCaretFormat &AFormat) const;
    // Takes the states of a "queryCommandStates" answer and returns ACommand's; a report newer
    // than the answer that came while the call waited holds instead.
    bool TakeStatesAnswer(const QVariantMap &AAnswer, TEngineCommand ACommand);

    // Marks the document as saved (false) or changed (true) and announces it.
    void SetModified(bool AModified);

    // Says that the selection or the content may have changed: one announcement per pass of the
    // event loop, never inside a waiting call.
    void ReportChange();
    // Announces at once, unless a call waits (then as ReportChange).
    void AnnounceNow();
    // The backend whose signals announce the news (none: the news is kept, not told). An
    // announcement tells, in this order and when they apply: a load has ended (LoadFinished),
    // the modified flag has changed, the content has changed (a load is not a change), the
    // selection moved; the history's edit to undo or redo came or went (only when the state
    // differs from the one told last), the format at the caret (CaretFormatChanged, when it
    // differs from the one told last); and last, in every one, that every command's state may
    // have changed (CommandStateChanged). At most one per pass of the event loop, never while a
    // call waits for the page.
    void AnnounceThrough(TEngineBackend *ABackend);

private:
    // What a report or an answer tells of the document.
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

    const TAgentChannel &FChannel;
    QPointer<TEngineBackend> FBackend;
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
    // The format at the caret as last reported, whether it still holds, and the one told last.
    TCaretFormat FCaretFormat;
    bool FCaretFormatFresh = false;
    TCaretFormat FCaretFormatAnnounced;
    // What the next announcement tells besides Changed.
    struct TPendingNews
    {
        bool Loaded = false;
        bool LoadOk = false;
        bool Modification = false;
        bool Contents = false;
        bool Selection = false;
    } FNews;
};

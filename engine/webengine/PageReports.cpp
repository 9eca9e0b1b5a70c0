// The page transport's reports: what the agent tells through the console (loads, fallbacks,
// changes with the document's version, modified flag and command states), and the news the
// transport announces from them.
#include "engine/webengine/PageTransport.h"

#include "engine/EngineErrors.h"

#include <QTimer>

// ---- Reports ----

void TPageTransport::OnConsoleMessage(const QString &AMessage)
{
    if (!AMessage.startsWith(FToken))
        return;
    const QStringView Report = QStringView(AMessage).mid(FToken.size());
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
    // reports): the flags say whether the document is modified, whether the selection moved and
    // whether the history has an edit to undo and one to redo. The states, sent in design mode,
    // are those of the command table in its order; they hold until the page reports again or a
    // call reaches it. A report older than states already known (an answer that overtook it)
    // changes none.
    static const QLatin1String State("state ");
    if (Report.startsWith(State)) {
        const QStringView Rest = Report.mid(State.size());
        const qsizetype Space = Rest.indexOf(QLatin1Char(' '));
        OnStateReport(Space < 0 ? QStringView() : Rest.mid(Space + 1));
        const QList<QStringView> Fields = Rest.split(QLatin1Char(' '));
        const qint64 Number = Fields.value(0).toLongLong();
        const QStringView Flags = Fields.value(2);
        if (Fields.size() >= 3 && !Loading()) {
            if (Flags.contains(QLatin1Char('s')))
                FNews.Selection = true;
            NoteDocumentState({Fields.at(1).toLongLong(), Flags.contains(QLatin1Char('m')), Flags.contains(QLatin1Char('u')),
                               Flags.contains(QLatin1Char('r'))},
                              2 * Number);
        }
        if (Number >= FStatesReport && !Loading()) {
            FStatesReport = Number;
            FStates.clear();
            const QList<TEngineCommand> &Commands = EngineCommands::States();
            const QStringView Bits = Fields.value(3);
            if (Bits.size() == Commands.size()) {
                for (int Index = 0; Index < Commands.size(); ++Index)
                    FStates.insert(int(Commands.at(Index)), Bits.at(Index) == QLatin1Char('1'));
            }
        }
    }
    ReportChange();
}

void TPageTransport::ReportChange()
{
    // One report per pass of the event loop, and none inside a waiting engine call: a handler
    // that queries the engine then never runs re-entrantly inside another call.
    if (FChangePending)
        return;
    FChangePending = true;
    QTimer::singleShot(0, this, [this] {
        FChangePending = false;
        if (FCallDepth > 0 || CallsWaiting()) {
            QTimer::singleShot(1, this, [this] { ReportChange(); });
            return;
        }
        Announce();
    });
}

void TPageTransport::NoteDocumentState(const TDocumentState &AState, qint64 AFreshness)
{
    if (AFreshness < FStateFreshness)
        return;
    FStateFreshness = AFreshness;
    // Versions only grow within one document; an older one is a report that an answer overtook.
    // The first version after a load is the loaded document's.
    if (AState.Version > FContentVersion) {
        if (FContentVersion >= 0) {
            FNews.Contents = true;
            FDirty = true;
        }
        FContentVersion = AState.Version;
    }
    if (AState.Modified != FModified) {
        FModified = AState.Modified;
        FNews.Modification = true;
    }
    FUndoAvailable = AState.Undo;
    FRedoAvailable = AState.Redo;
}

void TPageTransport::Announce()
{
    // The news is taken before it is told: a handler may cause more.
    const TPendingNews News = FNews;
    FNews = TPendingNews();
    if (News.Loaded)
        emit DocumentLoaded(News.LoadOk);
    if (News.Modification)
        emit ModificationChanged(FModified);
    if (News.Contents)
        emit ContentsChanged();
    if (News.Selection)
        emit SelectionChanged();
    // Told when they differ from what was told last: a history that went and came back between
    // two announcements tells nothing.
    if (FUndoAvailable != FUndoAnnounced) {
        FUndoAnnounced = FUndoAvailable;
        emit UndoAvailabilityChanged(FUndoAvailable);
    }
    if (FRedoAvailable != FRedoAnnounced) {
        FRedoAnnounced = FRedoAvailable;
        emit RedoAvailabilityChanged(FRedoAvailable);
    }
    emit Changed();
}

void TPageTransport::ReportChangeNow()
{
    RequireOwnThread();
    if (Loading() || RendererGone() || !FHasDocument) {
        ReportChange();
        return;
    }
    if (FCallDepth > 0 || CallsWaiting())
        ReportChange();
    else
        Announce();
}

void TPageTransport::EndWrittenLoad(bool AOk)
{
    RequireOwnThread();
    // Writing the document changed its content version, but a load is no change: the written
    // document (or, after a cancel, the one written back) is what the page's reports are measured
    // against from here on. Only a complete load leaves nothing to save.
    FNews.Contents = false;
    if (AOk)
        FDirty = false;
    FNews.Loaded = true;
    FNews.LoadOk = AOk;
    ReportChangeNow();
}

void TPageTransport::SetModified(bool AModified)
{
    RequireOwnThread();
    if (FHasDocument && !Loading() && !RendererGone())
        Call(TAgentOp::MarkSaved, {AModified});
    if (AModified != FModified) {
        FModified = AModified;
        FNews.Modification = true;
    }
    if (FCallDepth > 0 || CallsWaiting())
        ReportChange();
    else
        Announce();
}

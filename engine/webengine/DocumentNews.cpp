// The news of one page's document, and its announcement.
#include "engine/webengine/DocumentNews.h"

#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"
#include "engine/WebBrowser.h"
#include "engine/webengine/AgentChannel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

TDocumentNews::TDocumentNews(const TAgentChannel &AChannel) : FChannel(AChannel) {}

void TDocumentNews::ResetReports()
{
    FStates.clear();
    FStatesReport = 0;
    FCaretFormatFresh = false;
    FStateFreshness = -1;
    FContentVersion = -1;
}

void TDocumentNews::BeginLoad()
{
    // Loading is not a change: the new document's first report sets the version to compare with.
    ResetReports();
    FDirty = false;
    if (FModified) {
        FModified = false;
        FNews.Modification = true;
    }
    // The new document's history starts empty.
    FUndoAvailable = false;
    FRedoAvailable = false;
}

void TDocumentNews::NoteLoadEnd(bool AOk)
{
    FNews.Loaded = true;
    FNews.LoadOk = AOk;
}

void TDocumentNews::NoteWrittenLoadEnd(bool AOk)
{
    // Writing the document changed its content version, but a load is no change: the written
    // document (or, after a cancel, the one written back) is what the page's reports are measured
    // against from here on. Only a complete load leaves nothing to save.
    FNews.Contents = false;
    if (AOk)
        FDirty = false;
    NoteLoadEnd(AOk);
}

void TDocumentNews::TakeAnswerState(const QVariantMap &AState)
{
    if (AState.isEmpty())
        return;
    NoteDocumentState({AState.value(QStringLiteral("version")).toLongLong(), AState.value(QStringLiteral("modified")).toBool(),
                       AState.value(QStringLiteral("undo")).toBool(), AState.value(QStringLiteral("redo")).toBool()},
                      2 * AState.value(QStringLiteral("report")).toLongLong() + 1);
}

void TDocumentNews::TakeReport(QStringView AReport, bool AFromLoadingPage)
{
    // The flags say whether the document is modified, whether the selection moved and whether
    // the history has an edit to undo and one to redo. The states, sent in design mode, are those
    // of the command table in its order; they hold until the page reports again or a call
    // reaches it. A report older than states already known (an answer that overtook it) changes
    // none.
    if (AFromLoadingPage)
        return;
    const QList<QStringView> Fields = AReport.split(QLatin1Char(' '));
    const qint64 Number = Fields.value(0).toLongLong();
    if (Fields.size() >= 3) {
        const QStringView Flags = Fields.at(2);
        if (Flags.contains(QLatin1Char('s')))
            FNews.Selection = true;
        NoteDocumentState({Fields.at(1).toLongLong(), Flags.contains(QLatin1Char('m')), Flags.contains(QLatin1Char('u')),
                           Flags.contains(QLatin1Char('r'))},
                          2 * Number);
    }
    if (Number >= FStatesReport) {
        FStatesReport = Number;
        FStates.clear();
        const QList<TEngineCommand> &Commands = EngineCommands::States();
        const QStringView Bits = Fields.value(3);
        if (Bits.size() == Commands.size()) {
            for (int Index = 0; Index < Commands.size(); ++Index)
                FStates.insert(int(Commands.at(Index)), Bits.at(Index) == QLatin1Char('1'));
        }
        // After the states, the format at the caret as JSON (whose strings may hold blanks).
        FCaretFormatFresh = false;
        if (Fields.size() > 4) {
            qsizetype Start = 0;
            for (int Field = 0; Field < 4; ++Field)
                Start = AReport.indexOf(QLatin1Char(' '), Start) + 1;
            const QJsonDocument Format = QJsonDocument::fromJson(AReport.mid(Start).toUtf8());
            if (Format.isArray()) {
                FCaretFormat = CaretFormat::FromAgent(Format.array().toVariantList());
                FCaretFormatFresh = true;
            }
        }
    }
}

bool TDocumentNews::KnownCaretFormat(TCaretFormat &AFormat) const
{
    if (!FCaretFormatFresh)
        return false;
    AFormat = FCaretFormat;
    return true;
}


bool TDocumentNews::KnownState(TEngineCommand ACommand, bool &AState) const
{
    auto Cached = FStates.constFind(int(ACommand));
    if (Cached == FStates.constEnd())
        return false;
    AState = *Cached;
    return true;
}

bool TDocumentNews::TakeStatesAnswer(const QVariantMap &AAnswer, TEngineCommand ACommand)
{
    const QList<TEngineCommand> &Commands = EngineCommands::States();
    const QVariantList States = AAnswer.value(QStringLiteral("states")).toList();
    if (States.size() != Commands.size())
        throw EOleException(QStringLiteral("The HTML engine gave no command states"));
    const qint64 Report = AAnswer.value(QStringLiteral("report")).toLongLong();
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

void TDocumentNews::NoteDocumentState(const TDocumentState &AState, qint64 AFreshness)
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

void TDocumentNews::SetModified(bool AModified)
{
    if (AModified != FModified) {
        FModified = AModified;
        FNews.Modification = true;
    }
    AnnounceNow();
}

void TDocumentNews::ReportChange()
{
    // One report per pass of the event loop, and none inside a waiting engine call: a handler
    // that queries the engine then never runs re-entrantly inside another call.
    if (FChangePending)
        return;
    FChangePending = true;
    QTimer::singleShot(0, this, [this] {
        FChangePending = false;
        if (FChannel.Waiting() || TAgentChannel::CallsWaiting()) {
            QTimer::singleShot(1, this, [this] { ReportChange(); });
            return;
        }
        Announce();
    });
}

void TDocumentNews::AnnounceThrough(TEngineBackend *ABackend)
{
    FBackend = ABackend;
}

void TDocumentNews::AnnounceNow()
{
    if (FChannel.Waiting() || TAgentChannel::CallsWaiting())
        ReportChange();
    else
        Announce();
}

void TDocumentNews::Announce()
{
    // The news is taken before it is told: a handler may cause more. A handler's failure goes
    // to the application's display, and the rest of the news is still told.
    const TPendingNews News = FNews;
    FNews = TPendingNews();
    // A handler may end the backend (its browser control goes): the rest is then told to nobody.
    const auto Tell = [this](auto ASignal, auto... AArgs) {
        if (FBackend)
            RunGuarded([&] { (FBackend->*ASignal)(AArgs...); });
    };
    if (News.Loaded)
        Tell(&TEngineBackend::LoadFinished, News.LoadOk);
    if (News.Modification)
        Tell(&TEngineBackend::ModificationChanged, FModified);
    if (News.Contents)
        Tell(&TEngineBackend::ContentsChanged);
    if (News.Selection)
        Tell(&TEngineBackend::SelectionChanged);
    // Told when they differ from what was told last: a history that went and came back between
    // two announcements tells nothing.
    if (FUndoAvailable != FUndoAnnounced) {
        FUndoAnnounced = FUndoAvailable;
        Tell(&TEngineBackend::UndoAvailabilityChanged, FUndoAvailable);
    }
    if (FRedoAvailable != FRedoAnnounced) {
        FRedoAnnounced = FRedoAvailable;
        Tell(&TEngineBackend::RedoAvailabilityChanged, FRedoAvailable);
    }
    if (FCaretFormat != FCaretFormatAnnounced) {
        FCaretFormatAnnounced = FCaretFormat;
        Tell(&TEngineBackend::CaretFormatChanged, FCaretFormat);
    }
    Tell(&TEngineBackend::CommandStateChanged, int(TWebBrowser::CSC_UPDATECOMMANDS), true);
}

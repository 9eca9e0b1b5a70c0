// Renderer recovery: the copy of the document kept while the user edits, and the fresh page that
// a renderer's end (or a cancelled load) brings the copy back into.
#pragma once

#include "engine/webengine/PageLoads.h"

#include <QObject>
#include <QStringView>
#include <QTimer>

class QWebEnginePage;
class TAgentChannel;

class TRendererRecovery : public QObject
{
    Q_OBJECT
public:
    TRendererRecovery(QWebEnginePage *APage, TPageLoads &ALoads, TAgentChannel &AChannel);

    // The copy's markup (empty while the document is as it loaded).
    const QString &CopyHtml() const { return FCopy.Html; }
    // Whether no recovery is under way, the fresh page is loading, or the copy is being written.
    bool Idle() const { return FState == TState::None; }
    bool Reloading() const { return FState == TState::Loading; }
    bool Restoring() const { return FState == TState::Restoring; }

    // A load begins: the copy of the document before it is void.
    void ResetForLoad();
    // The current load has ended: an end of the renderer from now on costs what came after.
    void NoteLoaded() { FCopy.Taken = QTime::currentTime(); }
    // The page reported the content version at the start of AReport: a copy is due once it
    // differs from the copy's.
    void NoteReport(QStringView AReport);
    // The renderer has ended with the document (AModified: with unsaved changes): true when the
    // document is brought back into a fresh page, false when it is lost (a document that ends
    // every renderer it is written into, or none at all).
    bool RendererLost(bool AModified);
    // The fresh page has loaded its address: the copy is written into it.
    void RestoreCopy();
    // Brings ABefore back as a renderer's end would, without the notice (a cancelled load).
    void BringBack(const TBeforeLoad &ABefore);
    // Takes a copy of the document at once, for KeepForCancel (AMarkup: with its markup).
    static QString CopyScript(bool AMarkup);

signals:
    // The copy is back in the fresh page (or could not be written): the document is in.
    void Restored();

private:
    enum class TState { None, Pending, Loading, Restoring };
    void TakeCopy();
    void Start();
    void Finish();
    void Announce(const QString &ATime);

    QWebEnginePage *FPage;
    TPageLoads &FLoads;
    TAgentChannel &FChannel;
    TDocumentCopy FCopy;
    QString FReportedVersion; // the content version of the newest report
    QTimer FCopyTimer;
    bool FCopyRunning = false;
    qint64 FCopyCost = 0;      // ms the last copy took
    TState FState = TState::None;
    int FAttempts = 0;         // renderer ends since the page last reported an edit
    bool FQuiet = false;       // the restore brings back a cancelled load's predecessor: no notice
    int FRestoreTries = 0;
};

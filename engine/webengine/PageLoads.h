// The loads of one page: their generations and phases, the documents served for them, the
// document kept for a cancel, and the keyboard focus handed back when a load ends.
#pragma once

#include <QTime>
#include <QUrl>

class QWebEnginePage;
class QWebEngineView;

// A copy of a document that a fresh page can be brought back to.
struct TDocumentCopy
{
    QString Html;          // empty: the document as it loaded from its address
    bool DesignMode = false;
    bool Modified = false; // the document differed from its saved state
    QString Version;       // the agent's content version the copy shows
    QTime Taken;
};

// What a cancelled load returns to.
struct TBeforeLoad
{
    bool Kept = false;
    QUrl URL;
    TDocumentCopy Copy; // its Modified: the document's unsaved mark then
};

class TPageLoads
{
public:
    enum class TPhase { Idle, Loading, Loaded, Failed, RendererGone };

    TPageLoads(QWebEngineView *AView, QWebEnginePage *APage);
    // Withdraws the documents still served.
    ~TPageLoads();

    // ---- Publishing ----
    // Serves ABytes (read from ALocalFile, when it is set) for the next load; the document
    // served before stays until a load has replaced it for good (a cancel goes back to it).
    QUrl Publish(const QByteArray &ABytes, const QString &ALocalFile);
    // Serves ABytes with the MIME charset ACharset, counting ASize for WantsOwnRenderer.
    QUrl Publish(const QByteArray &ABytes, const QString &ACharset, const QString &ALocalFile, qint64 ASize,
                 bool AOwnRenderer);
    // Whether a document of ASize loads in a renderer process of its own: a large one, and the
    // first one after a large one.
    bool WantsOwnRenderer(qint64 ASize) const;

    // ---- Generations and phases ----
    // A load of AURL begins a new generation (the page is pointed at it with Navigate).
    void Begin(const QUrl &AURL);
    // Points the page at AURL within the current generation (the load's own address, or a
    // document brought back after a renderer's end or a cancel).
    void Navigate(const QUrl &AURL);
    // Whether AURL is the navigation under way (others are refused, their ends ignored).
    bool IsRequested(const QUrl &AURL) const { return FPhase == TPhase::Loading && AURL == FRequestedURL; }
    // A load is undone: the document kept at AURL comes back into the page in this generation.
    void BringBack(const QUrl &AURL);
    // The load of AURL has ended: a document other than the blank page has replaced the one
    // before it for good; the page gets the focus back.
    void Finish(const QUrl &AURL, bool AOk);
    // A document brought back into a fresh page is in.
    void FinishRestore();
    // The renderer has ended: calls wait (ARecovering) for the document to come back, or fail.
    void LoseRenderer(bool ARecovering);
    // The renderer ends as if it had crashed (tests).
    void CrashRenderer();
    void SetPhase(TPhase APhase) { FPhase = APhase; }
    TPhase Phase() const { return FPhase; }
    bool Loading() const { return FPhase == TPhase::Loading; }
    bool HasDocument() const { return FHasDocument; }
    int Generation() const { return FGeneration; }
    // The address the current document loaded from.
    const QUrl &DocumentURL() const { return FDocumentURL; }
    int ReadyState() const;

    // ---- Cancelling ----
    // A cancellable load begins: nothing kept yet, no cancel asked for.
    void BeginCancellable();
    void Keep(const TBeforeLoad &ABefore) { FBeforeLoad = ABefore; }
    const TBeforeLoad &Kept() const { return FBeforeLoad; }
    TBeforeLoad TakeKept() { return std::exchange(FBeforeLoad, TBeforeLoad()); }
    bool Cancellable() const { return FCancellable; }
    // Keeps ABefore and ACancellable across a load that belongs to the same cancellable one.
    void RestoreCancellable(const TBeforeLoad &ABefore, bool ACancellable);
    // Asks for a cancel; false when there is nothing to cancel or it was asked for already.
    bool RequestCancel();
    bool CancelRequested() const { return FCancelRequested; }
    void ClearCancelRequest() { FCancelRequested = false; }
    void EndCancellable();
    // A wait for a load is over: no cancel is pending, and the Escape key asks for none in calls
    // (what was kept stays until the load's end replaces it).
    void EndCancelWait()
    {
        FCancellable = false;
        FCancelRequested = false;
    }
    // The document kept at AURL is served again in place of the cancelled one.
    void ServeKeptAgain(const QUrl &AURL);

private:
    void HandFocusToPage();

    struct TServed
    {
        QUrl URL;
        qint64 Size = 0;
    };

    QWebEngineView *FView;
    QWebEnginePage *FPage;
    QUrl FRequestedURL;
    QUrl FDocumentURL;
    int FGeneration = 0;
    TPhase FPhase = TPhase::Idle;
    bool FHasDocument = false;
    bool FRefocus = false; // the view had the keyboard focus when the load began
    TServed FPublished;
    // The document served before the current one: kept until a load has replaced it for good.
    TServed FRetired;
    TBeforeLoad FBeforeLoad;
    bool FCancelRequested = false;
    bool FCancellable = false; // a load in steps is under way: the Escape key asks for a cancel
};

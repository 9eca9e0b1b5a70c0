// TDocumentTools: what both editors offer beside editing: the counts on a schedule, the zoom and
// its keys, the text direction, the horizontal rule, the PDF export and the ready set of actions.
#pragma once

#include "editor/EditorActions.h"
#include "engine/DocumentCounts.h"
#include "engine/EngineInterfaces.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAction;
class TWebBrowser;

// Owned by its editor (ATarget.Editor), over the editor's browser. The zoom keys (Ctrl+plus,
// Ctrl+=, Ctrl+minus, Ctrl+0) work while the focus is inside the editor from the start.
class TDocumentTools : public QObject
{
    Q_OBJECT
public:
    // The zoom's bounds, and the steps Ctrl+plus and Ctrl+minus go through.
    static constexpr double MinimumZoom = 0.25;
    static constexpr double MaximumZoom = 5.0;

    // The tools of the editor ATarget names, over its browser control.
    explicit TDocumentTools(const TEditorActionTarget &ATarget);

    // The counts as last counted; counting starts with the first call or the first connection
    // to countsChanged (WantCounts), and then follows every change of the content or the
    // selection once the user pauses.
    TDocumentCounts Counts();
    // Counts now, and tells countsChanged when the counts differ from the last.
    TDocumentCounts CountNow();
    void WantCounts();

    // The page's zoom, 1.0 for actual size.
    double ZoomFactor() const { return FZoomFactor; }
    // Zooms the document to AFactor, kept within MinimumZoom .. MaximumZoom.
    void SetZoomFactor(double AFactor);
    void ZoomIn();
    void ZoomOut();
    void ResetZoom() { SetZoomFactor(1.0); }

    // The text direction of the selected paragraphs (Qt::LeftToRight or Qt::RightToLeft), as one
    // undo step; nothing outside design mode.
    void SetTextDirection(Qt::LayoutDirection ADirection);
    // Whether the selected paragraphs all run in ADirection (at a caret, its paragraph).
    bool IsTextDirection(Qt::LayoutDirection ADirection);
    // A horizontal rule in place of the selection, as one undo step.
    void InsertHorizontalRule();
    // Writes the document as a PDF file (A4, the document as it is laid out for printing). The
    // file is replaced only once the whole PDF is written; a file that cannot be created raises
    // EFCreateError before the engine starts, a failed write EWriteError, the engine's failure
    // EOleException.
    void ExportToPdf(const QString &AFileName);
    // Asks for a file name, then exports; nothing when the dialog is cancelled.
    void ExportToPdfWithDialog();

    // The ready set of actions (see TEditorActions), made on the first call.
    QList<QAction *> CreateActions();

signals:
    // The counts (Counts()) have changed.
    void countsChanged();
    // The zoom has changed to AFactor.
    void zoomFactorChanged(double AFactor);

private:
    void ScheduleCount();
    IHTMLDocument2Ptr Document() const;

    TEditorActionTarget FTarget;
    double FZoomFactor = 1.0;
    TDocumentCounts FCounts;
    bool FCountsWanted = false;
    // Counting waits until the user's input pauses for a while that grows with what the last
    // count cost: a long document is counted seldom, and a short one at once.
    QTimer FCountTimer;
    qint64 FCountCost = 0;
    QPointer<TEditorActions> FActions;
    QAction *FZoomActions[3] = {};
};

// TDocumentTools: the counts, the zoom, the text direction, the rule, the PDF export and the
// actions of both editors.
#include "editor/DocumentTools.h"

#include "engine/EngineCommands.h"
#include "engine/EngineInterfaces.h"
#include "engine/ExceptionGuard.h"
#include "engine/WebBrowser.h"

#include <QAction>
#include <QFileDialog>
#include <QKeySequence>
#include <QWidget>
#include <array>
#include <cmath>

namespace {

// The zoom's steps, as the common browsers take them.
constexpr std::array<double, 17> ZoomSteps = {0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0,
                                              2.5, 3.0, 4.0, 5.0};
// The least pause before a count, and how many times the last count's cost it waits at least.
constexpr int CountPause = 500;
constexpr int CountCostFactor = 10;

} // namespace

TDocumentTools::TDocumentTools(const TEditorActionTarget &ATarget)
    : QObject(ATarget.Editor), FTarget(ATarget)
{
    // The zoom's keys belong to the editor whether or not a program asks for its actions; the
    // action set takes these same actions, so that no key is bound twice.
    const QList<QKeySequence> Keys[] = {
        {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {QKeySequence(QKeySequence::ZoomOut)},
        {QKeySequence(Qt::CTRL | Qt::Key_0)},
    };
    const std::array<void (TDocumentTools::*)(), 3> Steps = {&TDocumentTools::ZoomIn, &TDocumentTools::ZoomOut,
                                                             &TDocumentTools::ResetZoom};
    for (int Index = 0; Index < 3; ++Index) {
        auto *Action = new QAction(this);
        Action->setShortcuts(Keys[Index]);
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(Action, &QAction::triggered, this, [this, Step = Steps[Index]] { RunGuarded([&] { (this->*Step)(); }); });
        FTarget.Editor->addAction(Action);
        FZoomActions[Index] = Action;
    }
    FTarget.ZoomActions = {FZoomActions[0], FZoomActions[1], FZoomActions[2]};

    // The editors carry the same signals.
    connect(this, SIGNAL(countsChanged()), FTarget.Editor, SIGNAL(countsChanged()));
    connect(this, SIGNAL(zoomFactorChanged(double)), FTarget.Editor, SIGNAL(zoomFactorChanged(double)));

    FCountTimer.setSingleShot(true);
    // A count in the background that fails (the document goes while it waits) is dropped: the
    // next change counts again.
    connect(&FCountTimer, &QTimer::timeout, this, [this] {
        try {
            CountNow();
        } catch (...) {
        }
    });
    TWebBrowser *Browser = FTarget.Browser;
    connect(Browser, &TWebBrowser::contentsChanged, this, &TDocumentTools::ScheduleCount);
    connect(Browser, &TWebBrowser::selectionChanged, this, &TDocumentTools::ScheduleCount);
    connect(Browser, &TWebBrowser::loadFinished, this, &TDocumentTools::ScheduleCount);
}

IHTMLDocument2Ptr TDocumentTools::Document() const
{
    const IInterfacePtr Document = FTarget.Browser->Document();
    return Document ? Supports<IHTMLDocument2>(Document) : nullptr;
}

// ---- Counts ----

void TDocumentTools::WantCounts()
{
    if (FCountsWanted)
        return;
    FCountsWanted = true;
    ScheduleCount();
}

void TDocumentTools::ScheduleCount()
{
    if (!FCountsWanted)
        return;
    FCountTimer.start(qMax<qint64>(CountPause, CountCostFactor * FCountCost));
}

TDocumentCounts TDocumentTools::Counts()
{
    if (!FCountsWanted) {
        FCountsWanted = true;
        if (FTarget.Browser->Document())
            return CountNow();
    }
    return FCounts;
}

TDocumentCounts TDocumentTools::CountNow()
{
    FCountTimer.stop();
    FCountsWanted = true;
    QElapsedTimer Cost;
    Cost.start();
    const TDocumentCounts Counts = FTarget.Browser->DocumentControl().DocumentCounts();
    FCountCost = Cost.elapsed();
    if (Counts != FCounts) {
        FCounts = Counts;
        emit countsChanged();
    }
    return FCounts;
}

// ---- Zoom ----

void TDocumentTools::SetZoomFactor(double AFactor)
{
    const double Factor = qBound(MinimumZoom, std::isfinite(AFactor) ? AFactor : 1.0, MaximumZoom);
    if (qFuzzyCompare(Factor, FZoomFactor))
        return;
    FTarget.Browser->DocumentControl().SetZoomFactor(Factor);
    FZoomFactor = Factor;
    emit zoomFactorChanged(Factor);
}

void TDocumentTools::ZoomIn()
{
    for (double Step : ZoomSteps)
        if (Step > FZoomFactor + 0.001) {
            SetZoomFactor(Step);
            return;
        }
}

void TDocumentTools::ZoomOut()
{
    for (auto Step = ZoomSteps.rbegin(); Step != ZoomSteps.rend(); ++Step)
        if (*Step < FZoomFactor - 0.001) {
            SetZoomFactor(*Step);
            return;
        }
}

// ---- Direction, rule, PDF ----

void TDocumentTools::SetTextDirection(Qt::LayoutDirection ADirection)
{
    if (const IHTMLDocument2Ptr Document = this->Document())
        Document->execCommand(EngineCommands::Name(ADirection == Qt::RightToLeft ? TEngineCommand::DirRTL : TEngineCommand::DirLTR),
                              false, QVariant());
}

bool TDocumentTools::IsTextDirection(Qt::LayoutDirection ADirection)
{
    const IHTMLDocument2Ptr Document = this->Document();
    return Document && Document->queryCommandState(
        EngineCommands::Name(ADirection == Qt::RightToLeft ? TEngineCommand::DirRTL : TEngineCommand::DirLTR));
}

void TDocumentTools::InsertHorizontalRule()
{
    if (const IHTMLDocument2Ptr Document = this->Document())
        Document->execCommand(EngineCommands::Name(TEngineCommand::InsertHorizontalRule), false, QVariant());
}

void TDocumentTools::ExportToPdf(const QString &AFileName)
{
    FTarget.Browser->DocumentControl().PrintToPdf(AFileName);
}

void TDocumentTools::ExportToPdfWithDialog()
{
    QPointer<TDocumentTools> Self(this);
    const QString FileName = QFileDialog::getSaveFileName(FTarget.Editor, tr("Export to PDF"), QString(),
                                                          tr("PDF files (*.pdf)"));
    if (Self && !FileName.isEmpty())
        ExportToPdf(FileName);
}

// ---- Actions ----

QList<QAction *> TDocumentTools::CreateActions()
{
    if (!FActions) {
        TEditorActionTarget Target = FTarget;
        // The tools run their own actions; the editor runs the rest.
        Target.Run = [this, Run = FTarget.Run](TEditorAction AAction) {
            switch (AAction) {
            case TEditorAction::DirectionLeftToRight: SetTextDirection(Qt::LeftToRight); return;
            case TEditorAction::DirectionRightToLeft: SetTextDirection(Qt::RightToLeft); return;
            case TEditorAction::HorizontalRule: InsertHorizontalRule(); return;
            case TEditorAction::ExportToPdf: ExportToPdfWithDialog(); return;
            default: Run(AAction); return;
            }
        };
        // Every state is the one the page reported with its last change; the editors' own fields
        // hold the same.
        Target.State = [this](TEditorAction AAction) {
            const IHTMLDocument2Ptr Document = this->Document();
            const std::optional<TEngineCommand> Command = EditorActionCommand(AAction);
            return Document && Command && Document->queryCommandState(EngineCommands::Name(*Command));
        };
        FActions = new TEditorActions(Target);
    }
    return FActions->Actions();
}

// The document window's input for pictures: paste keys, drops from other programs, resize handles.
#include "engine/PictureInput.h"

#include "engine/ExceptionGuard.h"
#include "engine/WebBrowser.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {
// How far from a corner, in pixels, a press takes its handle.
constexpr int HandleReach = 6;
constexpr int HandleSize = 7;
}

// Draws the handles and, during a drag, the frame the picture is to get. Mouse events go
// through it to the engine's widget below.
class TPictureInput::THandles : public QWidget
{
public:
    explicit THandles(QWidget *AParent) : QWidget(AParent)
    {
        setObjectName(QStringLiteral("pictureHandles"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    void Show(const QRect &AFrame, const QRect &ANewFrame)
    {
        FFrame = AFrame;
        FNewFrame = ANewFrame;
        setGeometry(parentWidget()->rect());
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter Painter(this);
        const QColor Accent = palette().color(QPalette::Highlight);
        Painter.setPen(QPen(Accent, 1, Qt::DashLine));
        Painter.drawRect(FFrame.adjusted(0, 0, -1, -1));
        if (FNewFrame.isValid() && FNewFrame != FFrame) {
            Painter.setPen(QPen(Accent, 1, Qt::SolidLine));
            Painter.drawRect(FNewFrame.adjusted(0, 0, -1, -1));
        }
        const QRect Shown = FNewFrame.isValid() ? FNewFrame : FFrame;
        Painter.setPen(QPen(Qt::white, 1));
        Painter.setBrush(Accent);
        for (const QPoint &Corner : {Shown.topLeft(), Shown.topRight() + QPoint(1, 0), Shown.bottomLeft() + QPoint(0, 1),
                                     Shown.bottomRight() + QPoint(1, 1)})
            Painter.drawRect(QRect(Corner - QPoint(HandleSize / 2, HandleSize / 2), QSize(HandleSize, HandleSize)));
    }

private:
    QRect FFrame;
    QRect FNewFrame;
};

TPictureInput::TPictureInput(TWebBrowser *ABrowser, QWidget *AWindow)
    // The handles lie over the window, in the browser control: the engine's view takes a child of
    // its own for the widget that shows the page.
    : QObject(ABrowser), FBrowser(ABrowser), FWindow(AWindow), FHandles(new THandles(ABrowser))
{
    FWindow->installEventFilter(this);
    AttachInput();
    // The engine makes the input widget anew with each renderer, after the window learns of it;
    // it is watched from the next focus change or pass of the event loop on.
    connect(qApp, &QApplication::focusChanged, this, &TPictureInput::AttachInput);
    // A click on a picture selects it in the page, which tells of it later: the handles follow
    // the page's news of the selection and the content.
    connect(ABrowser, &TWebBrowser::selectionChanged, this, [this] {
        if (FClicked || FFrame.isValid())
            Refresh(true);
    });
    connect(ABrowser, &TWebBrowser::contentsChanged, this, [this] {
        if (FFrame.isValid())
            Refresh(true);
    });
    connect(ABrowser, &TWebBrowser::loadFinished, this, [this] { Hide(); });
}

TPictureInput::~TPictureInput()
{
    // The engine replaces and deletes its widgets on its own (the input widget with each
    // renderer): a filter is taken off only a widget still alive.
    if (FInput)
        FInput->removeEventFilter(this);
    if (FWindow)
        FWindow->removeEventFilter(this);
}

QWidget *TPictureInput::Handles() const
{
    return FHandles;
}

void TPictureInput::AttachInput()
{
    QWidget *Input = FWindow ? FWindow->focusProxy() : nullptr;
    if (!Input || Input == FInput || Input->thread() != thread())
        return;
    if (FInput)
        FInput->removeEventFilter(this);
    FInput = Input;
    FInput->installEventFilter(this);
}

bool TPictureInput::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FWindow) {
        if (AEvent->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, &TPictureInput::AttachInput, Qt::QueuedConnection);
        else if (AEvent->type() == QEvent::Resize && FFrame.isValid())
            Hide();
        return false;
    }
    if (AWatched != FInput)
        return false;
    bool Taken = false;
    RunGuarded([&] { Taken = OnInputEvent(AEvent); });
    return Taken;
}

bool TPictureInput::OnInputEvent(QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::ShortcutOverride: {
        // The engine takes its editing keys here already: the paste keys stay away from it
        // while the clipboard holds what the key press below puts in.
        auto *Key = static_cast<QKeyEvent *>(AEvent);
        if (!Key->matches(QKeySequence::Paste) || !FBrowser->ClipboardHoldsPictures())
            return false;
        Key->accept();
        return true;
    }
    case QEvent::KeyPress: {
        auto *Key = static_cast<QKeyEvent *>(AEvent);
        if (!Key->matches(QKeySequence::Paste))
            return false;
        // A refused picture is taken too: the engine's paste would put in what was refused.
        bool Taken = true;
        RunGuarded([&] { Taken = FBrowser->PastePictures(); });
        return Taken;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *Drag = static_cast<QDragMoveEvent *>(AEvent);
        // The engine's own drags (text moved within the page) stay the engine's.
        if (Drag->source())
            return false;
        const QMimeData *Data = Drag->mimeData();
        if (!Data || !(Data->hasUrls() || Data->hasHtml() || Data->hasText() || TWebBrowser::OffersPicture(Data)))
            return false;
        Drag->setDropAction(Qt::CopyAction);
        Drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *Drop = static_cast<QDropEvent *>(AEvent);
        if (Drop->source())
            return false;
        Drop->setDropAction(Qt::CopyAction);
        Drop->accept();
        FBrowser->InsertMimeData(Drop->mimeData(), Drop->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *Mouse = static_cast<QMouseEvent *>(AEvent);
        const TCorner Corner = Mouse->button() == Qt::LeftButton ? CornerAt(Mouse->position().toPoint()) : TCorner::None;
        if (Corner == TCorner::None) {
            Hide();
            FClicked = true;
            return false;
        }
        FDragged = Corner;
        FDragStart = Mouse->position().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        if (FDragged == TCorner::None)
            return false;
        auto *Mouse = static_cast<QMouseEvent *>(AEvent);
        FHandles->Show(FFrame, ResizedFrame(Mouse->position().toPoint(), Mouse->modifiers() & Qt::ShiftModifier));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (FDragged == TCorner::None) {
            // The page may have told of the click's selection before the press reached it. Asked
            // here, as the user's input comes (never inside another call's wait), not later.
            if (FClicked)
                Refresh(false);
            return false;
        }
        auto *Mouse = static_cast<QMouseEvent *>(AEvent);
        const QRect NewFrame = ResizedFrame(Mouse->position().toPoint(), Mouse->modifiers() & Qt::ShiftModifier);
        FDragged = TCorner::None;
        TPictureProperties Picture;
        if (NewFrame.size() != FFrame.size() && FBrowser->DocumentControl().SelectedPicture(Picture)) {
            Picture.Width = NewFrame.width();
            Picture.Height = NewFrame.height();
            FBrowser->DocumentControl().SetPictureProperties(Picture);
        }
        Refresh(true);
        return true;
    }
    case QEvent::Wheel:
        Hide();
        return false;
    default:
        return false;
    }
}

void TPictureInput::Refresh(bool AFromPage)
{
    // The page's news may come while the question is being asked.
    if (FRefreshing)
        return;
    FRefreshing = true;
    // Asked right after a click, the page may not have taken the click yet: its news of the
    // selection asks again.
    if (AFromPage)
        FClicked = false;
    TPictureProperties Picture;
    bool Selected = false;
    RunGuarded([&] { Selected = FBrowser->DocumentControl().SelectedPicture(Picture); });
    FRefreshing = false;
    if (!Selected || !Picture.Frame.isValid()) {
        Hide();
        return;
    }
    FClicked = false;
    FFrame = Picture.Frame;
    FHandles->Show(FFrame, QRect());
}

void TPictureInput::Hide()
{
    FFrame = QRect();
    FDragged = TCorner::None;
    FHandles->hide();
}

TPictureInput::TCorner TPictureInput::CornerAt(const QPoint &APoint) const
{
    if (!FFrame.isValid())
        return TCorner::None;
    const auto Near = [&](const QPoint &ACorner) { return (APoint - ACorner).manhattanLength() <= 2 * HandleReach; };
    const QRect &F = FFrame;
    if (Near(F.topLeft()))
        return TCorner::TopLeft;
    if (Near(QPoint(F.right() + 1, F.top())))
        return TCorner::TopRight;
    if (Near(QPoint(F.left(), F.bottom() + 1)))
        return TCorner::BottomLeft;
    if (Near(QPoint(F.right() + 1, F.bottom() + 1)))
        return TCorner::BottomRight;
    return TCorner::None;
}

QRect TPictureInput::ResizedFrame(const QPoint &APoint, bool AShift) const
{
    const QPoint Delta = APoint - FDragStart;
    const bool Left = FDragged == TCorner::TopLeft || FDragged == TCorner::BottomLeft;
    const bool Top = FDragged == TCorner::TopLeft || FDragged == TCorner::TopRight;
    int Width = qMax(1, FFrame.width() + (Left ? -Delta.x() : Delta.x()));
    int Height = qMax(1, FFrame.height() + (Top ? -Delta.y() : Delta.y()));
    if (FBrowser->PictureResizeKeepsRatio() != AShift && FFrame.width() > 0 && FFrame.height() > 0) {
        // The larger change decides; the other side follows the picture's ratio.
        const double Scale = qMax(double(Width) / FFrame.width(), double(Height) / FFrame.height());
        Width = qMax(1, qRound(FFrame.width() * Scale));
        Height = qMax(1, qRound(FFrame.height() * Scale));
    }
    QRect Result(FFrame.topLeft(), QSize(Width, Height));
    // The corner opposite the dragged one stays where it was.
    if (Left)
        Result.moveRight(FFrame.right());
    if (Top)
        Result.moveBottom(FFrame.bottom());
    return Result;
}

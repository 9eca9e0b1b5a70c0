// The document window's input for pictures: pasting them with the keys, dropping content from
// other programs, and the handles that resize a selected picture.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;
class TWebBrowser;

// Watches the document window of a browser control and the widget that takes its input (which
// the engine replaces with each new renderer). The paste keys with a picture on the clipboard,
// and drops from other programs, go to the browser's picture calls; a drag of the engine's own
// (text moved inside the page) stays the engine's. A picture the user selects shows four handles,
// drawn over the window, as the engine draws none; dragging one shows the new size and applies
// it on release, as one edit. Failures go to the application's display.
class TPictureInput : public QObject
{
    Q_OBJECT
public:
    TPictureInput(TWebBrowser *ABrowser, QWidget *AWindow);
    ~TPictureInput() override;

    // The handles' widget (object name "pictureHandles"): shown while a picture is selected.
    QWidget *Handles() const;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    class THandles;
    enum class TCorner { None, TopLeft, TopRight, BottomLeft, BottomRight };

    // Watches the window's input widget, should it have changed.
    void AttachInput();
    bool OnInputEvent(QEvent *AEvent);
    // Shows the handles around the selected picture, or hides them when none is selected;
    // AFromPage: after the page's news of a change, not right after a click.
    void Refresh(bool AFromPage);
    void Hide();
    TCorner CornerAt(const QPoint &APoint) const;
    // The frame the picture gets when the dragged corner is at APoint.
    QRect ResizedFrame(const QPoint &APoint, bool AShift) const;

    TWebBrowser *FBrowser;
    QPointer<QWidget> FWindow;
    QPointer<QWidget> FInput;
    THandles *FHandles;
    QRect FFrame;                         // the selected picture's, while the handles show
    bool FClicked = false;                // a click may have selected a picture
    TCorner FDragged = TCorner::None;     // the corner being dragged
    QPoint FDragStart;
    bool FRefreshing = false;
};

// TWindowSubject: a browser-based control shown in a window, as the benchmark measures it.
#pragma once

#include "bench/SideSubject.h"

#include <QString>
#include <QVariant>

class QWebEnginePage;
class QWidget;
class TWebBrowser;

// A visible top-level window of a user's size around one control that shows an engine page.
// The page is reached directly only to check results and to let rendering settle between
// runs; what is measured are the control's own public operations (in the descendants).
class TWindowSubject : public TSideSubject
{
public:
    TWindowSubject();
    ~TWindowSubject() override;
    TWindowSubject(const TWindowSubject &) = delete;
    TWindowSubject &operator=(const TWindowSubject &) = delete;

    // Runs AScript in the engine's isolated world of the control's page.
    QVariant Evaluate(const QString &AScript);
    // Forces layout and lets the window paint, so one run's rendering does not fall into the
    // next run's time.
    void Settle() override;
    // Activates the window and gives the engine's view and its document the keyboard focus.
    void Activate() override;
    // Activates, clicks into the document and puts the caret before its first character.
    void FocusDocument();
    // The process id of the renderer behind the control's page.
    qint64 RendererPid() const override;
    bool RunPageScript(const QString &AScript, QVariant *AValue) override;
    // The widget that takes the document's key presses.
    QWidget *KeyTarget() const;
    // Runs the event loop until the document shows the ATyped characters 'x' before its
    // caret, each time ARefreshes (the count of state refreshes) has grown; false when ADeadline
    // milliseconds passed first.
    bool WaitForTyped(int ATyped, const int &ARefreshes, int ABefore, int ADeadline);

protected:
    // Puts AControl into the window and shows the window.
    void Show(QWidget *AControl, TWebBrowser *ABrowser);
    QWidget *Window() const { return FWindow; }

private:
    QWebEnginePage *Page() const;

    QWidget *FWindow = nullptr;
    TWebBrowser *FBrowser = nullptr;
};

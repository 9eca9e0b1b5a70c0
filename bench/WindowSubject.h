// TWindowSubject: a browser-based control shown in a window, as the benchmark measures it.
#pragma once

#include "bench/PageSubject.h"

class QWidget;
class TWebBrowser;

// A visible top-level window of a user's size around one control that shows an engine page.
// The page is reached directly only to check results and to let rendering settle between
// runs; what is measured are the control's own public operations (in the descendants).
class TWindowSubject : public TPageSubject
{
public:
    TWindowSubject();
    ~TWindowSubject() override;
    TWindowSubject(const TWindowSubject &) = delete;
    TWindowSubject &operator=(const TWindowSubject &) = delete;

    // Activates the window and gives the engine's view and its document the keyboard focus.
    void Activate() override;
    // Activates, clicks into the document and puts the caret before its first character.
    void FocusDocument();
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
    QWebEnginePage *Page() const override;

private:

    QWidget *FWindow = nullptr;
    TWebBrowser *FBrowser = nullptr;
};

// A browser-based control shown in a window, as the benchmark measures it.
#include "bench/WindowSubject.h"

#include "bench/BarePage.h"
#include "bench/BenchTiming.h"
#include "bench/SideSubject.h"
#include "engine/EngineErrors.h"
#include "engine/WebBrowser.h"

#include <QDeadlineTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

// Holds one browser-based control in a window and reaches its page through FBrowser, which Show
// sets. Until Show has run, Page throws, and so do Activate, FocusDocument and KeyTarget, which
// call it first. FocusDocument builds on Activate, and WaitForTyped then follows the typing by the
// growth of the caller's refresh count.
TWindowSubject::TWindowSubject()
{
    FWindow = new QWidget;
    FWindow->setWindowTitle(QStringLiteral("ZoHTML benchmark"));
    auto *Layout = new QVBoxLayout(FWindow);
    Layout->setContentsMargins(0, 0, 0, 0);
    FWindow->resize(1024, 768);
}

TWindowSubject::~TWindowSubject()
{
    delete FWindow;
}

void TWindowSubject::Show(QWidget *AControl, TWebBrowser *ABrowser)
{
    FBrowser = ABrowser;
    // The layout makes the control a child of the window, so it is destroyed with it.
    FWindow->layout()->addWidget(AControl);
    FWindow->show();
}

QWebEnginePage *TWindowSubject::Page() const
{
    auto *View = FBrowser ? qobject_cast<QWebEngineView *>(FBrowser->DocumentWindow()) : nullptr;
    if (!View)
        throw Exception(QStringLiteral("The control shows no engine view"));
    return View->page();
}

void TWindowSubject::Activate()
{
    FWindow->activateWindow();
    // Called only for its exception: it ensures that FBrowser and its view exist before the next
    // line uses them.
    Page();
    FBrowser->DocumentWindow()->setFocus();
    Evaluate(QStringLiteral("window.focus(); true"));
}

void TWindowSubject::FocusDocument()
{
    Activate();
    // The click comes before the script because it moves the caret itself.
    TBarePage::ClickInto(FBrowser->DocumentWindow());
    if (!Evaluate(SideScripts::CaretAtStart()).toBool())
        throw Exception(QStringLiteral("The control's document has no text to type into"));
}

QWidget *TWindowSubject::KeyTarget() const
{
    Page();
    return TBarePage::KeyTargetOf(FBrowser->DocumentWindow());
}

bool TWindowSubject::WaitForTyped(int ATyped, const int &ARefreshes, int ABefore, int ADeadline)
{
    // One deadline covers all rounds. With ABefore 4, refresh 5 wakes the loop; if the character
    // is missing then, the loop waits for refresh 6 with the time left.
    const QDeadlineTimer Deadline(ADeadline);
    // A refresh may belong to an earlier change; the character is looked for after each one.
    for (int Seen = ABefore;; Seen = ARefreshes) {
        if (!BenchTiming::WaitUntil([&] { return ARefreshes > Seen; }, int(Deadline.remainingTime())))
            return false;
        if (Evaluate(SideScripts::TypedBeforeCaret(ATyped)).toBool())
            return true;
    }
}

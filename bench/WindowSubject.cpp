// A browser-based control shown in a window, as the benchmark measures it.
#include "bench/WindowSubject.h"

#include "bench/BarePage.h"
#include "bench/BenchTiming.h"
#include "engine/EngineErrors.h"
#include "engine/WebBrowser.h"

#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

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

QVariant TWindowSubject::Evaluate(const QString &AScript)
{
    return TBarePage::EvaluateOn(Page(), AScript);
}

void TWindowSubject::Settle()
{
    TBarePage::SettlePage(Page());
}

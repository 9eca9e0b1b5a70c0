// The editor control as the benchmark measures it, shown in a window.
#include "bench/EditorSubject.h"

#include "bench/BarePage.h"
#include "bench/BenchTiming.h"
#include "editor/ZoHTMLEditor.h"
#include "engine/EngineInterfaces.h"
#include "engine/WebBrowser.h"

#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

TEditorSubject::TEditorSubject()
{
    FWindow = new QWidget;
    FWindow->setWindowTitle(QStringLiteral("ZoHTML benchmark"));
    auto *Layout = new QVBoxLayout(FWindow);
    Layout->setContentsMargins(0, 0, 0, 0);
    FEditor = new TZoHTMLEditor(FWindow);
    Layout->addWidget(FEditor);
    FWindow->resize(1024, 768);
    FWindow->show();
    FEditor->Edit();
}

TEditorSubject::~TEditorSubject()
{
    delete FWindow;
}

QWebEnginePage *TEditorSubject::Page() const
{
    auto *View = qobject_cast<QWebEngineView *>(FEditor->HTMLEditor()->DocumentWindow());
    if (!View)
        throw Exception(QStringLiteral("The editor control shows no engine view"));
    return View->page();
}

void TEditorSubject::LoadFromFile(const QString &AFileName)
{
    FEditor->LoadFromFile(AFileName);
}

void TEditorSubject::SaveToFile(const QString &AFileName)
{
    FEditor->SaveToFile(AFileName);
}

void TEditorSubject::Edit()
{
    FEditor->Edit();
}

void TEditorSubject::SelectAll()
{
    FEditor->SelectAll();
}

void TEditorSubject::Bold()
{
    FEditor->Bold();
}

bool TEditorSubject::QueryBold()
{
    return Supports<IHTMLDocument2>(FEditor->HTMLEditor()->Document())->queryCommandState(QStringLiteral("Bold"));
}

void TEditorSubject::InsertTable(int ACol, int ARow)
{
    FEditor->InsertTable(ACol, ARow);
}

void TEditorSubject::FontName(const QString &AFontName)
{
    FEditor->FontName(AFontName);
}

QVariant TEditorSubject::Evaluate(const QString &AScript)
{
    return TBarePage::EvaluateOn(Page(), AScript);
}

void TEditorSubject::Settle()
{
    Evaluate(QStringLiteral("document.body ? document.body.offsetHeight : 0"));
    BenchTiming::PumpEvents(150);
}

// The editor control TZoHTMLEditor as the benchmark measures it.
#include "bench/EditorSubject.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/EngineInterfaces.h"
#include "engine/WebBrowser.h"

TEditorSubject::TEditorSubject()
{
    FEditor = new TZoHTMLEditor(Window());
    Show(FEditor, FEditor->HTMLEditor());
    FEditor->Edit();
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

void TEditorSubject::Bold()
{
    FEditor->Bold();
}

bool TEditorSubject::QueryBold()
{
    return Supports<IHTMLDocument2>(FEditor->HTMLEditor()->Document())->queryCommandState(QStringLiteral("Bold"));
}

void TEditorSubject::RefreshCommandState()
{
    TWebBrowser *Browser = FEditor->HTMLEditor();
    Browser->OnCommandStateChange(Browser, TWebBrowser::CSC_UPDATECOMMANDS, true);
}

void TEditorSubject::InsertTable(int ACol, int ARow)
{
    FEditor->InsertTable(ACol, ARow);
}

void TEditorSubject::FontName(const QString &AFontName)
{
    FEditor->FontName(AFontName);
}

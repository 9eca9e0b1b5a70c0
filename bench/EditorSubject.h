// TEditorSubject: the editor control TZoHTMLEditor as the benchmark measures it.
#pragma once

#include "bench/WindowSubject.h"

class TZoHTMLEditor;

// One TZoHTMLEditor in a visible window, created with an editable blank document. Each
// operation is one call of the control's public interface.
class TEditorSubject : public TWindowSubject
{
public:
    // Creates the control, shows its window and switches the blank document into design
    // mode: the editor's start-up.
    TEditorSubject();

    void LoadFromFile(const QString &AFileName);
    void SaveToFile(const QString &AFileName);
    void Edit();
    void Bold();
    // One engine round trip: the document's bold state.
    bool QueryBold();
    // One full command-state refresh, as the browser's change notification runs it.
    void RefreshCommandState();
    void InsertTable(int ACol, int ARow);
    void FontName(const QString &AFontName);

private:
    TZoHTMLEditor *FEditor = nullptr;
};

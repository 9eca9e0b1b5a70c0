// TEditorSubject: the editor control TZoHTMLEditor as the benchmark measures it.
#pragma once

#include "bench/WindowSubject.h"

class TZoHTMLEditor;

// One TZoHTMLEditor in a visible window, created with an editable blank document. Each
// operation is one call of the control's public interface; side by side, the state refresh is
// the one the control runs on the browser's command-state notification, and typing waits for
// the control's OnCommandChange.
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

    QString Name() const override { return QStringLiteral("TZoHTMLEditor"); }
    // LoadFromFile, Edit and the first layout.
    void LoadDocument(const QString &AFileName) override;
    // SaveToStream: the whole document in its character set.
    QString SerialiseDocument() override;
    bool SelectAllAndFormat(TSideCommand ACommand, int ADeadline) override;
    void SelectEverything() override;
    void RefreshState() override { RefreshCommandState(); }
    void PrepareTyping() override;
    bool TypeKey(int ATyped, int ADeadline) override;

private:
    TZoHTMLEditor *FEditor = nullptr;
    // How often the control's OnCommandChange has run.
    int FRefreshes = 0;
};

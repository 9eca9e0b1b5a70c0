// TEditorSubject: the editor control as the benchmark measures it, shown in a window.
#pragma once

#include <QString>
#include <QVariant>

class QWidget;
class QWebEnginePage;
class TZoHTMLEditor;

// One editor control in a visible top-level window of a user's size, created with an editable
// blank document. Each operation is one call of the control's public interface; the engine's
// page is reached directly only to check results and to let rendering settle between runs.
class TEditorSubject
{
public:
    // Creates the window and the control, shows it and switches the blank document into
    // design mode: the editor's start-up.
    TEditorSubject();
    ~TEditorSubject();
    TEditorSubject(const TEditorSubject &) = delete;
    TEditorSubject &operator=(const TEditorSubject &) = delete;

    void LoadFromFile(const QString &AFileName);
    void SaveToFile(const QString &AFileName);
    void Edit();
    void SelectAll();
    void Bold();
    // One engine round trip: the document's bold state.
    bool QueryBold();
    void InsertTable(int ACol, int ARow);
    void FontName(const QString &AFontName);

    // Runs AScript in the engine's isolated world of the control's page.
    QVariant Evaluate(const QString &AScript);
    // Forces layout and lets the window paint, so one run's rendering does not fall into the
    // next run's time.
    void Settle();

private:
    QWebEnginePage *Page() const;

    QWidget *FWindow = nullptr;
    TZoHTMLEditor *FEditor = nullptr;
};

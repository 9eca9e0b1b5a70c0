// The example's main window: the editor control with Open, Save and "Bold a word" actions, and a
// title that shows unsaved changes.
#pragma once

#include <QMainWindow>

class TZoHTMLEditor;

class TExampleWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit TExampleWindow(QWidget *AParent = nullptr);

    TZoHTMLEditor *Editor() const { return FEditor; }
    // Opens AFileName; false (and a message box) when it cannot be read.
    bool OpenFile(const QString &AFileName);
    // Saves to the file last opened or saved; asks for a name when there is none.
    bool SaveFile();
    bool SaveFileAs(const QString &AFileName);
    // Finds AWord from the start of the document and makes it bold; false when it is not there.
    bool BoldWord(const QString &AWord);
    // Errors go to the standard error stream instead of a message box (a run without a user).
    void SetErrorsToConsole(bool AValue) { FErrorsToConsole = AValue; }

protected:
    // Unsaved changes: the user saves, discards them or stays.
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void Open();
    void AskAndBoldWord();
    void ShowError(const std::exception &AError);

    TZoHTMLEditor *FEditor = nullptr;
    QString FFileName;
    bool FErrorsToConsole = false;
};

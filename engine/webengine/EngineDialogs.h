// The engine's own dialogs: picture, hyperlink, find and save-as. Each is a real Qt dialog whose
// widgets carry object names, so that a test can answer it like a person would.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace EngineDialogs {
// Asks for a picture: a local file (chosen or typed) or a URL. Returns the picture's URL, or an
// empty string when the user cancels. Widgets: "pictureSource", "pictureBrowse".
QString AskPicture(QWidget *AParent);
// Asks for a hyperlink target. Returns the URL, or an empty string when the user cancels.
// Widget: "hyperlinkURL".
QString AskHyperlink(QWidget *AParent, const QString &AInitial);
// Asks where to save the document. Returns the file name, or an empty string when cancelled.
QString AskSaveFileName(QWidget *AParent, const QString &ASuggestion);
}

// The find dialog: it stays open after the command that showed it returns, and searches the
// document each time the user presses "Find Next". Widgets: "findText", "matchCase",
// "directionUp", "directionDown", "findNext", "findStatus".
class TFindDialog : public QDialog
{
    Q_OBJECT
public:
    // ASearch(text, caseSensitive, backward, done) searches and calls done(found) when it knows.
    using TSearch = std::function<void(const QString &, bool, bool, std::function<void(bool)>)>;
    TFindDialog(QWidget *AParent, TSearch ASearch);

    void FindNext();

private:
    TSearch FSearch;
    QLineEdit *FText;
    QCheckBox *FMatchCase;
    QRadioButton *FUp;
    QRadioButton *FDown;
    QLabel *FStatus;
};

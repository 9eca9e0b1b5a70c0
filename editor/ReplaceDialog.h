// TReplaceDialog: find and replace over a browser control's document, without a modal loop.
#pragma once

#include "engine/EngineBackend.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TWebBrowser;

// Next and Previous select the next or previous match, Replace replaces the selected match and
// selects the next one, Replace All replaces every match as one undo step. Match case and whole
// words apply to all four. Engine failures go to the application's error display; the dialog
// stays. While ASourceText gives a text editor (the source view shows), the dialog works on the
// text the user sees there instead of the document.
class TReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    using TSourceText = std::function<QPlainTextEdit *()>;
    TReplaceDialog(TWebBrowser *ABrowser, QWidget *AParent, TSourceText ASourceText = nullptr);

    QLineEdit *FindEdit() const { return FFind; }
    QLineEdit *ReplaceEdit() const { return FReplace; }

private:
    void FindNext(bool ABackward);
    void ReplaceOne();
    void ReplaceEvery();
    TFindFlags Flags(bool ABackward) const;
    // The source view's text while it shows, else null.
    QPlainTextEdit *SourceText() const;
    void Tell(const QString &AText);

    QPointer<TWebBrowser> FBrowser;
    TSourceText FSourceText;
    QLineEdit *FFind = nullptr;
    QLineEdit *FReplace = nullptr;
    QCheckBox *FMatchCase = nullptr;
    QCheckBox *FWholeWords = nullptr;
    QLabel *FStatus = nullptr;
};

// frmMain: TForm1, the demonstration main window with its tool bar bound to the editor control.
#pragma once

#include "app/Anchors.h"
#include "engine/CaretFormat.h"
#include "ui_frmMain.h"

#include <QWidget>

class QComboBox;
class QFileDialog;
class QLabel;
class QStatusBar;
class QToolButton;
class TImageList;
class TZoHTMLEditor;

// What happens to a form after its close handler: nothing (the close is refused), hide, free
// or minimise.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// The main window. Its components come from its form description (frmMain.ui), one field per
// component. FormCreate (run when the form is constructed) puts one editor control on the
// "HTML Editor" page between the tool bar and Panel2 and binds twenty tool-bar buttons to the
// control's commands; FormClose (run when the window closes) destroys the control before the
// form itself goes. Every handler runs guarded: an exception is shown, and the form keeps working.
// The title names the current file (the one last opened or saved) with a "*" while the document
// has unsaved changes; StatusBar1 says whether it is viewed, edited or shown as HTML source, and
// the editing buttons are greyed until Edit.
class TForm1 : public QWidget, public Ui::TForm1
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *AOwner = nullptr);
    ~TForm1() override;

    // The tool bar's 29 glyphs of 16 x 16 pixels, picked by the buttons' ImageIndex.
    TImageList *ImageList1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr;
    // Along the form's bottom edge: the document's mode and file, and the keys in its tooltip.
    QStatusBar *StatusBar1 = nullptr;

    // The editor control from FormCreate to FormClose; null outside that time.
    TZoHTMLEditor *Editor() const { return FEditor; }

    void FormCreate(QObject *Sender);
    void FormClose(QObject *Sender, TCloseAction &Action);
    void dbEditDocumentClick(QObject *Sender);
    void dbOpenDocumentClick(QObject *Sender);
    void dbSaveDocumentClick(QObject *Sender);
    void Button1Click(QObject *Sender);

protected:
    // With unsaved changes the user is asked first (MayReplaceDocument). Then FormClose runs.
    void closeEvent(QCloseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    // A press on the tool bar's overflow button shows the buttons the bar has no room for.
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void ConnectToolButtons();
    // The format tools after the bound buttons: the paragraph style, the font name and size at
    // the caret (they follow it and apply to the selection) and the link dialog's button.
    void AddFormatTools();
    void FollowCaretFormat(const TCaretFormat &AFormat);
    // Fills ImageList1 and gives every tool-bar button the glyph its ImageIndex names.
    void LoadGlyphs();
    // Runs AHandler(ASender) whenever AButton is clicked.
    void ConnectClick(QAbstractButton *AButton, void (TForm1::*AHandler)(QObject *));
    // The check buttons show the formatting at the selection.
    void FollowDocumentState();
    // Ctrl+H: the editor's find and replace dialog; F12: the document's source and back (a key
    // that no editing command of the document takes); Ctrl+N: an empty document to edit.
    void ShowReplace();
    void ToggleSource();
    void NewDocument();
    // Before anything replaces the document (open, new, close): with unsaved changes the user is
    // asked to save them (to the current file, or one chosen now), to discard them, or to stay.
    // False when the document is to stay; a failed save raises and the document stays too.
    bool MayReplaceDocument();
    // Saves to the current file, or to one chosen now; false when the choice was cancelled.
    bool SaveToCurrentFile();
    // Edited source goes back into the document before the document is saved, edited or
    // replaced: what is saved is what the user sees.
    void LeaveSourceView();
    // The title, the status line and which buttons can be pressed, as the document is now.
    void ShowDocumentState();
    void ShowDocumentStateGuarded();
    void SetToolEnabled(QWidget *AButton, bool AEnabled);
    // The overflow button's menu: one entry for each button the bar has no room for.
    void ShowHiddenTools();
    // Below the described height the lower box gives up its height before the page does.
    void KeepDocumentRoom();

    TZoHTMLEditor *FEditor = nullptr;
    TAnchors FAnchors;
    QString FCaption;                  // the form's own caption, before the file's name
    // Whether the document is in design mode: Edit and a new document switch it on, a load off.
    // Kept here, not read from the page: the state is shown from signals that can come while
    // the editor waits for the engine, which then takes no other call.
    bool FEditing = false;
    QLabel *FModeLabel = nullptr;      // viewing, editing or source
    QLabel *FFileLabel = nullptr;      // the current file's full name
    QToolButton *FMoreTools = nullptr; // the tool bar's overflow button
    QObject *FWatchedSource = nullptr; // the source view's editor, once its changes are shown
    QComboBox *FStyleBox = nullptr;    // the paragraph style at the caret
    QComboBox *FFontNameBox = nullptr; // the font name at the caret
    QComboBox *FFontSizeBox = nullptr; // the font size (1 to 7) at the caret
    QList<QWidget *> FFormatTools;     // the format tools, enabled while editing
};

// The main form created at start-up.
extern TForm1 *Form1;

// frmMain: TForm1, the demonstration main window with its tool bar bound to the editor control.
#pragma once

#include "app/Anchors.h"
#include "ui_frmMain.h"

#include <QWidget>

class QFileDialog;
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
class TForm1 : public QWidget, public Ui::TForm1
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *AOwner = nullptr);
    ~TForm1() override;

    // The tool bar's 29 glyphs of 16 x 16 pixels, picked by the buttons' ImageIndex.
    TImageList *ImageList1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr;

    // The editor control from FormCreate to FormClose; null outside that time.
    TZoHTMLEditor *Editor() const { return FEditor; }

    void FormCreate(QObject *Sender);
    void FormClose(QObject *Sender, TCloseAction &Action);
    void dbEditDocumentClick(QObject *Sender);
    void dbOpenDocumentClick(QObject *Sender);
    void dbSaveDocumentClick(QObject *Sender);
    void Button1Click(QObject *Sender);

protected:
    // With unsaved changes the user is asked first: save (to the file last opened, or one chosen
    // now), discard them, or stay. Then FormClose runs.
    void closeEvent(QCloseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ConnectToolButtons();
    // Fills ImageList1 and gives every tool-bar button the glyph its ImageIndex names.
    void LoadGlyphs();
    // Runs AHandler(ASender) whenever AButton is clicked.
    void ConnectClick(QAbstractButton *AButton, void (TForm1::*AHandler)(QObject *));
    // The check buttons show the formatting at the selection.
    void FollowDocumentState();
    // Ctrl+H: the editor's find and replace dialog; Ctrl+U: the document's source and back.
    void ShowReplace();
    void ToggleSource();
    // Asks about unsaved changes; false when the window is to stay open.
    bool MayClose();
    // Saves the document for the close prompt; false when nothing was saved.
    bool SaveBeforeClose();

    TZoHTMLEditor *FEditor = nullptr;
    TAnchors FAnchors;
    QString FFileName; // the file last opened, where the close prompt saves
};

// The main form created at start-up.
extern TForm1 *Form1;

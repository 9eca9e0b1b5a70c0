// frmMain: TForm1, the demonstration main window with its tool bar bound to the editor control.
#include "app/frmMain.h"

#include "app/ImageList.h"
#include "app/ToolButton.h"
#include "editor/ZoHTMLEditor.h"
#include "engine/ExceptionGuard.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QShortcut>

TForm1 *Form1 = nullptr;

namespace {
// ImageList1's glyphs by index: an icon-theme name, with a bundled image of the same name for
// desktops whose theme lacks it.
const char *const GlyphNames[] = {
    "document-new",          // 0
    "document-open",         // 1 dbOpenDocument
    "document-save-as",      // 2 dbSaveDocument
    "document-print",        // 3
    "edit-cut",              // 4 dbCut
    "edit-copy",             // 5 dbCopy
    "edit-paste",            // 6 dbPaste
    "edit-undo",             // 7 dbUndo
    "edit-redo",             // 8 dbRedo
    "edit-find",             // 9 dbFind
    "edit-find-replace",     // 10
    "insert-link",           // 11 dbInsertLink
    "insert-image",          // 12 dbInsertImage
    "document-edit",         // 13 dbEditDocument
    "document-print-preview", // 14
    "transform-move",        // 15 dbMakeAbsolute
    "format-text-color",     // 16 dbFGColor
    "format-fill-color",     // 17 dbBGColor
    "format-text-bold",      // 18 dbBold
    "format-text-italic",    // 19 dbItalic
    "format-text-underline", // 20 dbUnderline
    "format-justify-left",   // 21 dbAlignLeft
    "format-justify-center", // 22 dbAlignCenter
    "format-justify-right",  // 23 dbAlignright
    "format-list-ordered",   // 24 dbNumberedList
    "format-list-unordered", // 25 dbBulletedList
    "format-indent-less",    // 26 dbIdentLeft
    "format-indent-more",    // 27 dbIdentRight
    "insert-table",          // 28
};
}

TForm1::TForm1(QWidget *AOwner) : QWidget(AOwner)
{
    setupUi(this);
    // Tahoma at 11 pixels; where it is missing, the font system picks the nearest sans serif.
    QFont Tahoma(QStringLiteral("Tahoma"));
    Tahoma.setStyleHint(QFont::SansSerif);
    Tahoma.setPixelSize(11);
    setFont(Tahoma);
    Panel2->setBackgroundRole(QPalette::Highlight);
    // The form keeps its described places at its starting size and grows from there: the page
    // control with the window, the buttons and the rich edit along its bottom edge.
    const QSize Base = size();
    FAnchors.Add(PageControl1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge, Base);
    FAnchors.Add(Button1, Qt::LeftEdge | Qt::BottomEdge, Base);
    FAnchors.Add(Button2, Qt::LeftEdge | Qt::BottomEdge, Base);
    FAnchors.Add(RichEdit1, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge, Base);
    setMinimumSize(600, 450);

    dbOpenDocument->setToolTip(tr("Open a document (Ctrl+O)"));
    dbOpenDocument->setShortcut(QKeySequence::Open);
    dbEditDocument->setToolTip(tr("Edit the document (Ctrl+E)"));
    dbEditDocument->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    dbSaveDocument->setToolTip(tr("Save the document as (Ctrl+S)"));
    dbSaveDocument->setShortcut(QKeySequence::Save);
    dbFind->setShortcut(QKeySequence::Find);
    // Find and replace and the source view have no buttons of their own on the tool bar.
    const auto AddShortcut = [this](QKeySequence AKeys, const char *AName, void (TForm1::*AHandler)()) {
        auto *Shortcut = new QShortcut(AKeys, this);
        Shortcut->setObjectName(QLatin1String(AName));
        connect(Shortcut, &QShortcut::activated, this, [this, AHandler] {
            RunGuarded([this, AHandler] {
                if (FEditor)
                    (this->*AHandler)();
            });
        });
    };
    AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), "ReplaceShortcut", &TForm1::ShowReplace);
    AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_U), "SourceShortcut", &TForm1::ToggleSource);

    ImageList1 = new TImageList(16, 16, this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    LoadGlyphs();
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));

    ConnectClick(Button1, &TForm1::Button1Click);
    ConnectClick(dbOpenDocument, &TForm1::dbOpenDocumentClick);
    ConnectClick(dbEditDocument, &TForm1::dbEditDocumentClick);
    ConnectClick(dbSaveDocument, &TForm1::dbSaveDocumentClick);

    RunGuarded([this] { FormCreate(this); });
}

TForm1::~TForm1() = default;

void TForm1::LoadGlyphs()
{
    for (const char *Name : GlyphNames) {
        const QString Theme = QLatin1String(Name);
        ImageList1->Add(QIcon::fromTheme(Theme, QIcon(QStringLiteral(":/glyphs/%1.png").arg(Theme))));
    }
    const auto Buttons = toolbarDBHTMLEditor->findChildren<TToolButton *>();
    for (TToolButton *Button : Buttons)
        if (Button->ImageIndex() >= 0)
            Button->setIcon(ImageList1->GetIcon(Button->ImageIndex()));
}

void TForm1::ConnectClick(QAbstractButton *AButton, void (TForm1::*AHandler)(QObject *))
{
    connect(AButton, &QAbstractButton::clicked, this,
            [this, AButton, AHandler] { RunGuarded([&] { (this->*AHandler)(AButton); }); });
}

void TForm1::FormCreate(QObject *)
{
    FEditor = new TZoHTMLEditor(this);
    FEditor->setParent(TabSheet1);
    // The editor fills the page between the tool bar (above it) and Panel2 (below it).
    TabSheet1Layout->insertWidget(TabSheet1Layout->indexOf(Panel2), FEditor, 1);
    ConnectToolButtons();
    connect(FEditor, &TZoHTMLEditor::commandStateChanged, this, [this] { RunGuarded([this] { FollowDocumentState(); }); });
}

void TForm1::FollowDocumentState()
{
    if (!FEditor)
        return;
    dbBold->setChecked(FEditor->IsBold());
    dbItalic->setChecked(FEditor->IsItalic());
    dbUnderline->setChecked(FEditor->IsUnderLine());
    dbBulletedList->setChecked(FEditor->IsBulletedList());
    dbNumberedList->setChecked(FEditor->IsNumberedList());
    // The group keeps one alignment pressed; a selection without one releases all three.
    AlignButtonGroup->setExclusive(false);
    dbAlignLeft->setChecked(FEditor->IsAlignLeft());
    dbAlignCenter->setChecked(FEditor->IsAlignCenter());
    dbAlignright->setChecked(FEditor->IsAlignRight());
    AlignButtonGroup->setExclusive(true);
}

void TForm1::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    FAnchors.Apply(size());
}

void TForm1::FormClose(QObject *, TCloseAction &)
{
    delete FEditor;
    FEditor = nullptr;
}

void TForm1::closeEvent(QCloseEvent *AEvent)
{
    bool Close = true;
    RunGuarded([&] { Close = MayClose(); });
    if (!Close) {
        AEvent->ignore();
        return;
    }
    TCloseAction Action = caFree;
    RunGuarded([&] { FormClose(this, Action); });
    if (Action == caNone)
        AEvent->ignore();
    else
        AEvent->accept();
}

void TForm1::ShowReplace()
{
    FEditor->SearchAndReplace();
}

void TForm1::ToggleSource()
{
    FEditor->SetSourceView(!FEditor->SourceView());
}

bool TForm1::MayClose()
{
    if (!FEditor || !FEditor->IsModified())
        return true;
    const auto Answer = QMessageBox::question(this, tr("Unsaved changes"),
                                              tr("The document has changes that are not saved. Save them?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (Answer == QMessageBox::Discard)
        return true;
    return Answer == QMessageBox::Save && SaveBeforeClose();
}

bool TForm1::SaveBeforeClose()
{
    QString Name = FFileName;
    if (Name.isEmpty()) {
        QFileDialog Dialog(this, tr("Save the document"));
        Dialog.setObjectName(QStringLiteral("SaveDialog"));
        Dialog.setAcceptMode(QFileDialog::AcceptSave);
        Dialog.setNameFilter(tr("HTML documents (*.html *.htm)"));
        Dialog.setDefaultSuffix(QStringLiteral("html"));
        if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
            return false;
        Name = Dialog.selectedFiles().first();
    }
    // A failed save raises: the window stays open with the document as it is.
    FEditor->SaveToFile(Name);
    FFileName = Name;
    return true;
}

void TForm1::ConnectToolButtons()
{
    using C = TZoHTMLEditorCommand;
    FEditor->ConnectClickableControlToCommand(C::hecBulletList, dbBulletedList);
    FEditor->ConnectClickableControlToCommand(C::hecCopy, dbCopy);
    FEditor->ConnectClickableControlToCommand(C::hecPaste, dbPaste);
    FEditor->ConnectClickableControlToCommand(C::hecCut, dbCut);
    FEditor->ConnectClickableControlToCommand(C::hecRedo, dbRedo);
    FEditor->ConnectClickableControlToCommand(C::hecUndo, dbUndo);
    FEditor->ConnectClickableControlToCommand(C::hecForegroundColor, dbFGColor);
    FEditor->ConnectClickableControlToCommand(C::hecSearch, dbFind);
    FEditor->ConnectClickableControlToCommand(C::hecIdentLeft, dbIdentLeft);
    FEditor->ConnectClickableControlToCommand(C::hecIdentRight, dbIdentRight);
    FEditor->ConnectClickableControlToCommand(C::hecInsertImage, dbInsertImage);
    FEditor->ConnectClickableControlToCommand(C::hecCreateLink, dbInsertLink);
    FEditor->ConnectClickableControlToCommand(C::hecItalic, dbItalic);
    FEditor->ConnectClickableControlToCommand(C::hecNumberedList, dbNumberedList);
    FEditor->ConnectClickableControlToCommand(C::hecUnderLine, dbUnderline);
    FEditor->ConnectClickableControlToCommand(C::hecAlignLeft, dbAlignLeft);
    FEditor->ConnectClickableControlToCommand(C::hecAlignCenter, dbAlignCenter);
    FEditor->ConnectClickableControlToCommand(C::hecAlignRight, dbAlignright);
    FEditor->ConnectClickableControlToCommand(C::hecBold, dbBold);
    FEditor->ConnectClickableControlToCommand(C::hecBackGroundColor, dbBGColor);
}

void TForm1::dbEditDocumentClick(QObject *)
{
    if (FEditor)
        FEditor->Edit();
}

void TForm1::dbOpenDocumentClick(QObject *)
{
    // Loading leaves design mode alone: the user presses dbEditDocument to edit the new document.
    // Each time a new dialog with OpenDialog1's settings: a dialog that is shown again keeps
    // the completion pop-up of its last use floating over the window.
    if (!FEditor)
        return;
    QFileDialog Dialog(this, OpenDialog1->windowTitle(), OpenDialog1->directory().absolutePath());
    Dialog.setObjectName(OpenDialog1->objectName());
    Dialog.setNameFilters(OpenDialog1->nameFilters());
    Dialog.setFileMode(OpenDialog1->fileMode());
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return;
    OpenDialog1->setDirectory(Dialog.directory());
    const QString Name = Dialog.selectedFiles().first();
    // A large document takes a while to read and lay out: the cursor says so, and the title
    // tells how far the load has come and that the Escape key stops it (the document before it
    // then stays).
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString Title = windowTitle();
    const auto ShowProgress = [this, Name](int AProgress) {
        setWindowTitle(tr("Loading %1 (%2%) - Esc cancels").arg(QFileInfo(Name).fileName()).arg(AProgress));
    };
    ShowProgress(0);
    const QMetaObject::Connection Progress = connect(FEditor, &TZoHTMLEditor::loadProgress, this, ShowProgress);
    const auto Restore = qScopeGuard([this, Title, Progress] {
        disconnect(Progress);
        setWindowTitle(Title);
        QGuiApplication::restoreOverrideCursor();
    });
    FEditor->LoadFromFile(Name);
    FFileName = Name;
}

void TForm1::dbSaveDocumentClick(QObject *)
{
    if (FEditor)
        FEditor->SaveAs();
}

void TForm1::Button1Click(QObject *)
{
    // The list is the control's copy of the document's HTML: changing it changes nothing shown.
    if (FEditor)
        FEditor->HTMLText()->SetText(QStringLiteral("<b>test</b> test"));
}

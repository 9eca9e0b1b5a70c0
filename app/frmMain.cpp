// frmMain: TForm1, the demonstration main window with its tool bar bound to the editor control.
#include "app/frmMain.h"

#include "app/ImageList.h"
#include "app/ToolButton.h"
#include "editor/ZoHTMLEditor.h"
#include "engine/ExceptionGuard.h"

#include "engine/WebBrowser.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QShortcut>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidgetAction>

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

// The page control keeps at least this height while the lower box can still give some up, and
// the lower box keeps at least a few lines.
constexpr int PageRoom = 300;
constexpr int LowerBoxRoom = 60;
constexpr int StatusBarHeight = 22;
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
    FCaption = windowTitle();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, Base.height() - StatusBarHeight, Base.width(), StatusBarHeight);
    StatusBar1->setToolTip(tr("Ctrl+O opens, Ctrl+E edits, Ctrl+S saves as, Ctrl+N starts a new document, "
                              "Ctrl+F finds, Ctrl+H finds and replaces, F12 shows the HTML source and back, "
                              "Ctrl+K edits the link at the caret"));
    FModeLabel = new QLabel(StatusBar1);
    FModeLabel->setObjectName(QStringLiteral("ModeLabel"));
    FFileLabel = new QLabel(StatusBar1);
    FFileLabel->setObjectName(QStringLiteral("FileLabel"));
    StatusBar1->addWidget(FModeLabel);
    StatusBar1->addWidget(FFileLabel, 1);
    FAnchors.Add(StatusBar1, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge, Base);
    // The bar's own overflow button only widens a bar of a main window; here it shows a menu.
    for (QToolButton *Button : toolbarDBHTMLEditor->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<TToolButton *>(Button))
            FMoreTools = Button;
    if (FMoreTools)
        FMoreTools->installEventFilter(this);

    dbOpenDocument->setToolTip(tr("Open a document (Ctrl+O)"));
    dbOpenDocument->setShortcut(QKeySequence::Open);
    dbEditDocument->setToolTip(tr("Edit the document (Ctrl+E); F12 shows its HTML source"));
    dbEditDocument->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    dbSaveDocument->setToolTip(tr("Save the document as (Ctrl+S)"));
    dbSaveDocument->setShortcut(QKeySequence::Save);
    dbFind->setShortcut(QKeySequence::Find);
    // Find and replace, the source view and a new document have no buttons of their own on the
    // tool bar. In the document Ctrl+U underlines: the source view has a key that no editing
    // command takes.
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
    AddShortcut(QKeySequence(Qt::Key_F12), "SourceShortcut", &TForm1::ToggleSource);
    AddShortcut(QKeySequence::New, "NewShortcut", &TForm1::NewDocument);
    // Pictures: pasting a screenshot, dropping picture files or markup and the resize handles
    // work in the document as they are; Ctrl+Shift+P switches where pictures go, Ctrl+Shift+I
    // inserts a picture file as the policy says.
    const auto AddPictureShortcut = [this](QKeySequence AKeys, const char *AName, std::function<void()> AHandler) {
        auto *Shortcut = new QShortcut(AKeys, this);
        Shortcut->setObjectName(QLatin1String(AName));
        connect(Shortcut, &QShortcut::activated, this, [this, AHandler] {
            RunGuarded([this, &AHandler] {
                if (FEditor)
                    AHandler();
            });
        });
    };
    AddPictureShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), "PicturePolicyShortcut", [this] {
        const bool Beside = FEditor->PicturePolicy() != TPicturePolicy::BesideDocument;
        FEditor->SetPicturePolicy(Beside ? TPicturePolicy::BesideDocument : TPicturePolicy::Embed);
        StatusBar1->showMessage(Beside ? tr("Pictures are saved in a folder beside the document")
                                       : tr("Pictures are embedded in the document"), 4000);
    });
    AddPictureShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), "InsertPictureShortcut", [this] {
        const QString File = QFileDialog::getOpenFileName(this, tr("Insert a picture"), QString(),
                                                          tr("Pictures (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.ico *.svg)"));
        if (!File.isEmpty())
            FEditor->InsertPictureFile(File);
    });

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
    AddFormatTools();
    connect(FEditor, &TZoHTMLEditor::commandStateChanged, this, [this] { RunGuarded([this] { FollowDocumentState(); }); });
    connect(FEditor, &TZoHTMLEditor::modificationChanged, this, &TForm1::ShowDocumentStateGuarded);
    connect(FEditor, &TZoHTMLEditor::fileNameChanged, this, &TForm1::ShowDocumentStateGuarded);
    connect(FEditor, &TZoHTMLEditor::undoAvailable, this, &TForm1::ShowDocumentStateGuarded);
    connect(FEditor, &TZoHTMLEditor::redoAvailable, this, &TForm1::ShowDocumentStateGuarded);
    AddDocumentTools();
    ShowDocumentState();
}

void TForm1::AddDocumentTools()
{
    // The editor's own set of actions in a menu at the status line's right end (the page has the
    // editor fill it between the bound buttons and the panel), in one line; the counts beside it.
    auto *Tools = new QToolButton(StatusBar1);
    Tools->setObjectName(QStringLiteral("DocumentToolsButton"));
    Tools->setText(tr("Tools"));
    Tools->setPopupMode(QToolButton::InstantPopup);
    Tools->setAutoRaise(true);
    auto *Menu = new QMenu(Tools);
    Menu->addActions(FEditor->CreateActions());
    Tools->setMenu(Menu);
    auto *Counts = new QLabel(StatusBar1);
    Counts->setObjectName(QStringLiteral("CountsLabel"));
    StatusBar1->addPermanentWidget(Counts);
    StatusBar1->addPermanentWidget(Tools);
    connect(FEditor, &TZoHTMLEditor::countsChanged, Counts, [this, Counts] {
        RunGuarded([&] {
            const TDocumentCounts Now = FEditor->Counts();
            QString Text = tr("%1 words, %2 characters").arg(Now.Words).arg(Now.Characters);
            if (Now.SelectionCharacters > 0)
                Text += tr(" (selected: %1 words, %2 characters)").arg(Now.SelectionWords).arg(Now.SelectionCharacters);
            Counts->setText(Text);
        });
    });
}

void TForm1::SetToolEnabled(QWidget *AButton, bool AEnabled)
{
    // Through the bar's action: the action hands its state to the button whenever it changes.
    for (QAction *Action : toolbarDBHTMLEditor->actions())
        if (auto *WidgetAction = qobject_cast<QWidgetAction *>(Action); WidgetAction && WidgetAction->defaultWidget() == AButton)
            Action->setEnabled(AEnabled);
}

void TForm1::ShowDocumentStateGuarded()
{
    RunGuarded([this] { ShowDocumentState(); });
}

void TForm1::ShowDocumentState()
{
    const bool Source = FEditor && FEditor->SourceView();
    const bool Editing = FEditor && !Source && FEditing;
    const bool SourceEdited = Source && FEditor->SourceEditor()->document()->isModified();
    const bool Modified = FEditor && (FEditor->IsModified() || SourceEdited);
    const QString Name = FEditor ? FEditor->FileName() : QString();

    for (QWidget *Button : std::initializer_list<QWidget *>{dbIdentRight, dbIdentLeft, dbBulletedList, dbNumberedList,
                            dbAlignLeft, dbAlignCenter, dbAlignright, dbBold, dbItalic, dbUnderline, dbBGColor,
                            dbFGColor, dbCut, dbPaste, dbInsertLink, dbInsertImage})
        SetToolEnabled(Button, Editing);
    for (QWidget *Tool : std::as_const(FFormatTools))
        SetToolEnabled(Tool, Editing);
    // Undo and Redo are greyed while the page's history has nothing for them.
    SetToolEnabled(dbUndo, Editing && FEditor->IsUndoAvailable());
    SetToolEnabled(dbRedo, Editing && FEditor->IsRedoAvailable());
    SetToolEnabled(dbCopy, FEditor && !Source);
    for (QWidget *Button : std::initializer_list<QWidget *>{dbOpenDocument, dbEditDocument, dbSaveDocument, dbFind})
        SetToolEnabled(Button, FEditor != nullptr);

    QString Title = FCaption;
    if (!Name.isEmpty() || Modified)
        Title += QStringLiteral(" - ") + (Name.isEmpty() ? tr("untitled") : QFileInfo(Name).fileName());
    if (Modified)
        Title += QLatin1Char('*');
    setWindowTitle(Title);
    if (Source)
        FModeLabel->setText(tr("HTML Source (F12: back to the document)"));
    else if (Editing)
        FModeLabel->setText(tr("Editing (F12: HTML source)"));
    else
        FModeLabel->setText(tr("Viewing (Ctrl+E edits)"));
    FFileLabel->setText(Name.isEmpty() ? tr("untitled") : QDir::toNativeSeparators(Name));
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
    KeepDocumentRoom();
}

void TForm1::KeepDocumentRoom()
{
    // At the described size and above every widget keeps its described place; on a short
    // window the page (and the document in it) would otherwise shrink to a line while the lower
    // box keeps all of its height.
    const int Give = qMin(PageRoom - PageControl1->height(), RichEdit1->height() - LowerBoxRoom);
    if (Give <= 0)
        return;
    PageControl1->setGeometry(PageControl1->geometry().adjusted(0, 0, 0, Give));
    RichEdit1->setGeometry(RichEdit1->geometry().adjusted(0, Give, 0, 0));
    for (QWidget *Button : std::initializer_list<QWidget *>{Button1, Button2})
        Button->move(Button->x(), Button->y() + Give);
}

bool TForm1::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched != FMoreTools)
        return QWidget::eventFilter(AWatched, AEvent);
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton)
            RunGuarded([this] { ShowHiddenTools(); });
        return true;
    case QEvent::MouseButtonRelease:
        return true;
    default:
        return QWidget::eventFilter(AWatched, AEvent);
    }
}

void TForm1::ShowHiddenTools()
{
    QMenu Menu(this);
    Menu.setObjectName(QStringLiteral("HiddenToolsMenu"));
    QHash<QAction *, QPointer<TToolButton>> Buttons;
    QHash<QAction *, std::pair<QPointer<QComboBox>, int>> Choices;
    for (QAction *Action : toolbarDBHTMLEditor->actions()) {
        auto *WidgetAction = qobject_cast<QWidgetAction *>(Action);
        // A box the bar has no room for offers its entries in a submenu named by its tooltip.
        if (auto *Box = WidgetAction ? qobject_cast<QComboBox *>(WidgetAction->defaultWidget()) : nullptr;
            Box && !Box->isVisible() && Action->isVisible()) {
            QMenu *Entries = Menu.addMenu(Box->toolTip());
            Entries->setEnabled(Box->isEnabled());
            for (int Index = 0; Index < Box->count(); ++Index) {
                QAction *Entry = Entries->addAction(Box->itemText(Index));
                Entry->setCheckable(true);
                Entry->setChecked(Index == Box->currentIndex());
                Choices.insert(Entry, {Box, Index});
            }
            continue;
        }
        auto *Button = WidgetAction ? qobject_cast<TToolButton *>(WidgetAction->defaultWidget()) : nullptr;
        // A button on the bar, one hidden for good, and the spaces between them have no entry.
        if (!Button || Button->isVisible() || !Action->isVisible() || Button->Style() == TToolButton::tbsSeparator
            || Button->Style() == TToolButton::tbsDivider)
            continue;
        QAction *Entry = Menu.addAction(Button->icon(), Button->toolTip().isEmpty() ? Button->text() : Button->toolTip());
        Entry->setEnabled(Button->isEnabled());
        Entry->setCheckable(Button->isCheckable());
        Entry->setChecked(Button->isChecked());
        Buttons.insert(Entry, Button);
    }
    if (Menu.isEmpty())
        return;
    // Under the button, its right edge at the button's: the window's edge is close.
    const QPoint Place(FMoreTools->width() - Menu.sizeHint().width(), FMoreTools->height());
    QAction *Chosen = Menu.exec(FMoreTools->mapToGlobal(Place));
    if (const QPointer<TToolButton> Button = Buttons.value(Chosen))
        Button->click();
    if (const auto [Box, Index] = Choices.value(Chosen); Box) {
        Box->setCurrentIndex(Index);
        emit Box->activated(Index);
    }
}

void TForm1::FormClose(QObject *, TCloseAction &)
{
    delete FEditor;
    FEditor = nullptr;
}

void TForm1::closeEvent(QCloseEvent *AEvent)
{
    // A failure on the way (a save that cannot write) keeps the window open.
    bool Close = false;
    RunGuarded([&] { Close = MayReplaceDocument(); });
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
    // Typing in the source marks the title as a change to the document does.
    if (QPlainTextEdit *Source = FEditor->SourceEditor(); Source && Source != FWatchedSource) {
        FWatchedSource = Source;
        connect(Source, &QPlainTextEdit::modificationChanged, this, &TForm1::ShowDocumentStateGuarded);
    }
    ShowDocumentState();
}

void TForm1::LeaveSourceView()
{
    // The edited source goes in first: when it cannot, the view and the text stay.
    if (FEditor && FEditor->SourceView()) {
        FEditor->SetSourceView(false);
        ShowDocumentState();
    }
}

void TForm1::NewDocument()
{
    if (!MayReplaceDocument())
        return;
    // An empty page in design mode, not yet saved anywhere.
    FEditor->Clear();
    FEditor->SetModified(false);
    FEditing = FEditor->HTMLEditor()->Document() != nullptr;
    ShowDocumentState();
}

bool TForm1::MayReplaceDocument()
{
    if (!FEditor)
        return true;
    LeaveSourceView();
    if (!FEditor->IsModified())
        return true;
    const auto Answer = QMessageBox::question(this, tr("Unsaved changes"),
                                              tr("The document has changes that are not saved. Save them?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (Answer == QMessageBox::Discard)
        return true;
    return Answer == QMessageBox::Save && SaveToCurrentFile();
}

bool TForm1::SaveToCurrentFile()
{
    QString Name = FEditor->FileName();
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
    // A failed save raises: the previous file, the document and its modified flag stay as they
    // were, and so does whatever was to replace it.
    FEditor->SaveToFile(Name);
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

void TForm1::AddFormatTools()
{
    // Appended to the bar, so the bound buttons keep their places; a narrow window lists them
    // under the overflow button too. They take no keyboard focus: the caret stays in the page
    // and the user types on after a choice.
    const auto AddBox = [this](const char *AName, const QString &AHint, int AWidth) {
        auto *Box = new QComboBox(toolbarDBHTMLEditor);
        Box->setObjectName(QLatin1String(AName));
        Box->setToolTip(AHint);
        Box->setFocusPolicy(Qt::NoFocus);
        Box->setFixedWidth(AWidth);
        toolbarDBHTMLEditor->addWidget(Box);
        FFormatTools << Box;
        return Box;
    };
    auto *LinkButton = new TToolButton(toolbarDBHTMLEditor);
    LinkButton->setObjectName(QStringLiteral("dbEditLink"));
    LinkButton->setToolTip(tr("Edit Link (Ctrl+K)"));
    LinkButton->SetImageIndex(11);
    LinkButton->setIcon(ImageList1->GetIcon(11));
    toolbarDBHTMLEditor->addWidget(LinkButton);
    FFormatTools << LinkButton;
    // Ctrl+K in the page is the browser control's own key; the button reaches the same dialog.
    connect(LinkButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { FEditor->EditLinkWithDialog(); }); });

    FStyleBox = AddBox("StyleBox", tr("Paragraph Style"), 96);
    const std::pair<TBlockFormat, QString> Styles[] = {
        {TBlockFormat::Paragraph, tr("Paragraph")},       {TBlockFormat::Heading1, tr("Heading 1")},
        {TBlockFormat::Heading2, tr("Heading 2")},        {TBlockFormat::Heading3, tr("Heading 3")},
        {TBlockFormat::Heading4, tr("Heading 4")},        {TBlockFormat::Heading5, tr("Heading 5")},
        {TBlockFormat::Heading6, tr("Heading 6")},        {TBlockFormat::Preformatted, tr("Preformatted")},
        {TBlockFormat::Quotation, tr("Quotation")},       {TBlockFormat::Address, tr("Address")}};
    for (const auto &[Format, Name] : Styles)
        FStyleBox->addItem(Name, int(Format));
    FFontNameBox = AddBox("FontNameBox", tr("Font Name"), 110);
    FFontNameBox->addItems({QStringLiteral("serif"), QStringLiteral("sans-serif"), QStringLiteral("monospace")});
    FFontNameBox->addItems(QFontDatabase::families());
    FFontSizeBox = AddBox("FontSizeBox", tr("Font Size"), 40);
    for (int Size = 1; Size <= 7; ++Size)
        FFontSizeBox->addItem(QString::number(Size));
    // Only a choice of the user applies; following the caret sets the boxes without a signal.
    const auto Apply = [this](QComboBox *ABox, std::function<void(int)> AApply) {
        connect(ABox, &QComboBox::activated, this, [this, AApply](int AIndex) {
            RunGuarded([&] {
                AApply(AIndex);
                FEditor->HTMLEditor()->setFocus();
            });
        });
    };
    Apply(FStyleBox, [this](int AIndex) { FEditor->SetBlockFormat(TBlockFormat(FStyleBox->itemData(AIndex).toInt())); });
    Apply(FFontNameBox, [this](int AIndex) { FEditor->FontName(FFontNameBox->itemText(AIndex)); });
    Apply(FFontSizeBox, [this](int AIndex) { FEditor->FontSize(AIndex + 1); });
    connect(FEditor, &TZoHTMLEditor::caretFormatChanged, this, [this](const TCaretFormat &AFormat) {
        RunGuarded([&] { FollowCaretFormat(AFormat); });
    });
}

void TForm1::FollowCaretFormat(const TCaretFormat &AFormat)
{
    // A value the box does not list (a style of none of the names, a font not installed, a size
    // between) shows as the box's placeholder: the name the page gave, else nothing.
    FStyleBox->setCurrentIndex(FStyleBox->findData(int(AFormat.BlockFormat)));
    FFontNameBox->setPlaceholderText(AFormat.FontName);
    FFontNameBox->setCurrentIndex(FFontNameBox->findText(AFormat.FontName, Qt::MatchFixedString));
    FFontSizeBox->setCurrentIndex(AFormat.FontSize - 1);
}

void TForm1::dbEditDocumentClick(QObject *)
{
    if (!FEditor)
        return;
    LeaveSourceView();
    FEditor->Edit();
    FEditing = FEditor->HTMLEditor()->Document() != nullptr;
    ShowDocumentState();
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
    // A name that is no file loads nothing (LoadFromFile ignores it), so nothing is asked.
    // Asked once a file is chosen: a cancelled dialog costs nothing, not even the question.
    if (!QFileInfo::exists(Name) || !MayReplaceDocument())
        return;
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
    const auto Restore = qScopeGuard([Progress] {
        QObject::disconnect(Progress);
        QGuiApplication::restoreOverrideCursor();
    });
    try {
        FEditor->LoadFromFile(Name);
    } catch (...) {
        setWindowTitle(Title);
        throw;
    }
    FEditing = false;
    ShowDocumentState();
}

void TForm1::dbSaveDocumentClick(QObject *)
{
    if (!FEditor)
        return;
    LeaveSourceView();
    // The dialog's file becomes the current one (the editor's FileName follows it).
    FEditor->SaveAs();
    ShowDocumentState();
}

void TForm1::Button1Click(QObject *)
{
    // The list is the control's copy of the document's HTML: changing it changes nothing shown.
    if (FEditor)
        FEditor->HTMLText()->SetText(QStringLiteral("<b>test</b> test"));
}

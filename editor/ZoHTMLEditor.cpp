// TZoHTMLEditor: the WYSIWYG HTML editor control over the embedded browser.
#include "editor/ZoHTMLEditor.h"

#include "editor/EditorTables.h"
#include "engine/EngineCommands.h"
#include "engine/EngineInterfaces.h"
#include "engine/EngineRuntime.h"
#include "engine/ExceptionGuard.h"
#include "engine/WebBrowser.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QVBoxLayout>


namespace {

// A modal box with one OK button, waited for until it is closed.
void ShowMessage(const QString &AMessage)
{
    QMessageBox Box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), AMessage, QMessageBox::Ok);
    Box.setObjectName(QStringLiteral("showMessage"));
    Box.exec();
}

// AText with its complete tags kept as markup and every other "<", and every "&", escaped.
QString TextKeepingTags(const QString &AText)
{
    // A tag needs a letter right after "<" or "</" and a closing ">", with no angle bracket among
    // its attributes. "a < b" and an HTML comment therefore do not match and are escaped.
    static const QRegularExpression Tag(QStringLiteral("</?[A-Za-z][A-Za-z0-9-]*(\\s[^<>]*)?/?>"));
    QString Result;
    qsizetype At = 0;
    const auto Escaped = [](QStringView APlain) {
        QString Text = APlain.toString();
        // The ampersand goes first; the other way round, the "&" of a fresh "&lt;" would be
        // escaped again.
        Text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        Text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        return Text;
    };
    auto Tags = Tag.globalMatch(AText);
    while (Tags.hasNext()) {
        const QRegularExpressionMatch Match = Tags.next();
        // The plain text before the tag is escaped and the tag is copied unchanged. "x<5 &
        // <b>y</b>" becomes "x&lt;5 &amp; <b>y</b>".
        Result += Escaped(QStringView(AText).mid(At, Match.capturedStart() - At)) + Match.captured();
        At = Match.capturedEnd();
    }
    // What follows the last tag, or the whole text when there is no tag, is still plain and gets
    // escaped here.
    return Result + Escaped(QStringView(AText).mid(At));
}

} // namespace

// Builds the browser, its layout, the signal forwarding and the command table before navigation
// starts, so the handler and the lists exist when the browser first reports something.
TZoHTMLEditor::TZoHTMLEditor(QWidget *AOwner)
    : QWidget(AOwner)
{
    FHTMLEditor = new TWebBrowser(this);
    FHTMLEditor->OnCommandStateChange = [this](QObject *ASender, int ACommand, bool AEnable) {
        InternalOnBrowserCommandStateChange(ASender, ACommand, AEnable);
    };
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    FViews = new QStackedLayout;
    FViews->addWidget(FHTMLEditor);
    Layout->addLayout(FViews);
    // Focus given to this control goes to the browser, which takes the typing; the setFocus call
    // in InsertHTML relies on it.
    setFocusProxy(FHTMLEditor);
    connect(FHTMLEditor, &TWebBrowser::contentsChanged, this, &TZoHTMLEditor::contentsChanged);
    ConnectFormatSignals();
    connect(FHTMLEditor, &TWebBrowser::modificationChanged, this, &TZoHTMLEditor::modificationChanged);
    connect(FHTMLEditor, &TWebBrowser::selectionChanged, this, &TZoHTMLEditor::selectionChanged);
    connect(FHTMLEditor, &TWebBrowser::loadFinished, this, &TZoHTMLEditor::loadFinished);
    connect(FHTMLEditor, &TWebBrowser::undoAvailable, this, &TZoHTMLEditor::undoAvailable);
    connect(FHTMLEditor, &TWebBrowser::redoAvailable, this, &TZoHTMLEditor::redoAvailable);
    FCommandList = new TStringList;
    FHTMLText = new TStringList;
    RegisterDefaultCommands();
    CreateTools();
    try {
        // The first document arrives later; operations find it once the browser reports it.
        FHTMLEditor->Navigate(QStringLiteral("about:blank"));
    } catch (...) {
        // A constructor that throws gets no destructor call, so the lists are freed by hand. The
        // browser is a child that QWidget's destructor still deletes, and its handler captures
        // this object, so it is cut off first.
        FHTMLEditor->OnCommandStateChange = nullptr;
        delete FCommandList;
        delete FHTMLText;
        throw;
    }
    // Comes last, so that a failed navigation leaves no start of the runtime without the matching
    // OleUninitialize in the destructor.
    OleInitialize(nullptr);
}

TZoHTMLEditor::~TZoHTMLEditor()
{
    // The browser outlives this destructor (it goes with QWidget's); it must not call back.
    FHTMLEditor->OnCommandStateChange = nullptr;
    for (const QPointer<QObject> &Object : std::as_const(FConnectedObjects))
        if (Object)
            disconnect(Object, nullptr, this, nullptr);
    delete FCommandList;
    // Notification and InternalOnActionExecute test this pointer, so a late call finds no command
    // table instead of a freed one.
    FCommandList = nullptr;
    delete FHTMLText;
    FHTMLText = nullptr;
    OleUninitialize();
}

bool TZoHTMLEditor::IsUndoAvailable() const
{
    return HasDocument() && Control().UndoAvailable();
}

bool TZoHTMLEditor::IsRedoAvailable() const
{
    return HasDocument() && Control().RedoAvailable();
}

// ---- Document access and design mode ----

bool TZoHTMLEditor::HasDocument() const
{
    return FHTMLEditor->Document() != nullptr;
}

IHTMLDocument2Ptr TZoHTMLEditor::GetDocument() const
{
    if (!HasDocument())
        return nullptr;
    return Supports<IHTMLDocument2>(FHTMLEditor->Document());
}

void TZoHTMLEditor::DoEdit()
{
    if (HasDocument())
        GetDocument()->setDesignMode(QStringLiteral("On"));
}

void TZoHTMLEditor::DoSave()
{
    if (HasDocument())
        GetDocument()->setDesignMode(QStringLiteral("Off"));
}

void TZoHTMLEditor::Edit()
{
    DoEdit();
}

void TZoHTMLEditor::Save()
{
    DoSave();
}

// The named commands of DoCommand as well as FontName and FontSize end here, so this one check
// makes them do nothing without a document.
void TZoHTMLEditor::DoExecuteCommand(const QString &ACommand, bool AShowUI, const QVariant &AValue)
{
    if (!HasDocument())
        return;
    GetDocument()->execCommand(ACommand, AShowUI, AValue);
}

// ---- Command table, binding and dispatch ----

void TZoHTMLEditor::RegisterDefaultCommands()
{
    // The row number must equal the command's enum value, because InternalOnActionExecute turns a
    // found row straight back into a TZoHTMLEditorCommand.
    for (const QString &Name : HTMLEditorCommands)
        FCommandList->Add(Name);
}

void TZoHTMLEditor::ConnectActionToCommand(TZoHTMLEditorCommand EditorCommand, QAction *ACtion)
{
    if (!ACtion)
        return;
    DoBindCommand(EditorCommand, ACtion, QMetaMethod::fromSignal(&QAction::triggered));
}

void TZoHTMLEditor::ConnectClickableControlToCommand(TZoHTMLEditorCommand EditorCommand, QObject *AControl)
{
    if (!AControl)
        return;
    // The signal is looked up by name at run time, so any class that declares clicked, with or
    // without a bool argument, can be bound without being known here.
    const QMetaObject *Class = AControl->metaObject();
    int Signal = Class->indexOfSignal("clicked()");
    if (Signal < 0)
        Signal = Class->indexOfSignal("clicked(bool)");
    if (Signal < 0)
        return;
    DoBindCommand(EditorCommand, AControl, Class->method(Signal));
}

// Enters the object in the command's row and connects two signals: its trigger to the dispatcher
// and its destruction to the unbinding. The row alone decides which command runs; the connection
// carries no command.
void TZoHTMLEditor::DoBindCommand(TZoHTMLEditorCommand EditorCommand, QObject *AObject, const QMetaMethod &ASignal)
{
    const int Index = FCommandList->IndexOf(HTMLEditorCommandName(EditorCommand));
    if (Index < 0)
        return;
    // An object replaced here stays connected, but if no other row names it,
    // InternalOnActionExecute finds no row for its signal and does nothing.
    FCommandList->SetObjects(Index, AObject);
    // Objects destroyed since the last binding are dropped, so the list does not grow with
    // controls that come and go.
    FConnectedObjects.removeIf([](const QPointer<QObject> &AKnown) { return AKnown.isNull(); });
    if (!FConnectedObjects.contains(AObject))
        FConnectedObjects.append(AObject);
    // Unique connections: binding an object again (to this or another command) never makes one
    // click run the dispatcher twice.
    connect(AObject, &QObject::destroyed, this, &TZoHTMLEditor::InternalOnBoundObjectDestroyed,
            Qt::UniqueConnection);
    // ASignal is known only as a QMetaMethod, so the slot has to be looked up as one too. It takes
    // no arguments and thus fits both triggered(bool) and clicked().
    const int Slot = metaObject()->indexOfSlot("InternalOnBoundObjectSignal()");
    connect(AObject, ASignal, this, metaObject()->method(Slot), Qt::UniqueConnection);
}

void TZoHTMLEditor::InternalOnBoundObjectSignal()
{
    // sender() is valid only while the slot runs for a signal, so it is read here at once and
    // passed on.
    QObject *Sender = sender();
    RunGuarded([&] { InternalOnActionExecute(Sender); });
}

void TZoHTMLEditor::InternalOnBoundObjectDestroyed(QObject *AObject)
{
    // The signal comes from within QObject's destructor, where the object's own class is already
    // gone; its address serves only as a key for the lookup.
    RunGuarded([&] { Notification(AObject, opRemove); });
}

void TZoHTMLEditor::Notification(QObject *AComponent, TOperation Operation)
{
    if (Operation != opRemove || !FCommandList)
        return;
    // Every entry that names the destroyed object is unbound, so that no entry keeps a dangling
    // pointer when one object was bound to several commands.
    for (int Index; (Index = FCommandList->IndexOfObject(AComponent)) >= 0;) {
        // The row is taken out and its name put back at the same index without an object. Every
        // later row keeps its number, which the dispatcher needs.
        FCommandList->Delete(Index);
        FCommandList->Insert(Index, HTMLEditorCommands.at(Index));
    }
}

// Runs the command whose row names the sender. A click carries no value, so a colour command first
// asks for one and the table command inserts a 2 by 2 grid; the others run as their public methods
// do.
void TZoHTMLEditor::InternalOnActionExecute(QObject *Sender)
{
    const int Index = FCommandList ? FCommandList->IndexOfObject(Sender) : -1;
    if (Index < 0 || Index >= HTMLEditorCommandCount)
        return;
    const auto EditorCommand = static_cast<TZoHTMLEditorCommand>(Index);
    switch (HTMLEditorCommandInfo(EditorCommand).Run) {
    case TZoHTMLEditorRun::Colour: DoColorCommand(EditorCommand); break;
    case TZoHTMLEditorRun::Table: InsertTable(2, 2); break;
    default: DoCommand(EditorCommand); break;
    }
}

void TZoHTMLEditor::DoCommand(TZoHTMLEditorCommand EditorCommand, const QVariant &AValue)
{
    const TZoHTMLEditorCommandInfo &Command = HTMLEditorCommandInfo(EditorCommand);
    switch (Command.Run) {
    case TZoHTMLEditorRun::Browser:
        DoExecWBCommand(Command.BrowserCommand);
        return;
    case TZoHTMLEditorRun::Toggle:
        // A toggle sends the opposite of the last refreshed state: with FIsBold true, bold is sent
        // false. A command without a state field reads as false and so sends true.
        DoExecuteCommand(HTMLEditorCommandName(EditorCommand), Command.ShowUI, QVariant(!State(EditorCommand)));
        return;
    case TZoHTMLEditorRun::Colour:
        DoExecuteCommand(HTMLEditorCommandName(EditorCommand), Command.ShowUI, AValue);
        return;
    case TZoHTMLEditorRun::Find:
        Search();
        return;
    case TZoHTMLEditorRun::Paste:
        // Pictures on the clipboard are tried first; only when none were taken does the engine's
        // own paste command below run.
        if (HasDocument() && FHTMLEditor->PastePictures())
            return;
        [[fallthrough]];
    case TZoHTMLEditorRun::Command:
    case TZoHTMLEditorRun::Table:
        DoExecuteCommand(HTMLEditorCommandName(EditorCommand), Command.ShowUI, QVariant(0));
        return;
    }
}

void TZoHTMLEditor::DoColorCommand(TZoHTMLEditorCommand EditorCommand)
{
    // No parent: the dialog must not be deleted with the control while its loop runs.
    QColorDialog Dialog(QColor(Qt::black));
    Dialog.setObjectName(QStringLiteral("colorDialog"));
    Dialog.setOptions(QColorDialog::DontUseNativeDialog);
    // The modal loop can outlive this control. The guarded pointer is checked before any member is
    // used again, and a cancelled dialog changes nothing.
    QPointer<TZoHTMLEditor> Self(this);
    if (Dialog.exec() != QDialog::Accepted || !Self)
        return;
    DoCommand(EditorCommand, QVariant(EngineCommands::ColorValue(Dialog.selectedColor())));
}

void TZoHTMLEditor::DoExecWBCommand(int ACommand)
{
    // The status must be exactly supported and enabled. A command that is supported but disabled
    // at the moment, such as Copy with nothing selected, is dropped without an error.
    if (FHTMLEditor->QueryStatusWB(ACommand) != (OLECMDF_SUPPORTED | OLECMDF_ENABLED))
        return;
    FHTMLEditor->ExecWB(ACommand, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
}

// This method and the short ones after it only name a command; its table row decides in DoCommand
// whether it runs as a browser command, a toggle or a named engine command.
void TZoHTMLEditor::BulletList() { DoCommand(TZoHTMLEditorCommand::hecBulletList); }
void TZoHTMLEditor::Copy() { DoCommand(TZoHTMLEditorCommand::hecCopy); }
void TZoHTMLEditor::Paste() { DoCommand(TZoHTMLEditorCommand::hecPaste); }
void TZoHTMLEditor::Cut() { DoCommand(TZoHTMLEditorCommand::hecCut); }
void TZoHTMLEditor::Redo() { DoCommand(TZoHTMLEditorCommand::hecRedo); }
void TZoHTMLEditor::Undo() { DoCommand(TZoHTMLEditorCommand::hecUndo); }
void TZoHTMLEditor::IdentLeft() { DoCommand(TZoHTMLEditorCommand::hecIdentLeft); }
void TZoHTMLEditor::IdentRight() { DoCommand(TZoHTMLEditorCommand::hecIdentRight); }
void TZoHTMLEditor::InsertImage() { DoCommand(TZoHTMLEditorCommand::hecInsertImage); }
void TZoHTMLEditor::CreateLink() { DoCommand(TZoHTMLEditorCommand::hecCreateLink); }
void TZoHTMLEditor::InsertTable() { DoCommand(TZoHTMLEditorCommand::hecInsertTable); }
void TZoHTMLEditor::Italic() { DoCommand(TZoHTMLEditorCommand::hecItalic); }
void TZoHTMLEditor::NumberedList() { DoCommand(TZoHTMLEditorCommand::hecNumberedList); }
void TZoHTMLEditor::UnderLine() { DoCommand(TZoHTMLEditorCommand::hecUnderLine); }
void TZoHTMLEditor::AlignLeft() { DoCommand(TZoHTMLEditorCommand::hecAlignLeft); }
void TZoHTMLEditor::AlignCenter() { DoCommand(TZoHTMLEditorCommand::hecAlignCenter); }
void TZoHTMLEditor::AlignRight() { DoCommand(TZoHTMLEditorCommand::hecAlignRight); }
void TZoHTMLEditor::Bold() { DoCommand(TZoHTMLEditorCommand::hecBold); }

void TZoHTMLEditor::SelectAll()
{
    // Goes straight to the browser command and not through the command table, but passes the same
    // status check as Copy and Cut do.
    DoExecWBCommand(OLECMDID_SELECTALL);
}

// The value reaches the engine only because DoCommand forwards AValue for rows of the colour kind.
void TZoHTMLEditor::SetForegroundColor(TColor AColor) { DoCommand(TZoHTMLEditorCommand::hecForegroundColor, QVariant(AColor)); }
void TZoHTMLEditor::SetBackGroundColor(TColor AColor) { DoCommand(TZoHTMLEditorCommand::hecBackGroundColor, QVariant(AColor)); }

void TZoHTMLEditor::SetForegroundColor(const QColor &AColor)
{
    // Converts to the integer form and calls the other overload, so both take the same path.
    SetForegroundColor(EngineCommands::ColorValue(AColor));
}

void TZoHTMLEditor::SetBackGroundColor(const QColor &AColor)
{
    SetBackGroundColor(EngineCommands::ColorValue(AColor));
}

// ---- Command-state tracking ----

void TZoHTMLEditor::InternalOnBrowserCommandStateChange(QObject *ASender, int Command, bool Enable)
{
    // Every notification runs the same full refresh, whatever it reports.
    Q_UNUSED(ASender)
    Q_UNUSED(Command)
    Q_UNUSED(Enable)
    if (!HasDocument())
        return;
    // Each state the tool bar follows is read once, in the engine table's order, into the command
    // that runs its engine command.
    for (TEngineCommand Engine : EngineCommands::ToolbarStates()) {
        const bool On = GetDocument()->queryCommandState(EngineCommands::Name(Engine));
        // A state that no editor command runs, or whose command has no field, is read and then
        // dropped.
        if (const auto EditorCommand = HTMLEditorCommandOf(Engine))
            if (bool *Field = StateField(*EditorCommand))
                *Field = On;
    }
    // Listeners are told only after every flag is stored, so a handler that reads IsBold or
    // IsItalic sees one complete refresh. The callback runs before the signal.
    if (OnCommandChange)
        OnCommandChange(this);
    emit commandStateChanged();
}

// The one link between a command and its flag: the refresh writes through it and State reads
// through it. A command missing here always reads as off, and as a toggle it could only ever be
// switched on.
bool *TZoHTMLEditor::StateField(TZoHTMLEditorCommand ACommand)
{
    switch (ACommand) {
    case TZoHTMLEditorCommand::hecBold: return &FIsBold;
    case TZoHTMLEditorCommand::hecItalic: return &FIsItalic;
    case TZoHTMLEditorCommand::hecAlignLeft: return &FIsAlignLeft;
    case TZoHTMLEditorCommand::hecAlignCenter: return &FIsAlignCenter;
    case TZoHTMLEditorCommand::hecAlignRight: return &FIsAlignRight;
    case TZoHTMLEditorCommand::hecNumberedList: return &FIsNumberedList;
    case TZoHTMLEditorCommand::hecBulletList: return &FIsBulletedList;
    case TZoHTMLEditorCommand::hecUnderLine: return &FIsUnderLine;
    default: return nullptr;
    }
}

// ---- Insertion and formatting ----

void TZoHTMLEditor::InsertHTML(const QString &html)
{
    if (!HasDocument())
        return;
    // The type "none" means a bare caret. Anything selected is removed first, because a selected
    // element such as a picture gives a control range, which has no pasteHTML, while the caret
    // left behind gives a text range.
    if (GetDocument()->selection()->type().toLower() != QLatin1String("none"))
        GetDocument()->selection()->clear();
    const auto Range = Supports<IHTMLTxtRange>(GetDocument()->selection()->createRange());
    if (!Range)
        throw EOleException(QStringLiteral("The selection gave no text range to insert into"));
    Range->pasteHTML(html);
    setFocus();
}

void TZoHTMLEditor::InsertTable(int Col, int Row)
{
    InsertHTML(EditorTables::Markup(Col, Row));
}

void TZoHTMLEditor::InsertRow()
{
    if (!HasDocument())
        return;
    // Each message box runs a modal loop in which the document, or the control, may go away.
    QPointer<TZoHTMLEditor> Self(this);
    EditorTables::ForEachCell(GetDocument(), [&](const IHTMLElementPtr &ACell, int ACellIndex) {
        // The index is appended directly to the text: a cell "Total" with index 2 shows "Total2".
        ShowMessage(ACell->innerText() + QString::number(ACellIndex));
        // Returning false ends the walk. Only the guarded pointer is looked at here, since the
        // control may have been deleted while the box was open.
        return !Self.isNull();
    });
}

void TZoHTMLEditor::PasteAsNoStyle()
{
    const QMimeData *Data = QGuiApplication::clipboard()->mimeData();
    if (!Data || !Data->hasText())
        return;
    // The text goes in as HTML on purpose: markup in it is interpreted, not shown. What is not
    // markup stays as typed: a "<" that starts no tag and every "&" would otherwise be taken by
    // the parser and the characters after them lost.
    InsertHTML(TextKeepingTags(Data->text()));
}

// Uses the same test as InsertHTML, so it is true exactly when an insertion would first delete
// something.
bool TZoHTMLEditor::IsSelected() const
{
    if (!HasDocument())
        return false;
    return GetDocument()->selection()->type().toLower() != QLatin1String("none");
}

void TZoHTMLEditor::LineHeight(double height)
{
    if (!HasDocument())
        return;
    // A document still being built may have no body yet; the call then changes nothing. The plain
    // number acts as a factor of the font size, not as a length.
    if (const IHTMLElementPtr Body = GetDocument()->body())
        Body->style()->setLineHeight(QVariant(height));
}

void TZoHTMLEditor::FontName(const QString &AFontName)
{
    if (AFontName.trimmed().isEmpty())
        return;
    // The quotes keep a name with blanks, such as Times New Roman, together as one family. The
    // blank test above trims only for the check; the name itself is passed as given.
    DoExecuteCommand(EngineCommands::Name(TEngineCommand::FontName), true, QVariant(QLatin1Char('"') + AFontName + QLatin1Char('"')));
}

void TZoHTMLEditor::FontSize(int AFontSize)
{
    // Values outside the scale are not clamped to the nearest end but become the middle size: 7
    // stays 7, while 0 and 9 both give 3.
    const int Size = AFontSize >= 1 && AFontSize <= 7 ? AFontSize : 3;
    DoExecuteCommand(EngineCommands::Name(TEngineCommand::FontSize), true, QVariant(Size));
}

void TZoHTMLEditor::Search()
{
    if (!HasDocument())
        return;
    // The document is hidden behind its source: the search is in the text the user sees.
    if (SourceView()) {
        SearchAndReplace();
        return;
    }
    // The find dialog is a convenience: any failure to show it is dropped silently.
    try {
        // The engine's find dialog is reached through the document's command interface. A document
        // without that interface ends the call quietly, in line with the dropped failures below.
        const auto Target = QueryInterface<IOleCommandTarget>(GetDocument());
        if (!Target)
            return;
        QVariant In;
        QVariant Out;
        Target->Exec(CGID_MSHTML, IDM_FIND, OLECMDEXECOPT_DODEFAULT, &In, &Out);
    } catch (...) {
    }
}

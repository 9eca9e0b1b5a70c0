// TZoHTMLEditor: the WYSIWYG HTML editor control over the embedded browser, with its bindable
// commands (TZoHTMLEditorCommand, HTMLEditorCommands).
#pragma once

#include "editor/DocumentTools.h"
#include "editor/StringList.h"
#include "editor/ZoHTMLEditorCommand.h"
#include "engine/CaretFormat.h"
#include "engine/EngineBackend.h"
#include "engine/LinkAddress.h"
#include "engine/FileRead.h"
#include "engine/PictureStore.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QPlainTextEdit;
class QStackedLayout;
class TReplaceDialog;
class QIODevice;
class QMetaMethod;
class TWebBrowser;
class IHTMLDocument2;
using IHTMLDocument2Ptr = std::shared_ptr<IHTMLDocument2>;

// A colour as 0x00BBGGRR.
using TColor = int;
// An event handler with the object that raised it as its only argument.
using TNotifyEvent = std::function<void(QObject *Sender)>;
// What a free notification reports.
enum TOperation { opInsert, opRemove };

// A windowed control that turns the embedded browser into a WYSIWYG HTML editor. It renders and
// edits nothing itself: it fetches the browser's current document for every operation, switches
// its design mode, runs the engine's named editing commands on it and moves its content to and
// from files, streams and strings. Operations that need a document do nothing without one.
// Failures are raised as the engine's exception types; the control's own Qt entry points (the
// dispatcher bound to actions and controls) hand them to the application's display.
// The control owns its browser and its two lists; it never owns the actions or controls bound to
// its commands, and forgets a bound object when that object is destroyed.
class TZoHTMLEditor : public QWidget
{
    Q_OBJECT
    // Reads and writes through Qt's property system run guarded: a failure goes to the
    // application's error display instead of crossing Qt's frames.
    Q_PROPERTY(TStrings *HTMLText READ GetHTMLTextGuarded WRITE SetHTMLTextGuarded NOTIFY contentsChanged STORED false)
    Q_PROPERTY(QString HTML READ GetHTMLGuarded WRITE SetHTMLGuarded NOTIFY contentsChanged STORED false)
    Q_PROPERTY(QString Text READ GetTextGuarded NOTIFY contentsChanged STORED false)
    Q_PROPERTY(QString CharSet READ CharSet WRITE SetCharSetGuarded)
    Q_PROPERTY(bool Modified READ IsModified WRITE SetModifiedGuarded NOTIFY modificationChanged STORED false)
    Q_PROPERTY(bool UndoAvailable READ IsUndoAvailable NOTIFY undoAvailable STORED false)
    Q_PROPERTY(bool RedoAvailable READ IsRedoAvailable NOTIFY redoAvailable STORED false)
    Q_PROPERTY(QString SpellCheckLanguage READ SpellCheckLanguage WRITE SetSpellCheckLanguage)
    Q_PROPERTY(bool Bold READ IsBold NOTIFY commandStateChanged STORED false)
    Q_PROPERTY(bool Italic READ IsItalic NOTIFY commandStateChanged STORED false)
    Q_PROPERTY(bool UnderLine READ IsUnderLine NOTIFY commandStateChanged STORED false)
    // The largest file LoadFromFile reads, in bytes (512 MB unless set).
    Q_PROPERTY(qint64 MaxLoadSize READ MaxLoadSize WRITE SetMaxLoadSize)
    // How large the document is shown, 1.0 its own size (see SetZoomFactor).
    Q_PROPERTY(double ZoomFactor READ ZoomFactor WRITE SetZoomFactor NOTIFY zoomFactorChanged STORED false)

public:
    // Creates the control with its browser filling it, starts loading a blank page without
    // waiting for it, and starts the engine runtime (OleInitialize).
    explicit TZoHTMLEditor(QWidget *AOwner = nullptr);
    // Unbinds every bound action and control, frees the lists and stops the engine runtime; the
    // browser goes with the widget.
    ~TZoHTMLEditor() override;

    // Replaces the document with the one read from AStream, from its first byte to its end,
    // and waits until it is loaded; design mode is not switched on. A null stream does nothing;
    // a stream not open for reading raises EReadError before the document is touched; the
    // engine's failures, a blank page that does not come within a minute included, raise
    // EOleException. The caller keeps the stream.
    void LoadFromStream(QIODevice *AStream);
    // Writes the whole document's markup, as the engine saves it in the document's character
    // set, into AStream from its first byte, and clears the modified flag. The stream is not
    // shortened. A null stream, or no document, does nothing; a stream not open for writing, or
    // one that takes less than written, raises EWriteError.
    void SaveToStream(QIODevice *AStream);
    // Loads the file AFileName as LoadFromStream does. A name that is no file is ignored; a file
    // that cannot be opened raises EFOpenError.
    void LoadFromFile(const QString &AFileName);
    // Stops the load under way (LoadFromFile, LoadFromStream, Edit with a text): the document
    // before it comes back, unsaved changes included, and the load raises EAbort, which the
    // application's display does not show. The Escape key does the same while a load holds the
    // window; a loadProgress handler may call it. Does nothing without a load.
    void CancelLoad();
    // Saves the document into the file AFileName as SaveToStream does. The file is replaced only
    // once everything is written: after a failure (EFCreateError, EWriteError) the previous file
    // and the modified flag are as they were. Without a document nothing is written.
    void SaveToFile(const QString &AFileName);

    // The editing commands below act on the current document's selection and do nothing without
    // a document; the engine's failures raise EOleException.

    // Turns the selected paragraphs into a bulleted list, or a bulleted list back into
    // paragraphs (the engine command "insertunorderedlist").
    void BulletList();
    // Copies the selection to the clipboard; does nothing while the browser does not offer the
    // command (nothing selected).
    void Copy();
    // Pastes the clipboard's content at the selection (the engine command "Paste").
    void Paste();
    // Moves the selection to the clipboard; does nothing while the browser does not offer the
    // command (nothing selected).
    void Cut();
    // Does again the last command or edit that Undo took back.
    void Redo();
    // Takes back the last command or edit, whole.
    void Undo();
    // Colours the selected text AColor (0x00BBGGRR; the engine command "ForeColor").
    void SetForegroundColor(TColor AColor);
    // Shows the engine's find dialog, which stays open after the call; while the source view
    // shows, the find and replace dialog over the source text instead. Does nothing without a
    // document; a failure to show the dialog is dropped silently.
    void Search();
    // Moves the selected paragraphs one step back out (the engine command "Outdent").
    void IdentLeft();
    // Indents the selected paragraphs one step (the engine command "Indent").
    void IdentRight();
    // Asks for a picture in the engine's dialog and inserts it at the selection.
    void InsertImage();
    // Asks for an address in the engine's dialog and makes the selection a link to it.
    void CreateLink();
    // Runs the engine command "tableInsert", which this engine does not have: it changes
    // nothing. InsertTable(Col, Row) inserts a table (the bound command hecInsertTable runs it).
    void InsertTable();
    // Toggles italic on the selection (the engine command "Italic", with the opposite of
    // IsItalic as its value).
    void Italic();
    // Turns the selected paragraphs into a numbered list, or a numbered list back into
    // paragraphs (the engine command "insertorderedlist").
    void NumberedList();
    // Toggles underlining on the selection (the engine command "Underline", with the opposite of
    // IsUnderLine as its value).
    void UnderLine();
    // Aligns the selected paragraphs to the left (the engine command "JustifyLeft").
    void AlignLeft();
    // Centres the selected paragraphs (the engine command "JustifyCenter").
    void AlignCenter();
    // Aligns the selected paragraphs to the right (the engine command "JustifyRight").
    void AlignRight();
    // Toggles bold on the selection (the engine command "Bold", with the opposite of IsBold as
    // its value).
    void Bold();
    // Gives the selected text the background colour AColor (0x00BBGGRR; the engine command
    // "BackColor").
    void SetBackGroundColor(TColor AColor);
    // Switches the document into design mode, where the user edits it, through DoEdit; nothing
    // without a document. The mode belongs to the document: a load ends it.
    void Edit();
    // Loads Text as the document through LoadFromStream, encoded in the system's 8-bit code page
    // (UTF-8 on Linux; characters it lacks are lost), then switches design mode on when AutoEdit
    // is true. A failed load leaves AutoEdit unapplied.
    void Edit(const QString &Text, bool AutoEdit);
    // Ends design mode through DoSave. It writes nothing anywhere: SaveToFile, SaveToStream and
    // SaveAs write the document.
    void Save();
    // Binds ACtion: its triggered signal runs EditorCommand. A later binding of the same command
    // replaces this one.
    void ConnectActionToCommand(TZoHTMLEditorCommand EditorCommand, QAction *ACtion);
    // Binds any object whose class has a clicked signal; other objects are refused silently.
    void ConnectClickableControlToCommand(TZoHTMLEditorCommand EditorCommand, QObject *AControl);
    // Inserts at the selection, as InsertHTML does, a bordered grid of Row rows of Col empty
    // cells; a count below 1 gives no rows or no cells.
    void InsertTable(int Col, int Row);
    // Replaces the selection (text or element) with the markup html, or inserts it at the caret,
    // then gives the control the focus. Nothing without a document; the engine's failures raise
    // EOleException or EIntfCastError, and a selection already deleted stays deleted.
    void InsertHTML(const QString &html);
    // Sets the selection's font to AFontName (the engine command "FontName", the name in double
    // quotes); an empty or all-blank name does nothing.
    void FontName(const QString &AFontName);
    // Sets the selection's font size on the scale 1 (smallest) to 7; any other value sets 3.
    void FontSize(int AFontSize);
    // Selects the whole document; does nothing while the browser does not offer the command.
    void SelectAll();
    // Replaces the document with an empty page and switches design mode on through DoEdit;
    // nothing without a document.
    void Clear();
    // Whether text or an element is selected, not just a caret; false without a document.
    bool IsSelected() const;
    // Sets the line height of the whole body, whatever the selection, to height times the font
    // size (1.5, say); nothing without a document or body.
    void LineHeight(double height);
    // Shows the engine's save-as dialog, which writes the document to the file the user picks
    // and clears the modified flag; FileName then names that file. Raises EOleException without
    // a document.
    void SaveAs();
    // Shows the engine's print preview, from which the user may print. Raises EOleException
    // without a document.
    void PrintPreview();
    // Inserts the clipboard's text at the selection as InsertHTML does: markup in it takes
    // effect, and its line breaks count as HTML's white space. Nothing when the clipboard holds
    // no text.
    void PasteAsNoStyle();
    // Shows one message box per table cell of the document, in document order, each with the
    // cell's text followed by its index in its row; inserts nothing. Each box waits to be
    // closed; the walk ends early when the control is destroyed meanwhile.
    void InsertRow();

    // ---- Beside the control's own API, for Qt programs ----

    // The file the document was last read from or written to (LoadFromFile, SaveToFile, the
    // save-as dialog of SaveAs), as it was named; empty for a document from a stream or a text,
    // after Clear and before the first load. A failed load or save leaves it as it was.
    QString FileName() const { return FFileName; }

    // SetForegroundColor with a QColor.
    void SetForegroundColor(const QColor &AColor);
    // SetBackGroundColor with a QColor.
    void SetBackGroundColor(const QColor &AColor);
    // The document's modified flag: set by every edit (an undo back to the saved state clears
    // it), cleared by a load, a save and SetModified(false). False without a document.
    bool IsModified() const;
    // Marks the document as saved (false) or as changed until its next save (true); nothing
    // without a document.
    void SetModified(bool AModified);
    // Whether Undo has an edit to take back, and Redo one to do again; false without a document.
    bool IsUndoAvailable() const;
    bool IsRedoAvailable() const;
    // Selects the next match of AText after the selection and returns whether there is one
    // (the find dialog's search without the dialog); the search goes round the document's end.
    // False without a document.
    bool FindText(const QString &AText, TFindFlags AFlags = {});
    // Selects ALength characters from AStart, counted in the document body's text in document
    // order; a length of 0 places the caret. Nothing without a document.
    void SelectText(int AStart, int ALength);
    // Where the selection starts in the body's text, -1 without a selection or a document.
    int SelectionStart() const;
    // How many characters the selection holds; 0 for a caret or without a document.
    int SelectionLength() const;
    // The selection's plain text; empty without a document.
    QString SelectedText() const;
    // The markup of the selected content; empty without a document.
    QString SelectedHTML() const;
    // Replaces the selection with AReplacement (as text) when it is a match of AText under
    // AFlags, then selects the next match; returns whether it replaced one. False without a
    // document.
    bool ReplaceText(const QString &AText, const QString &AReplacement, TFindFlags AFlags = {});
    // Replaces every match of AText as one undo step and returns how many; 0 without a document.
    int ReplaceAll(const QString &AText, const QString &AReplacement, TFindFlags AFlags = {});
    // Shows the find and replace dialog (not modal); it works on this control's document, and
    // on the source text while the source view shows.
    void SearchAndReplace();
    // Inserts a table of ACols x ARows empty cells at the selection, its first row of header
    // cells when AHeaderRow is set. Nothing without a document.
    void InsertTable(int ACols, int ARows, bool AHeaderRow);
    // Asks for the rows, the columns and a header row in a small dialog, then inserts the table;
    // false when the dialog was cancelled or there is no document.
    bool InsertTableWithDialog();
    // Changes the table at the selection (see IDocumentControl::EditTable); false without a document,
    // outside a table, or with nothing to merge or split.
    bool EditTable(TTableEdit AEdit);
    // With a picture selected, shows its properties (address, alternative text, size with the
    // ratio kept) in a dialog and applies them as one undo step; false when no picture is
    // selected or the dialog was cancelled.
    bool EditPicture();
    // Puts the clipboard's text in at the selection as text: markup characters stay as typed and
    // line ends make new lines; one undo step. Nothing without a document or clipboard text.
    void PasteAsPlainText();
    // The language misspelt words are underlined in (see TWebBrowser::SpellCheckLanguage); the
    // spell checker is shared by every editor of the program.
    QString SpellCheckLanguage() const;
    void SetSpellCheckLanguage(const QString &ALanguage);
    // Switches between the rendered document and its HTML source in a plain-text editor with
    // coloured tags. Switching back makes the document what the edited source says, as one undo
    // step (nothing changes when the source was not edited); a source that cannot be taken
    // (an empty one) raises EOleException and the source view stays, with the text as typed.
    // Nothing without a document.
    void SetSourceView(bool AOn);
    // Whether the source is shown.
    bool SourceView() const;
    // The plain-text editor of the source view; null until it was first shown.
    QPlainTextEdit *SourceEditor() const { return FSourceEditor; }

    // Paragraph styles, links and the format at the caret, as TWebBrowser offers them (see
    // there); nothing, false or an empty format without a document (ZoHTMLEditorFormat.cpp).
    void SetBlockFormat(TBlockFormat AFormat);
    TBlockFormat BlockFormat() const;
    TCaretFormat CaretFormat() const;
    bool LinkAtSelection(TLinkProperties &AProperties) const;
    // Raises EUnsafeLink for an address a link may not name.
    void SetLink(const TLinkProperties &AProperties);
    bool RemoveLink();
    // The link dialog (Ctrl+K in the document does the same in design mode).
    bool EditLinkWithDialog();

    // ---- Pictures from outside the document (see TWebBrowser's picture calls) ----
    // A screenshot pasted, office markup that names local pictures, picture files, markup and
    // text dropped from other programs each go in as one undo step (Paste takes pictures too);
    // a selected picture shows handles that resize it. Refusals raise EPictureError.

    // Where pictures go: into the document as data (Embed, the default), into files beside the
    // saved document (BesideDocument), or where the handler says (Handler).
    TPicturePolicy PicturePolicy() const;
    void SetPicturePolicy(TPicturePolicy APolicy);
    void SetPictureHandler(TPictureHandler AHandler);
    // The largest picture taken, in bytes (32 MB unless set).
    qint64 MaxPictureSize() const;
    void SetMaxPictureSize(qint64 ASize);
    // Whether a corner handle keeps the picture's ratio (true unless set; Shift does the opposite).
    bool PictureResizeKeepsRatio() const;
    void SetPictureResizeKeepsRatio(bool AKeep);
    // Inserts the picture in AFileName (or the data AData, named AName) at the selection as the
    // policy says; false without a document or where nothing can be edited.
    bool InsertPictureFile(const QString &AFileName);
    bool InsertPictureData(const QByteArray &AData, const QString &AName = QString());

    // Published properties (failures raise; Qt's property system reads and writes them guarded).

    // The markup of the body's content, without the body's own tags, split into lines. The list
    // is the control's own and is refilled at every read: changing it changes nothing in the
    // document. Empty without a document.
    TStrings *HTMLText() { return GetHTMLText(); }
    // Loads the lines of AValue, each followed by a line break, as a new document, as
    // Edit(Text, false) does: design mode is not switched on. A null list does nothing; the
    // caller keeps the list.
    void SetHTMLText(TStrings *AValue);
    // The body element's markup with its own tags; empty without a document or body.
    QString HTML() const { return GetHTML(); }
    // Writes AValue into the document as IHTMLDocument2::write does: after a load it replaces
    // the document, after an earlier write it continues it. Nothing without a document.
    void SetHTML(const QString &AValue);
    // The body's text as it is laid out; empty without a document or body.
    QString Text() const { return GetText(); }
    // The character set last given to SetCharSet, empty before; it is never read from the
    // document.
    QString CharSet() const { return FCharSet; }
    // Keeps AValue for CharSet, then makes it the character set the document is saved in (until
    // the next load). A name the engine does not know raises EOleException, and CharSet keeps it.
    void SetCharSet(const QString &AValue);
    // Raised after every refresh of the formatting flags, with the control as sender.
    TNotifyEvent OnCommandChange;
    // Loads refuse a larger file (or a stream of known larger size) with an error that names the
    // limit, and the shown document stays.
    qint64 MaxLoadSize() const { return FMaxLoadSize; }
    void SetMaxLoadSize(qint64 AValue) { FMaxLoadSize = qMax<qint64>(0, AValue); }

    // The embedded browser control.
    TWebBrowser *HTMLEditor() const { return FHTMLEditor; }

    // ---- The document's tools (ZoHTMLEditorTools.cpp, editor/DocumentTools.h) ----

    // The word and character counts of the document and of the selection (see TDocumentCounts),
    // as last counted: once a program reads them or connects to countsChanged, they are counted
    // again after each change of the content or the selection, once the user pauses.
    TDocumentCounts Counts() { return FTools->Counts(); }
    // The zoom, kept within 0.25 and 5; Ctrl+plus (or Ctrl+=), Ctrl+minus and Ctrl+0 in the
    // control step it in, out and back to 1.
    double ZoomFactor() const { return FTools->ZoomFactor(); }
    void SetZoomFactor(double AFactor) { FTools->SetZoomFactor(AFactor); }
    // The text direction of the selected paragraphs, as one undo step; nothing outside Edit.
    void SetTextDirection(Qt::LayoutDirection ADirection) { FTools->SetTextDirection(ADirection); }
    // A horizontal rule in place of the selection, as one undo step.
    void InsertHorizontalRule() { FTools->InsertHorizontalRule(); }
    // Writes the document as a PDF file (A4). The file is replaced only once the PDF is whole; a
    // file that cannot be created raises EFCreateError before the engine starts.
    void ExportToPdf(const QString &AFileName) { FTools->ExportToPdf(AFileName); }
    // The control's ready set of actions for a tool bar or a menu (see TEditorActions for their
    // names, states and keys), owned by the control and made on the first call.
    QList<QAction *> CreateActions() { return FTools->CreateActions(); }
    // The tools themselves: zoom steps, the direction's state, the counts now.
    TDocumentTools *DocumentTools() const { return FTools; }

    // The formatting state of the selection, as the last refresh read it from the engine; each
    // refresh follows the browser's report of a change, and no flag changes without a document.

    // Whether the selection is bold.
    bool IsBold() const { return State(TZoHTMLEditorCommand::hecBold); }
    // Whether the selection is italic.
    bool IsItalic() const { return State(TZoHTMLEditorCommand::hecItalic); }
    // Whether the selection's paragraphs are aligned to the left.
    bool IsAlignLeft() const { return State(TZoHTMLEditorCommand::hecAlignLeft); }
    // Whether the selection's paragraphs are centred.
    bool IsAlignCenter() const { return State(TZoHTMLEditorCommand::hecAlignCenter); }
    // Whether the selection's paragraphs are aligned to the right.
    bool IsAlignRight() const { return State(TZoHTMLEditorCommand::hecAlignRight); }
    // Whether the selection lies in a numbered list.
    bool IsNumberedList() const { return State(TZoHTMLEditorCommand::hecNumberedList); }
    // Whether the selection lies in a bulleted list.
    bool IsBulletedList() const { return State(TZoHTMLEditorCommand::hecBulletList); }
    // Whether the selection is underlined.
    bool IsUnderLine() const { return State(TZoHTMLEditorCommand::hecUnderLine); }

signals:
    // Beside OnCommandChange: the formatting flags have been refreshed.
    void commandStateChanged();
    // The content changed by an edit, a command, an undo or a write; a load does not count
    // (loadFinished tells it), nor does a command that changes nothing.
    void contentsChanged();
    // The modified flag (IsModified) changed to AModified.
    void modificationChanged(bool AModified);
    // The selection or the caret moved.
    void selectionChanged();
    // A load from a file or stream, or a navigation, has ended.
    void loadFinished(bool AOk);
    // IsUndoAvailable (IsRedoAvailable) changed to AAvailable.
    void undoAvailable(bool AAvailable);
    void redoAvailable(bool AAvailable);
    // How far LoadFromFile has come with a large file (over 4 MB), 0 to 100: reading the file
    // is the first half, the engine's own progress the second, 100 comes once the page holds the
    // document.
    void loadProgress(int AProgress);
    // FileName changed to AFileName.
    void fileNameChanged(const QString &AFileName);
    // The counts (Counts) changed; the zoom (ZoomFactor) changed to AFactor.
    void countsChanged();
    void zoomFactorChanged(double AFactor);
    // The format at the caret changed (see TWebBrowser::caretFormatChanged).
    void caretFormatChanged(const TCaretFormat &AFormat);
    // A link is to be opened (the context menu's "Open link"); with a receiver connected the
    // system's browser is not started.
    void linkOpenRequested(const QUrl &AUrl);

protected:
    // Whether the browser holds a document now.
    bool HasDocument() const;
    // The browser's current document, fetched anew at each call; null without one. A document
    // that is no HTML document raises EIntfCastError.
    IHTMLDocument2Ptr GetDocument() const;
    // Switches the document's design mode on; nothing without a document. Edit and Clear call
    // it, so a descendant that overrides it changes what they do.
    virtual void DoEdit();
    // Switches the document's design mode off; nothing without a document. Save calls it.
    virtual void DoSave();
    // Called when a bound action or control is destroyed; unbinds it.
    virtual void Notification(QObject *AComponent, TOperation Operation);
    void connectNotify(const QMetaMethod &ASignal) override;

private Q_SLOTS:
    // Receives the clicked/triggered signals of bound objects and the destroyed signal.
    void InternalOnBoundObjectSignal();
    void InternalOnBoundObjectDestroyed(QObject *AObject);

private:
    void RegisterDefaultCommands();
    // Connects the browser's caret format and link signals to the control's.
    void ConnectFormatSignals();
    void DoExecuteCommand(const QString &ACommand, bool AShowUI, const QVariant &AValue);
    void InternalOnActionExecute(QObject *Sender);
    void InternalOnBrowserCommandStateChange(QObject *ASender, int Command, bool Enable);
    // Binds AObject to EditorCommand through ASignal (a signal of AObject's class).
    void DoBindCommand(TZoHTMLEditorCommand EditorCommand, QObject *AObject, const QMetaMethod &ASignal);

    // Runs EditorCommand as its row says, AValue the value of a colour command.
    void DoCommand(TZoHTMLEditorCommand EditorCommand, const QVariant &AValue = QVariant());
    void DoColorCommand(TZoHTMLEditorCommand EditorCommand);
    void DoExecWBCommand(int ACommand);
    // The field that keeps the last known state of ACommand, or none for a command without one.
    bool *StateField(TZoHTMLEditorCommand ACommand);
    bool State(TZoHTMLEditorCommand ACommand) const
    {
        const bool *Field = const_cast<TZoHTMLEditor *>(this)->StateField(ACommand);
        return Field && *Field;
    }

    QString GetHTML() const;
    QString GetText() const;
    void SetModifiedGuarded(bool AModified);
    TStrings *GetHTMLText();
    TStrings *GetHTMLTextGuarded();
    void SetHTMLTextGuarded(TStrings *AValue);
    QString GetHTMLGuarded();
    void SetHTMLGuarded(const QString &AValue);
    QString GetTextGuarded();
    void SetCharSetGuarded(const QString &AValue);
    void SetFileName(const QString &AFileName);
    // LoadFromStream for a document read from AFileName (empty for none), which FileName then
    // names.
    void LoadDocument(QIODevice *AStream, const QString &AFileName);

    // The browser's document operations, which the Qt-facing calls go to.
    IDocumentControl &Control() const;

    TWebBrowser *FHTMLEditor = nullptr;
    TStringList *FCommandList = nullptr;
    TStringList *FHTMLText = nullptr;
    bool FHTMLToolBar = false;
    // The tool bar's states as the last refresh read them.
    bool FIsBold = false;
    bool FIsItalic = false;
    bool FIsAlignLeft = false;
    bool FIsAlignCenter = false;
    bool FIsAlignRight = false;
    bool FIsNumberedList = false;
    bool FIsBulletedList = false;
    bool FIsUnderLine = false;
    QString FCharSet;
    QString FFileName;
    qint64 FMaxLoadSize = FileRead::DefaultMaxLoadSize;
    bool FLoadCancelled = false; // CancelLoad came while LoadFromFile read the file
    // Every object whose signals were connected to this control, bound now or earlier: their
    // connections are cut first thing in the destructor, so that an object destroyed with the
    // control (a button inside it) cannot call back into a half-destroyed control.
    QList<QPointer<QObject>> FConnectedObjects;
    QPointer<TReplaceDialog> FReplaceDialog;
    QStackedLayout *FViews = nullptr;        // the rendered document, or its source
    QPlainTextEdit *FSourceEditor = nullptr; // created with the first source view
    QString FShownSource;                    // the source as the view showed it
    void CreateTools();
    TDocumentTools *FTools = nullptr;
};

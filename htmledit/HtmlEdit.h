// THtmlEdit: the self-contained WYSIWYG document editor component, and its event types.
#pragma once

#include "editor/DocumentTools.h"
#include "engine/FileRead.h"
#include "engine/WebBrowser.h"
#include "htmledit/EditCommander.h"
#include "htmledit/HistoryBase.h"

#include <QFont>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QClipboard;
class QIODevice;

// The handler type of THtmlEdit::OnPaste.
using TOnClipboardEvent = std::function<void(QObject *Sender, QClipboard *AClipboard)>;
// The handler type of THtmlEdit::OnKeyHyperlink; vHyperlink is passed by reference.
using TOnKeyHyperlink = std::function<void(QObject *Sender, QString &vHyperlink)>;

// One message of the application's message loop, as a message hook sees it.
struct tagMSG
{
    QWidget *hwnd = nullptr; // The window the message is for.
    unsigned message = 0; // The message number (WM_RBUTTONDOWN, say).
    QPoint pt; // The cursor's position on the screen when the message was sent.
};
// The message number of a right-button-down.
constexpr unsigned WM_RBUTTONDOWN = 516;

// A browser control that keeps one document, taken when it is constructed, for its whole life
// and edits it: new documents from a fixed template, writing, appending and inserting HTML,
// loading and saving the body's HTML as UTF-16LE text, the engine's clipboard, undo, print and
// save commands, and a TEditCommander (Edit) for formatting and insertion.
//
// Construction waits (with a deadline, DocumentTimeout) for the blank document and raises
// EOleException when it does not arrive. Engine failures propagate to the caller; nothing is
// undone. Font and History are references that the component neither owns nor uses.
class THtmlEdit : public TWebBrowser
{
    Q_OBJECT
    // Qt reads and writes these (form loaders, the designer) through guarded accessors, so that
    // an engine failure reaches the application's error display instead of crossing Qt's
    // property system; C++ callers use the Get/Set methods and get the exception.
    Q_PROPERTY(QString CharSet READ CharSet WRITE SetCharSetGuarded)
    Q_PROPERTY(QFont *Font READ Font WRITE SetFont STORED false DESIGNABLE false)
    Q_PROPERTY(THistoryBase *History READ History WRITE SetHistory)
    Q_PROPERTY(QString HTML READ GetHTMLGuarded WRITE SetHTMLGuarded NOTIFY contentsChanged)
    Q_PROPERTY(QString ImageFolder READ ImageFolder WRITE SetImageFolder)
    Q_PROPERTY(QString Text READ GetTextGuarded NOTIFY contentsChanged STORED false)
    Q_PROPERTY(QMenu *PopupMenu READ PopupMenu WRITE SetPopupMenu)
    // The largest file LoadFromFile reads, in bytes (512 MB unless set).
    Q_PROPERTY(qint64 MaxLoadSize READ MaxLoadSize WRITE SetMaxLoadSize)
    // How large the document is shown, 1.0 its own size (see SetZoomFactor).
    Q_PROPERTY(double ZoomFactor READ ZoomFactor WRITE SetZoomFactor NOTIFY zoomFactorChanged STORED false)

public:
    // How long construction waits for the blank document, in milliseconds.
    static int DocumentTimeout;

    // Creates the browser, waits (at most DocumentTimeout ms, user input held back) for its blank
    // document and keeps that document for its whole life; then makes it editable, sets
    // ImageFolder to the temporary-files folder with a trailing '/' and CharSet to "gb2312". A
    // document that does not come in time raises EOleException.
    explicit THtmlEdit(QWidget *AOwner = nullptr);
    // Frees the commander (Edit) first.
    ~THtmlEdit() override;

    // Writes AMessage into the document after what was written before; nothing is cleared.
    void Append(const QString &AMessage);
    // Same as New.
    void Clear();
    // Copies the selection to the clipboard.
    void Copy();
    // Moves the selection to the clipboard.
    void Cut();
    // Replaces the selection (text or element) with the markup AMessage, or inserts it at the
    // caret. Raises EIntfCastError when the selection's range is no text range; a selection
    // already deleted stays deleted when the insertion fails.
    void Insert(const QString &AMessage);
    // Loads the file AFileName as LoadFromStream does. A name that is no file is ignored; a file
    // that cannot be opened raises EFOpenError.
    void LoadFromFile(const QString &AFileName);
    // Replaces the document with the text of AHtmlStrem from its current position to its end,
    // read as UTF-16LE (an odd last byte is dropped). A stream that delivers less than it
    // promises raises EReadError, and the document stays as it was. A large document (see
    // OwnRendererSize), and the one after it, is written into a new, empty page in a renderer of
    // its own: the component's document and Edit follow it, while document objects that the
    // application took from Document() before raise "replaced by another document" from then on.
    void LoadFromStream(QIODevice *AHtmlStrem);
    // Replaces the document with NewDocumentTemplate. The document is left open: a later
    // Append or SetHTML continues it.
    void New();
    // Same as LoadFromFile.
    void Open(const QString &AFileName);
    // Pastes the clipboard's content at the selection; a picture, or markup naming local picture
    // files, goes in as the picture policy says (see TWebBrowser's picture calls).
    void Paste();
    // Prints through the engine's print dialog, or shows its print preview when APreview is true.
    void Print(bool APreview);
    // Shows the engine's page-setup dialog.
    void PrintPageSetup();
    // Shows the engine's print preview, from which the user may print.
    void PrintPreview();
    // Does again the last command or edit that Undo took back.
    void Redo();
    // The engine's save command: it asks for a file name, as SaveAs does.
    void Save();
    // Shows the engine's save-as dialog, which writes the whole document to the file the user
    // picks, in the document's character set, and clears the modified flag.
    void SaveAs();
    // Writes the body's markup into the file FileName as SaveToStream does. The file is replaced
    // only once everything is written: after a failure (EFCreateError, EWriteError) the previous
    // file and the modified flag are as they were.
    void SaveToFile(const QString &FileName);
    // Writes the body's markup (HTML; the head is not saved) at the stream's current position as
    // UTF-16LE code units without a byte-order mark, and clears the modified flag. A stream that
    // takes less raises EWriteError.
    void SaveToStream(QIODevice *Stream);
    // Selects the whole document.
    void SelectAll();
    // Takes back the last command or edit, whole.
    void Undo();
    // New, then writes AHTML after the template.
    void Write(const QString &AHTML);
    // Gives the control the focus, then the document's window.
    void SetFocus();
    // Whether the control may take the focus: it is no top-level window of its own, and neither
    // it nor a parent below its window is disabled on its own. Visibility is not looked at.
    bool CanFocus() const;

    // The commander for formatting and insertion commands on the document; owned by the
    // component.
    TEditCommander *Edit() const { return FEdit.get(); }
    // Whether the document is read-only; false at creation.
    bool ReadOnly() const { return FReadOnly; }
    // Makes the document read-only (design mode off) or editable (design mode on).
    void SetReadOnly(bool AValue);

    // The character set last given to SetCharSet ("gb2312" at creation); it is never read from
    // the document.
    QString CharSet() const { return FCharSet; }
    // Keeps AValue for CharSet, then makes it the character set in which the engine's save
    // commands write the document. A name the engine does not know raises EOleException, and
    // CharSet keeps it.
    void SetCharSet(const QString &AValue);
    // A font kept for the application; the component neither owns nor uses it.
    QFont *Font() const { return FFont; }
    // Sets Font.
    void SetFont(QFont *AValue) { FFont = AValue; }
    // The history log attached to the editor, null when none is (or it has been destroyed); the
    // component neither owns nor writes it.
    THistoryBase *History() const { return FHistory; }
    // Sets History.
    void SetHistory(THistoryBase *AValue) { FHistory = AValue; }
    // The body element's markup with its own tags; empty when the document has no body.
    QString GetHTML() const;
    // Writes AValue into the document as IHTMLDocument2::write does, with no close or clear
    // first: it continues what New, Write, Append or LoadFromStream wrote.
    void SetHTML(const QString &AValue);
    // The folder into which the commander's InsertImage copies pictures; the temporary-files
    // folder with a trailing '/' at creation.
    QString ImageFolder() const { return FImageFolder; }
    // Sets ImageFolder, the commander's included.
    void SetImageFolder(const QString &AValue);
    // The body's text as it is laid out; empty when the document has no body.
    QString GetText() const;
    // The menu that OnMessage pops up over the document's window; null when none is set (or it
    // has been destroyed). Not owned.
    QMenu *PopupMenu() const { return FPopupMenu; }
    // Sets PopupMenu.
    void SetPopupMenu(QMenu *AValue) { FPopupMenu = AValue; }

    // Loads refuse a larger file or stream with an error that names the limit, and the document
    // stays as it was.
    qint64 MaxLoadSize() const { return FMaxLoadSize; }
    void SetMaxLoadSize(qint64 AValue) { FMaxLoadSize = qMax<qint64>(0, AValue); }

    // Kept for the application; the component never calls it.
    TOnKeyHyperlink OnKeyHyperlink;
    // Kept for the application; the component never calls it.
    TOnClipboardEvent OnPaste;

    // The text New writes: eight lines, each ended by CR LF.
    static QString NewDocumentTemplate();

    // ---- The document's tools (HtmlEditTools.cpp, editor/DocumentTools.h) ----

    // As TZoHTMLEditor's: the counts, the zoom (the keys work in the component), the text
    // direction (nothing while ReadOnly), the rule, the PDF export, the ready set of actions.
    TDocumentCounts Counts() { return FTools->Counts(); }
    double ZoomFactor() const { return FTools->ZoomFactor(); }
    void SetZoomFactor(double AFactor) { FTools->SetZoomFactor(AFactor); }
    void SetTextDirection(Qt::LayoutDirection ADirection) { FTools->SetTextDirection(ADirection); }
    void InsertHorizontalRule() { FTools->InsertHorizontalRule(); }
    void ExportToPdf(const QString &AFileName) { FTools->ExportToPdf(AFileName); }
    QList<QAction *> CreateActions() { return FTools->CreateActions(); }
    TDocumentTools *DocumentTools() const { return FTools; }

Q_SIGNALS:
    // How far LoadFromFile has come with a large file (over 4 MB), 0 to 100: reading the file
    // is the first half, 100 comes once the page holds the document.
    void loadProgress(int AProgress);
    // The counts (Counts) changed; the zoom (ZoomFactor) changed to AFactor.
    void countsChanged();
    void zoomFactorChanged(double AFactor);

protected:
    // A message hook for the application's message loop: a right-button-down over the engine's
    // document window pops up PopupMenu (when set) and is marked handled, so that the engine's
    // own context menu does not appear. Nothing installs it.
    void OnMessage(tagMSG &Msg, bool &Handled);
    void connectNotify(const QMetaMethod &ASignal) override;

private:
    void SetCharSetGuarded(const QString &AValue);
    QString GetHTMLGuarded();
    void SetHTMLGuarded(const QString &AValue);
    QString GetTextGuarded();

    // The document as the browser's automation object names it now, for late-bound calls.
    IDispatchPtr CurrentDocument();

    void WaitForBlankDocument();
    // Before a document of ASize bytes (in UTF-8) is written: see the definition.
    void PrepareForWrite(qint64 ASize, const QString &AName);
    void ExecuteBrowserCommand(int ACommand);

    std::unique_ptr<TEditCommander> FEdit;
    QFont *FFont = nullptr;
    QPointer<THistoryBase> FHistory;
    IHTMLDocument2Ptr FHTMLDocument;
    QString FImageFolder;
    bool FReadOnly = false;
    QString FCharSet;
    QPointer<QMenu> FPopupMenu;
    qint64 FMaxLoadSize = FileRead::DefaultMaxLoadSize;
    void CreateTools();
    TDocumentTools *FTools = nullptr;
};

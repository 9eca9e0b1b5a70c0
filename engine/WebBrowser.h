// TWebBrowser: the browser control widget that both editors build on. It shows one HTML
// document through an engine backend (the real engine, or a recording fake in tests).
#pragma once

#include "engine/CaretFormat.h"
#include "engine/EngineBackend.h"
#include "engine/LinkAddress.h"
#include "engine/PictureStore.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QMimeData;
class TPictureInput;

// The browser control: a widget that shows one HTML document of its engine and hands out the
// engine's document objects (Document, OleObject). Engine failures raise EOleException; the
// control's own notifications (OnCommandStateChange and the signals) reach the application's
// error display instead of Qt's event delivery when a handler fails.
class TWebBrowser : public QWidget
{
    Q_OBJECT
    // Written through Qt's property system, a failure goes to the application's error display.
    Q_PROPERTY(bool Modified READ IsModified WRITE SetModifiedGuarded NOTIFY modificationChanged STORED false)
    Q_PROPERTY(bool UndoAvailable READ IsUndoAvailable NOTIFY undoAvailable STORED false)
    Q_PROPERTY(bool RedoAvailable READ IsRedoAvailable NOTIFY redoAvailable STORED false)
    Q_PROPERTY(QString SpellCheckLanguage READ SpellCheckLanguage WRITE SetSpellCheckLanguage)

public:
    // The command number reported with OnCommandStateChange when every command may have changed.
    static constexpr int CSC_UPDATECOMMANDS = -1;

    // A browser control inside AOwner over the engine that the factory gives (the real one
    // unless SetEngineFactory chose another). It holds no document until the first Navigate.
    explicit TWebBrowser(QWidget *AOwner = nullptr);
    // The engine stops calling back into the control; its widget goes with the control.
    ~TWebBrowser() override;

    // Starts loading AURL and returns without waiting (IWebBrowser2::Navigate).
    void Navigate(const QString &AURL);
    // The document object, null before the first Navigate (IWebBrowser2::Document).
    IInterfacePtr Document();
    // How far the current load has come, a READYSTATE_ value.
    int ReadyState();
    // The OLECMDF_ flags of browser command ACmdID (IWebBrowser2::QueryStatusWB).
    int QueryStatusWB(int ACmdID);
    // Runs browser command ACmdID: clipboard, undo, select-all or one of the engine's save,
    // print and page-setup dialogs (IWebBrowser2::ExecWB).
    void ExecWB(int ACmdID, int ACmdExecOpt, QVariant *AIn = nullptr, QVariant *AOut = nullptr);

    // The control's automation object for late-bound calls: property "document" gives the
    // document's IDispatch (a null variant without a document); methods "Navigate".
    IDispatchPtr OleObject();
    // The engine's browser interface itself, for code that holds an IWebBrowser2.
    IWebBrowser2Ptr DefaultInterface() const { return FBackend; }
    // The engine's widget that shows the document (its class name is "Internet Explorer_Server",
    // see WindowClassName); null for an engine that shows nothing.
    QWidget *DocumentWindow() const;
    // The operations of the Qt-facing API on the document (finding, selecting, the source,
    // tables, pictures, the modified flag, the calls of a cancellable load): the editors call
    // them here; the methods below that share their names are kept for the programs that call
    // them on the control.
    IDocumentControl &DocumentControl() const { return *FBackend; }

    // The handler type of OnCommandStateChange: (Sender, Command, Enable).
    using TCommandStateChangeEvent = std::function<void(QObject *, int, bool)>;
    // Called when the engine's command states may have changed, with this control as Sender;
    // Command is CSC_UPDATECOMMANDS when every command may have changed.
    TCommandStateChangeEvent OnCommandStateChange;

    // The document's modified flag: set by every edit (an undo back to the saved state clears
    // it), cleared by a load and by SetModified(false). False without a document.
    bool IsModified() const { return FBackend->Modified(); }
    // Marks the document as saved (false) or as changed until its next save (true).
    void SetModified(bool AModified) { FBackend->SetModified(AModified); }
    // Whether Undo has an edit to take back, and Redo one to do again (the page's undo history
    // knows); false without a document. Kept as current as IsModified.
    bool IsUndoAvailable() const { return FBackend->UndoAvailable(); }
    bool IsRedoAvailable() const { return FBackend->RedoAvailable(); }

    // Stops the load under way (a file, a stream or a navigation that a call waits for): the
    // document before it comes back, unsaved changes included, and the call that waited raises
    // EAbort, which the application's display does not show. The Escape key does the same while
    // a load holds the window. Callable from a loadProgress handler; does nothing without a load.
    void CancelLoad() { FBackend->CancelLoad(); }

    // The selection calls count offsets in characters of the document body's text, in document
    // order, and raise EOleException without a document.

    // Selects the next match of AText after the selection and returns whether there is one; the
    // search goes round the document's end.
    bool FindText(const QString &AText, TFindFlags AFlags = {}) { return FBackend->FindText(AText, AFlags); }
    // Selects ALength characters from AStart, counted in the body's text (a length of 0 places
    // the caret).
    void SelectText(int AStart, int ALength) { FBackend->SelectText(AStart, ALength); }
    // Where the selection starts in the body's text, -1 without one.
    int SelectionStart() const;
    // How many characters the selection holds; 0 for a caret.
    int SelectionLength() const;
    // The selection's plain text.
    QString SelectedText() const { return FBackend->SelectedText(); }
    // The markup of the selected content.
    QString SelectedHTML() const { return FBackend->SelectedHTML(); }
    // Replaces the selection with AReplacement (as text) when the selection is a match of AText
    // under AFlags, then selects the next match; returns whether it replaced one. Text that
    // cannot be edited (inside contenteditable="false") is never replaced.
    bool ReplaceText(const QString &AText, const QString &AReplacement, TFindFlags AFlags = {})
    {
        return FBackend->ReplaceText(AText, AReplacement, AFlags);
    }
    // Replaces every match of AText (Backward is ignored) as one undo step; returns how many.
    int ReplaceAll(const QString &AText, const QString &AReplacement, TFindFlags AFlags = {})
    {
        return FBackend->ReplaceAll(AText, AReplacement, AFlags);
    }
    // Puts the clipboard's text in at the selection as text (markup characters as typed, line
    // ends as new lines), as one undo step; nothing without text on the clipboard.
    void PasteAsPlainText();
    // The language the spell checker underlines misspelt words in, a BCP 47 name such as
    // "en-US"; by default the system locale's. The checker is shared by every browser control:
    // setting it for one sets it for all. Without a dictionary for the language the checker is
    // off, and a warning says so once.
    static QString SpellCheckLanguage();
    void SetSpellCheckLanguage(const QString &ALanguage);
    // The user's word list: a UTF-8 text file, one word per line, that "Add to dictionary" in the
    // document's context menu appends to and whose words the spell checker accepts in every
    // language. By default "user-words.txt" in the application's data folder
    // (QStandardPaths::AppDataLocation). The checker reads the list when the engine starts and
    // with every SetSpellCheckLanguage, so a new list counts from then on.
    static QString UserDictionary();
    static void SetUserDictionary(const QString &AFile);

    // The whole document's markup as the engine serialises it.
    QString DocumentSource() const { return FBackend->DocumentSource(); }

    // The folder below which documents may use local files (style sheets, pictures, fonts),
    // named relatively or absolutely, read-only; "/" (the default) allows the whole file system.
    // Nothing else a document may load changes: no network, no scripts. Applies to every
    // browser control from the next request on.
    static void SetLocalResourceRoot(const QString &AFolder);
    static QString LocalResourceRoot();
    // Whether a document may read the local file APath under the current root.
    static bool MayReadLocalFile(const QString &APath);

    // From this size on, a document loads in a renderer process of its own, and so does the one
    // loaded after it: the engine ends the renderer that held the documents before, and the
    // memory it kept for them goes with it (a renderer keeps what a document made it take long
    // after the document has gone). The size counts the bytes of a file or stream that the engine
    // reads; for a document written into the page, the bytes its text takes in UTF-8. 1 MB
    // (1,048,576 bytes) unless set; applies from the next load on, to every browser control.
    static qint64 OwnRendererSize();
    // Sets OwnRendererSize (at least 0: 0 gives every load a renderer of its own).
    static void SetOwnRendererSize(qint64 ASize);

    // ---- Paragraph styles, links and the format at the caret (WebBrowserFormat.cpp) ----

    // Gives the selected paragraphs the style AFormat (the engine command "FormatBlock" with its
    // tag, "<h1>" say) as one undo step; Other does nothing. Over a large selection the engine
    // layer's own pass runs, as for the other block commands.
    void SetBlockFormat(TBlockFormat AFormat);
    // The style of the paragraph at the caret (CaretFormat().BlockFormat).
    TBlockFormat BlockFormat() const { return CaretFormat().BlockFormat; }
    // The format at the selection's start: font name, size, colours and paragraph style. In
    // design mode every report of the page after a key, a click or a command carries it, so
    // reading it after caretFormatChanged or commandStateChanged costs no call to the page.
    // Empty without a document.
    TCaretFormat CaretFormat() const;
    // The link the selection lies in (or holds whole): true and its address, text, title and
    // window; false without one, AProperties.Text then the selected text.
    bool LinkAtSelection(TLinkProperties &AProperties) const;
    // Gives the link at the selection AProperties; without one, makes the selected content a link
    // (its formatting kept unless AProperties.Text replaces its text), or puts a new link showing
    // AProperties.Text (else the address) at the caret. One undo step. An address whose scheme
    // is not http, https, mailto or file (a relative one is fine) raises EUnsafeLink and changes
    // nothing.
    void SetLink(const TLinkProperties &AProperties);
    // Takes out the link at the selection and every link the selection touches, their text
    // kept, as one undo step; false when there is none.
    bool RemoveLink();
    // Shows the link dialog (address, text, title, new window), prefilled from the link at the
    // selection, which also offers "Remove link"; applies what the user chose. False when it was
    // cancelled or there is no document. Ctrl+K in the document opens it, in design mode.
    bool EditLinkWithDialog();
    // Opens AUrl outside the editor: linkOpenRequested when a receiver is connected, else the
    // system's browser (QDesktopServices::openUrl). The editor never navigates to a link. The
    // document's context menu over a link offers it.
    void OpenLink(const QUrl &AUrl);

    // ---- Pictures from outside the document ----
    // A screenshot pasted (Ctrl+V, Shift+Insert), markup pasted that names local picture files
    // (office programs), picture files, markup and text dropped from other programs: each goes
    // in as one undo step, pasted at the selection, dropped at the drop point. Pasted and dropped
    // markup is made as safe as the engine's own paste makes it. A selected picture shows four
    // handles; dragging one gives it a new width and height as one undo step. What is no picture
    // the engine shows, or is larger than MaxPictureSize, is refused with EPictureError (through
    // the application's display for keys and drops) and the document stays as it was.

    // Where pictures go (see TPicturePolicy); Embed unless set.
    TPicturePolicy PicturePolicy() const { return FPictures->Policy(); }
    void SetPicturePolicy(TPicturePolicy APolicy) { FPictures->SetPolicy(APolicy); }
    // The handler that gives the address under the Handler policy.
    void SetPictureHandler(TPictureHandler AHandler) { FPictures->SetHandler(std::move(AHandler)); }
    // The largest picture taken, in bytes (TPictureStore::DefaultMaxPictureSize unless set).
    qint64 MaxPictureSize() const { return FPictures->MaxPictureSize(); }
    void SetMaxPictureSize(qint64 ASize) { FPictures->SetMaxPictureSize(ASize); }
    // Whether a corner handle keeps the picture's ratio (true unless set); Shift held while
    // dragging does the opposite.
    bool PictureResizeKeepsRatio() const { return FPictureResizeKeepsRatio; }
    void SetPictureResizeKeepsRatio(bool AKeep) { FPictureResizeKeepsRatio = AKeep; }
    // Inserts the picture in the file AFileName (or the picture data AData, saved as AName under
    // BesideDocument) at the selection; false where nothing can be edited.
    bool InsertPictureFile(const QString &AFileName);
    bool InsertPictureData(const QByteArray &AData, const QString &AName = QString());
    // Pastes the clipboard when it holds a picture, or markup that names local picture files,
    // and returns true; false (nothing done) for anything else, which the engine's paste takes.
    bool PastePictures();
    // Pastes the clipboard at the selection: what PastePictures takes goes in through it, anything
    // else through the engine's paste (ExecWB's OLECMDID_PASTE). The document's context menu
    // pastes so, as Ctrl+V does.
    void PasteClipboard();
    // Whether the clipboard holds what PastePictures puts in (checked, not read whole).
    bool ClipboardHoldsPictures() const;
    // Whether AData offers picture data (an image/ format, or an image).
    static bool OffersPicture(const QMimeData *AData);
    // Puts in what AData holds (picture files, picture data, markup, text: the first of these it
    // has) at the document window's point APoint, or at the selection when APoint is negative;
    // false where nothing can be edited.
    bool InsertMimeData(const QMimeData *AData, const QPoint &APoint = QPoint(-1, -1));
    // A document's markup about to be saved as AFileName, with the pictures that go beside it
    // written (see TPictureStore::ForSave), and the end of that save.
    QString MarkupForSave(const QString &AHtml, const QString &AFileName);
    void PictureSaveEnded(bool AOk);

    // Makes browser controls created afterwards use AFactory's engine; null restores the real one.
    static void SetEngineFactory(TEngineFactory AFactory);
    // The class name of a window as the old platform named it: "Internet Explorer_Server" for
    // the engine's document window and every widget inside it, else the widget's class name.
    static QString WindowClassName(QWidget *AWindow);

signals:
    // The engine's command states may have changed (beside OnCommandStateChange).
    void commandStateChanged();
    // The document's content changed by an edit, a command, an undo or a write; a load does not
    // count (loadFinished tells it) and a command that changes nothing emits nothing.
    void contentsChanged();
    // The modified flag (IsModified) changed to AModified.
    void modificationChanged(bool AModified);
    // The selection or the caret moved.
    void selectionChanged();
    // A navigation or a load from a file or stream has ended.
    void loadFinished(bool AOk);
    // IsUndoAvailable (IsRedoAvailable) changed to AAvailable: after an edit, an undo, a redo or
    // a load.
    void undoAvailable(bool AAvailable);
    void redoAvailable(bool AAvailable);
    // The engine's estimate of a running load's progress, 0 to 100. Emitted while the load holds
    // the window: a handler may call CancelLoad, and nothing else of the control.
    void loadProgress(int AProgress);
    // The format at the caret changed (a key, a click, a command moved the caret or changed it).
    void caretFormatChanged(const TCaretFormat &AFormat);
    // OpenLink was asked to open AUrl; with a receiver connected, the system's browser is not
    // started.
    void linkOpenRequested(const QUrl &AUrl);

private:
    void SetModifiedGuarded(bool AModified);
    // The engine's format news and link actions, and Ctrl+K.
    void InstallFormatHandlers();
    // Sets up the pictures' store, the save hooks and the document window's input.
    void AttachPictures();

    TEngineBackendPtr FBackend;
    std::unique_ptr<TPictureStore> FPictures;
    QPointer<TPictureInput> FPictureInput; // the document window's paste, drop and resize input
    bool FPictureResizeKeepsRatio = true;
};

// THtmlEdit: the self-contained WYSIWYG document editor component, and its event types.
#pragma once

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

class QClipboard;
class QIODevice;

using TOnClipboardEvent = std::function<void(QObject *Sender, QClipboard *AClipboard)>;
using TOnKeyHyperlink = std::function<void(QObject *Sender, QString &vHyperlink)>;

// One message of the application's message loop, as a message hook sees it.
struct tagMSG
{
    QWidget *hwnd = nullptr;
    unsigned message = 0;
    QPoint pt;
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
    Q_PROPERTY(QString HTML READ GetHTMLGuarded WRITE SetHTMLGuarded)
    Q_PROPERTY(QString ImageFolder READ ImageFolder WRITE SetImageFolder)
    Q_PROPERTY(QString Text READ GetTextGuarded STORED false)
    Q_PROPERTY(QMenu *PopupMenu READ PopupMenu WRITE SetPopupMenu)
    // The largest file LoadFromFile reads, in bytes (512 MB unless set).
    Q_PROPERTY(qint64 MaxLoadSize READ MaxLoadSize WRITE SetMaxLoadSize)

public:
    // How long construction waits for the blank document, in milliseconds.
    static int DocumentTimeout;

    explicit THtmlEdit(QWidget *AOwner = nullptr);
    ~THtmlEdit() override;

    void Append(const QString &AMessage);
    void Clear();
    void Copy();
    void Cut();
    void Insert(const QString &AMessage);
    void LoadFromFile(const QString &AFileName);
    void LoadFromStream(QIODevice *AHtmlStrem);
    void New();
    void Open(const QString &AFileName);
    void Paste();
    void Print(bool APreview);
    void PrintPageSetup();
    void PrintPreview();
    void Redo();
    void Save();
    void SaveAs();
    void SaveToFile(const QString &FileName);
    void SaveToStream(QIODevice *Stream);
    void SelectAll();
    void Undo();
    void Write(const QString &AHTML);
    void SetFocus();
    bool CanFocus() const;

    TEditCommander *Edit() const { return FEdit.get(); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);

    QString CharSet() const { return FCharSet; }
    void SetCharSet(const QString &AValue);
    QFont *Font() const { return FFont; }
    void SetFont(QFont *AValue) { FFont = AValue; }
    THistoryBase *History() const { return FHistory; }
    void SetHistory(THistoryBase *AValue) { FHistory = AValue; }
    QString GetHTML();
    void SetHTML(const QString &AValue);
    QString ImageFolder() const { return FImageFolder; }
    void SetImageFolder(const QString &AValue);
    QString GetText();
    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *AValue) { FPopupMenu = AValue; }

    // Loads refuse a larger file or stream with an error that names the limit, and the document
    // stays as it was.
    qint64 MaxLoadSize() const { return FMaxLoadSize; }
    void SetMaxLoadSize(qint64 AValue) { FMaxLoadSize = qMax<qint64>(0, AValue); }

    TOnKeyHyperlink OnKeyHyperlink;
    TOnClipboardEvent OnPaste;

    // The text New writes: eight lines, each ended by CR LF.
    static QString NewDocumentTemplate();

Q_SIGNALS:
    // How far LoadFromFile has come with a large file (over 4 MB), 0 to 100: reading the file
    // is the first half, 100 comes once the page holds the document.
    void loadProgress(int AProgress);

protected:
    // A message hook for the application's message loop: a right-button-down over the engine's
    // document window pops up PopupMenu (when set) and is marked handled, so that the engine's
    // own context menu does not appear. Nothing installs it.
    void OnMessage(tagMSG &Msg, bool &Handled);

private:
    void SetCharSetGuarded(const QString &AValue);
    QString GetHTMLGuarded();
    void SetHTMLGuarded(const QString &AValue);
    QString GetTextGuarded();

    // The document as the browser's automation object names it now, for late-bound calls.
    IDispatchPtr CurrentDocument();
    void WaitForBlankDocument();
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
};

// TWebBrowser: the browser control widget that both editors build on. It shows one HTML
// document through an engine backend (the real engine, or a recording fake in tests).
#pragma once

#include "engine/EngineBackend.h"

#include <QWidget>
#include <functional>

class TWebBrowser : public QWidget
{
    Q_OBJECT
    // Written through Qt's property system, a failure goes to the application's error display.
    Q_PROPERTY(bool Modified READ IsModified WRITE SetModifiedGuarded NOTIFY modificationChanged STORED false)

public:
    // The command number reported with OnCommandStateChange when every command may have changed.
    static constexpr int CSC_UPDATECOMMANDS = -1;

    explicit TWebBrowser(QWidget *AOwner = nullptr);
    ~TWebBrowser() override;

    // IWebBrowser2, passed to the engine.
    void Navigate(const QString &AURL);
    IInterfacePtr Document();
    int ReadyState();
    int QueryStatusWB(int ACmdID);
    void ExecWB(int ACmdID, int ACmdExecOpt, QVariant *AIn = nullptr, QVariant *AOut = nullptr);

    // The control's automation object for late-bound calls: property "document" gives the
    // document's IDispatch (a null variant without a document); methods "Navigate".
    IDispatchPtr OleObject();
    IWebBrowser2Ptr DefaultInterface() const { return FBackend; }
    QWidget *DocumentWindow() const;

    // Raised when the engine's command states may have changed: (Sender, Command, Enable).
    using TCommandStateChangeEvent = std::function<void(QObject *, int, bool)>;
    TCommandStateChangeEvent OnCommandStateChange;

    // The document's modified flag: set by every edit (an undo back to the saved state clears
    // it), cleared by a load and by SetModified(false). False without a document.
    bool IsModified() const;
    void SetModified(bool AModified);
    // Selects the next match of AText after the selection and returns whether there is one; the
    // search goes round the document's end. Offsets below count the characters of the
    // document body's text in document order.
    bool FindText(const QString &AText, TFindFlags AFlags = {});
    // Selects ALength characters from AStart (a length of 0 places the caret).
    void SelectText(int AStart, int ALength);
    // Where the selection starts (-1 without one) and how many characters it holds.
    int SelectionStart() const;
    int SelectionLength() const;
    QString SelectedText() const;
    QString SelectedHTML() const;

    // The folder below which documents may use local files (style sheets, pictures, fonts),
    // named relatively or absolutely, read-only; "/" (the default) allows the whole file system.
    // Nothing else a document may load changes: no network, no scripts. Applies to every
    // browser control from the next request on.
    static void SetLocalResourceRoot(const QString &AFolder);
    static QString LocalResourceRoot();
    // Whether a document may read the local file APath under the current root.
    static bool MayReadLocalFile(const QString &APath);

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
    void modificationChanged(bool AModified);
    void selectionChanged();
    // A navigation or a load from a file or stream has ended.
    void loadFinished(bool AOk);

private:
    void SetModifiedGuarded(bool AModified);

    TEngineBackendPtr FBackend;
};

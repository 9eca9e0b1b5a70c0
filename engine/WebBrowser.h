// TWebBrowser: the browser control widget that both editors build on. It shows one HTML
// document through an engine backend (the real engine, or a recording fake in tests).
#pragma once

#include "engine/EngineBackend.h"

#include <QWidget>
#include <functional>

class TWebBrowser : public QWidget
{
    Q_OBJECT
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

    // Makes browser controls created afterwards use AFactory's engine; null restores the real one.
    static void SetEngineFactory(TEngineFactory AFactory);
    // The class name of a window as the old platform named it: "Internet Explorer_Server" for
    // the engine's document window and every widget inside it, else the widget's class name.
    static QString WindowClassName(QWidget *AWindow);

private:
    TEngineBackendPtr FBackend;
};

// The real engine behind TWebBrowser: a Qt WebEngine page and view, reached through synchronous
// calls with a deadline into the engine layer's agent in the page's isolated world.
#pragma once

#include "engine/WebBrowser.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <memory>

class QWebEnginePage;
class QWebEngineView;
class TFindDialog;

class TWebEngineBackend : public QObject,
                          public TEngineBackend,
                          public std::enable_shared_from_this<TWebEngineBackend>
{
    Q_OBJECT
public:
    static std::shared_ptr<TWebEngineBackend> Create(QWidget *AHost);
    ~TWebEngineBackend() override;

    // IWebBrowser2
    void Navigate(const QString &AURL) override;
    IInterfacePtr Document() override;
    int ReadyState() override;
    int QueryStatusWB(int ACmdID) override;
    void ExecWB(int ACmdID, int ACmdExecOpt, QVariant *AIn, QVariant *AOut) override;
    QWidget *DocumentWindow() override;

    // One engine operation of the page agent, waited for with the call deadline. AGeneration is
    // the navigation the caller's object belongs to (-1: the current one); a call for a replaced
    // document, a timeout, a crashed renderer or an error in the page raise EOleException.
    QVariant Call(const QString &AOp, const QVariantList &AArgs = {}, int AGeneration = -1);
    // Forgets a page-side object once the C++ side no longer holds it (sent with the next call).
    void ReleaseHandle(const QString &AHandle);
    int Generation() const { return FGeneration; }

    // Operations of the document object that are more than one page call.
    bool ExecCommand(const QString &ACmdID, bool AShowUI, const QVariant &AValue, int AGeneration);
    void SetCharset(const QString &ACharset, int AGeneration);
    // The state of a formatting command at the selection. The common states are read from the
    // page together and kept until the event loop next runs or anything else reaches the page,
    // so a tool bar's refresh of several states costs one round trip.
    bool QueryCommandState(const QString &ACmdID, int AGeneration);
    void LoadDocument(QIODevice *AStream);
    void SaveDocument(QIODevice *AStream, bool AClearDirty, int AGeneration);
    QByteArray SerializeDocument(int AGeneration);
    bool IsDirty() const { return FDirty; }
    void ShowFindDialog();

    // Deadline of one engine call in milliseconds (default 120000); tests shorten it.
    static void SetCallTimeout(int AMilliseconds);
    static int CallTimeout();
    // Test hooks: the renderer ends as if it had crashed; a page call runs busy for AMilliseconds.
    void CrashRendererForTest();
    // Runs AScript in the agent's isolated world and returns its value (tests read the DOM).
    QVariant EvaluateForTest(const QString &AScript);
    // The process id of the renderer that holds the document (0 while there is none).
    qint64 RendererPid() const;
    QWebEnginePage *Page() const;

private:
    explicit TWebEngineBackend(QWidget *AHost);
    void Initialise();
    void StartLoad(const QUrl &AURL);
    // Serves ABytes (read from ALocalFile, when it is set) for the next load.
    QUrl Publish(const QByteArray &ABytes, const QString &ALocalFile);
    void WaitForLoad();
    QVariant RunScript(const QString &AScript, int ATimeout);
    void OnConsoleMessage(const QString &AMessage);
    void OnLoadFinished(const QUrl &AURL, bool AOk);
signals:
    // A load this layer started has ended, whichever report ended it.
    void LoadEnded();

private:
    void OnRendererGone();
    void RaiseCommandStateChange();
    QString FindDialogText();
    void PrintDocument(bool APreview);
    void PageSetup();
    void SaveAsDialog();

    QPointer<QWidget> FHost;
    QWebEngineView *FView = nullptr;
    QWebEnginePage *FPage = nullptr;
    QString FToken;
    QString FBridgeScript;
    QStringList FReleased;
    QUrl FRequestedURL;
    QUrl FPublishedURL;
    qint64 FPublishedSize = 0;
    int FGeneration = 0;
    int FCallDepth = 0;
    bool FLoading = false;
    bool FRefocus = false; // the view had the keyboard focus when the load began
    bool FLoadFailed = false;
    bool FHasDocument = false;
    bool FRendererGone = false;
    bool FNotifyPending = false;
    bool FDirty = false;
    bool FAllowNavigation = false;
    QString FCharsetOverride;
    QHash<QString, bool> FStateCache;
    QPointer<TFindDialog> FFindDialog;

    friend class TEnginePage;
};

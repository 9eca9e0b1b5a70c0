// The real engine behind TWebBrowser.
#include "engine/WebEngineBackend.h"

#include "engine/EngineDialogs.h"
#include "engine/EngineDom.h"
#include "engine/EngineRuntime.h"
#include "engine/ExceptionGuard.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// A call may wait for the engine to lay out a long document again (tens of seconds for ten
// megabytes on a slow machine); only an engine that stays silent longer is taken as hung.
int GCallTimeout = 120000;
// From this size in bytes, a document loads in a renderer process of its own.
constexpr qint64 OwnRendererSize = 4 * 1024 * 1024;
// A load may take long for a large document; it gets its own, wider deadline.
constexpr int LoadTimeout = 300000;

QString BridgeSource()
{
    // The formatting commands come first: the agent finds them when it installs itself.
    QString Source;
    for (const char *Name : {"FormatShared.js", "FormatInline.js", "FormatBlock.js", "UndoJournal.js", "PageBridge.js"}) {
        QFile File(QStringLiteral(":/engine/") + QLatin1String(Name));
        if (!File.open(QIODevice::ReadOnly))
            qFatal("The engine layer's page agent is missing from the resources: %s", Name);
        Source += QString::fromUtf8(File.readAll()) + QLatin1Char('\n');
    }
    return Source;
}

// The engine takes integer colours as 0x00BBGGRR, the page as #rrggbb.
QString ColourText(qint64 AColour)
{
    const int Red = AColour & 0xFF, Green = (AColour >> 8) & 0xFF, Blue = (AColour >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3").arg(Red, 2, 16, QLatin1Char('0')).arg(Green, 2, 16, QLatin1Char('0'))
        .arg(Blue, 2, 16, QLatin1Char('0'));
}

// The command states a tool bar follows, answered together in one page call or carried by the
// page's change report in this order (the agent is given this list).
const QStringList &CommonStates()
{
    static const QStringList List{
        QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("underline"),
        QStringLiteral("strikethrough"), QStringLiteral("subscript"), QStringLiteral("superscript"),
        QStringLiteral("justifyleft"), QStringLiteral("justifycenter"), QStringLiteral("justifyright"),
        QStringLiteral("justifyfull"), QStringLiteral("insertunorderedlist"), QStringLiteral("insertorderedlist")};
    return List;
}

bool IsNumber(const QVariant &AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// The charset the bytes declare or carry: a byte-order mark or a meta declaration near the
// start leave the choice to the engine; otherwise valid UTF-8 is said to be UTF-8, because the
// engine would take it for windows-1252.
QString MimeCharsetFor(const QByteArray &ABytes)
{
    if (ABytes.startsWith("\xEF\xBB\xBF") || ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
        return QString();
    const QByteArray Head = ABytes.left(4096).toLower();
    if (Head.contains("charset"))
        return QString();
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)Decoder.decode(ABytes);
    if (!Decoder.hasError())
        return QStringLiteral("utf-8");
    return QString();
}

} // namespace

// The page: it refuses navigations the engine layer did not ask for (a dropped file, a link)
// and passes the agent's console messages on.
class TEnginePage : public QWebEnginePage
{
public:
    TEnginePage(QWebEngineProfile *AProfile, TWebEngineBackend *AOwner)
        : QWebEnginePage(AProfile), FOwner(AOwner) {}

protected:
    bool acceptNavigationRequest(const QUrl &AURL, NavigationType, bool AIsMainFrame) override
    {
        if (!AIsMainFrame)
            return AURL.scheme() == TEngineRuntime::SchemeName() || AURL.scheme() == QLatin1String("data")
                   || AURL.scheme() == QLatin1String("about");
        if (FOwner->FAllowNavigation && AURL == FOwner->FRequestedURL)
            return true;
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &AMessage, int,
                                  const QString &) override
    {
        FOwner->OnConsoleMessage(AMessage);
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    TWebEngineBackend *FOwner;
};

std::shared_ptr<TWebEngineBackend> TWebEngineBackend::Create(QWidget *AHost)
{
    std::shared_ptr<TWebEngineBackend> Backend(new TWebEngineBackend(AHost));
    Backend->Initialise();
    return Backend;
}

TWebEngineBackend::TWebEngineBackend(QWidget *AHost)
    : FHost(AHost)
{
    TEngineRuntime::AddBrowser();
}

void TWebEngineBackend::Initialise()
{
    FToken = QStringLiteral("\x01zo-%1:").arg(QRandomGenerator::global()->generate64(), 0, 36);
    FBridgeScript = BridgeSource()
                        .replace(QStringLiteral("@@TOKEN@@"), FToken)
                        .replace(QStringLiteral("@@COMMON_STATES@@"),
                                 QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(CommonStates()))
                                                       .toJson(QJsonDocument::Compact)));

    FView = new QWebEngineView(FHost);
    FView->setContextMenuPolicy(Qt::NoContextMenu);
    FPage = new TEnginePage(TEngineRuntime::Profile(), this);
    FPage->setParent(FView);
    FView->setPage(FPage);

    QWebEngineScript Agent;
    Agent.setName(QStringLiteral("zo-agent"));
    Agent.setSourceCode(FBridgeScript);
    Agent.setInjectionPoint(QWebEngineScript::DocumentCreation);
    Agent.setWorldId(QWebEngineScript::ApplicationWorld);
    Agent.setRunsOnSubFrames(false);
    FPage->scripts().insert(Agent);

    connect(FPage, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &AInfo) {
        if (AInfo.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        OnLoadFinished(AInfo.url(), AInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
    });
    connect(FPage, &QWebEnginePage::renderProcessTerminated, this, [this] { OnRendererGone(); });
    connect(FPage, &QWebEnginePage::selectionChanged, this, [this] { RaiseCommandStateChange(); });
}

TWebEngineBackend::~TWebEngineBackend()
{
    if (FFindDialog)
        FFindDialog->deleteLater();
    if (FPublishedURL.isValid())
        TEngineRuntime::WithdrawDocument(FPublishedURL);
    // The view belongs to the host widget when the host still exists; otherwise it is ours.
    if (FView && !FHost)
        delete FView;
    TEngineRuntime::RemoveBrowser();
}

QWidget *TWebEngineBackend::DocumentWindow()
{
    return FView;
}

QWebEnginePage *TWebEngineBackend::Page() const
{
    return FPage;
}

void TWebEngineBackend::SetCallTimeout(int AMilliseconds)
{
    GCallTimeout = AMilliseconds;
}

int TWebEngineBackend::CallTimeout()
{
    return GCallTimeout;
}

void TWebEngineBackend::StartLoad(const QUrl &AURL)
{
    ++FGeneration;
    FRequestedURL = AURL;
    FAllowNavigation = true;
    FLoading = true;
    FLoadFailed = false;
    FRendererGone = false;
    FDirty = false;
    FCharsetOverride.clear();
    FStateCache.clear();
    // A load into a new renderer replaces the view's widget for the keys, and the keyboard focus
    // goes nowhere with the old one; the load's end gives it back.
    FRefocus = FRefocus || FView->hasFocus();
    FPage->load(AURL);
}

void TWebEngineBackend::Navigate(const QString &AURL)
{
    const QUrl URL(AURL);
    if (AURL.isEmpty() || AURL.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
        StartLoad(TEngineRuntime::BlankURL());
        return;
    }
    if (URL.isLocalFile() || QFileInfo(AURL).isAbsolute()) {
        QFile File(URL.isLocalFile() ? URL.toLocalFile() : AURL);
        if (!File.open(QIODevice::ReadOnly))
            throw EOleException(QStringLiteral("Cannot open %1: %2").arg(File.fileName(), File.errorString()));
        StartLoad(Publish(File.readAll(), File.fileName()));
        return;
    }
    // Anything else goes to the engine; the request filter keeps it off the network.
    StartLoad(URL);
}

void TWebEngineBackend::OnLoadFinished(const QUrl &AURL, bool AOk)
{
    if (!FLoading || AURL != FRequestedURL)
        return;
    FLoading = false;
    FAllowNavigation = false;
    FLoadFailed = !AOk;
    FHasDocument = true;
    // The page was hidden while it loaded; it shows again with its view. A document that loads
    // hidden does not get the engine's focus, while the view keeps the keyboard focus and so gets
    // no new focus event: keys typed after the load would go nowhere until a click. The view's
    // focus is handed to the page again (the engine ignores a focus-in it believes it has).
    FPage->setVisible(FView->isVisible());
    if (FPage->isVisible()) {
        if (FView->hasFocus()) {
            QWidget *Target = FView;
            while (Target->focusProxy())
                Target = Target->focusProxy();
            QFocusEvent FocusOut(QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(Target, &FocusOut);
            QFocusEvent FocusIn(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(Target, &FocusIn);
        } else if (FRefocus && !QApplication::focusWidget()) {
            FView->setFocus(Qt::OtherFocusReason);
        }
    }
    FRefocus = false;
    emit LoadEnded();
    RaiseCommandStateChange();
}

void TWebEngineBackend::OnRendererGone()
{
    FRendererGone = true;
    FLoading = false;
}

IInterfacePtr TWebEngineBackend::Document()
{
    // Once a navigation has been asked for, the document exists: calls on it wait for the load,
    // so a caller that loads content right after creating a browser does not lose it.
    if (FGeneration == 0)
        return nullptr;
    return CreateEngineDocument(shared_from_this(), FGeneration);
}

int TWebEngineBackend::ReadyState()
{
    // A blank page that is still on its way is as good as there: calls on it wait for it, and a
    // load that follows replaces it without waiting for it.
    if (FLoading)
        return FRequestedURL == TEngineRuntime::BlankURL() ? READYSTATE_INTERACTIVE : READYSTATE_LOADING;
    return FHasDocument ? READYSTATE_COMPLETE : READYSTATE_UNINITIALIZED;
}

void TWebEngineBackend::WaitForLoad()
{
    if (!FLoading)
        return;
    QEventLoop Loop;
    QTimer Deadline;
    Deadline.setSingleShot(true);
    connect(&Deadline, &QTimer::timeout, &Loop, &QEventLoop::quit);
    auto Done = connect(this, &TWebEngineBackend::LoadEnded, &Loop, &QEventLoop::quit);
    auto Gone = connect(FPage, &QWebEnginePage::renderProcessTerminated, &Loop, &QEventLoop::quit);
    Deadline.start(LoadTimeout);
    ++FCallDepth;
    while (FLoading && Deadline.isActive() && !FRendererGone)
        Loop.exec(QEventLoop::ExcludeUserInputEvents);
    --FCallDepth;
    disconnect(Done);
    disconnect(Gone);
    if (FLoading) {
        FLoading = false;
        throw EOleException(QStringLiteral("The HTML engine did not finish loading the document in time"));
    }
}

QVariant TWebEngineBackend::RunScript(const QString &AScript, int ATimeout)
{
    struct TPending
    {
        bool Done = false;
        QVariant Value;
        QEventLoop *Loop = nullptr;
    };
    auto Pending = std::make_shared<TPending>();
    QEventLoop Loop;
    Pending->Loop = &Loop;
    FPage->runJavaScript(AScript, QWebEngineScript::ApplicationWorld, [Pending](const QVariant &AValue) {
        Pending->Done = true;
        Pending->Value = AValue;
        if (Pending->Loop)
            Pending->Loop->quit();
    });
    QTimer Deadline;
    Deadline.setSingleShot(true);
    connect(&Deadline, &QTimer::timeout, &Loop, &QEventLoop::quit);
    auto Gone = connect(FPage, &QWebEnginePage::renderProcessTerminated, &Loop, &QEventLoop::quit);
    Deadline.start(ATimeout);
    ++FCallDepth;
    while (!Pending->Done && Deadline.isActive() && !FRendererGone)
        Loop.exec(QEventLoop::ExcludeUserInputEvents);
    --FCallDepth;
    Pending->Loop = nullptr;
    disconnect(Gone);
    if (!Pending->Done) {
        if (FRendererGone)
            throw EOleException(QStringLiteral("The HTML engine's renderer process ended; the document is lost. Reload it to continue."));
        throw EOleException(QStringLiteral("The HTML engine did not answer within %1 ms").arg(ATimeout));
    }
    return Pending->Value;
}

QVariant TWebEngineBackend::Call(const QString &AOp, const QVariantList &AArgs, int AGeneration)
{
    // Anything that reaches the page may change what the states would answer.
    FStateCache.clear();
    if (AGeneration >= 0 && AGeneration != FGeneration)
        throw EOleException(QStringLiteral("The document has been replaced by another document"));
    WaitForLoad();
    if (FRendererGone)
        throw EOleException(QStringLiteral("The HTML engine's renderer process ended; the document is lost. Reload it to continue."));
    // Arguments travel as JSON, never spliced into the script as text of their own.
    const QJsonArray Request{AOp, QJsonArray::fromVariantList(AArgs), QJsonArray::fromStringList(FReleased)};
    const QString Json = QString::fromUtf8(QJsonDocument(Request).toJson(QJsonDocument::Compact));
    const QString Script =
        QStringLiteral("(function(r){return window.__zo ? window.__zo.call(r[0], r[1], r[2]) : {nolib:true};})(%1)").arg(Json);
    QVariantMap Result;
    try {
        Result = RunScript(Script, GCallTimeout).toMap();
        if (Result.value(QStringLiteral("nolib")).toBool()) {
            // A document that the agent was not injected into (the very first one): install it now.
            RunScript(FBridgeScript, GCallTimeout);
            Result = RunScript(Script, GCallTimeout).toMap();
        }
    } catch (const EOleException &Error) {
        throw EOleException(Error.Message() + QStringLiteral(" (while running \"%1\")").arg(AOp));
    }
    FReleased.clear();
    if (!Result.value(QStringLiteral("ok")).toBool()) {
        QString Error = Result.value(QStringLiteral("error")).toString();
        if (Error.isEmpty())
            Error = QStringLiteral("The HTML engine failed to run \"%1\"").arg(AOp);
        throw EOleException(Error);
    }
    return Result.value(QStringLiteral("value"));
}

void TWebEngineBackend::ReleaseHandle(const QString &AHandle)
{
    if (!AHandle.isEmpty())
        FReleased.append(AHandle);
}

void TWebEngineBackend::OnConsoleMessage(const QString &AMessage)
{
    if (!AMessage.startsWith(FToken))
        return;
    static const QLatin1String Loaded("loaded ");
    if (QStringView(AMessage).mid(FToken.size()).startsWith(Loaded)) {
        // The engine reports the end of a load that ran hidden only long after the document has
        // loaded (its timers run throttled); the document's own load event ends the wait.
        OnLoadFinished(QUrl(AMessage.mid(FToken.size() + Loaded.size())), true);
        return;
    }
    static const QLatin1String Fallback("fallback ");
    if (QStringView(AMessage).mid(FToken.size()).startsWith(Fallback)) {
        // The agent's own formatting failed and was taken back; the engine's command ran instead.
        // The report is "<command> <error>".
        const QString Report = AMessage.mid(FToken.size() + Fallback.size());
        const qsizetype Space = Report.indexOf(QLatin1Char(' '));
        const QString Command = Space < 0 ? Report : Report.left(Space);
        const QString Error = Space < 0 ? QString() : Report.mid(Space + 1);
        qWarning("Formatting fallback: %s: %s", qUtf8Printable(Command), qUtf8Printable(Error));
        return;
    }
    FStateCache.clear();
    // The report carries the page's common command states when it is in design mode; they hold
    // until the page reports again or a call reaches it.
    const QStringView States = QStringView(AMessage).mid(FToken.size());
    if (States.startsWith(QLatin1String("state ")) && States.size() == 6 + CommonStates().size()) {
        for (int Index = 0; Index < CommonStates().size(); ++Index)
            FStateCache.insert(CommonStates().at(Index), States.at(6 + Index) == QLatin1Char('1'));
    }
    FDirty = true;
    RaiseCommandStateChange();
}

void TWebEngineBackend::RaiseCommandStateChange()
{
    // One notification per pass of the event loop, and none inside a waiting engine call: a
    // handler that queries the engine then never runs re-entrantly inside another call.
    if (FNotifyPending)
        return;
    FNotifyPending = true;
    std::weak_ptr<TWebEngineBackend> Weak = weak_from_this();
    QTimer::singleShot(0, this, [Weak] {
        auto Self = Weak.lock();
        if (!Self)
            return;
        if (Self->FCallDepth > 0) {
            Self->FNotifyPending = false;
            QTimer::singleShot(1, Self.get(), [Weak] {
                if (auto Again = Weak.lock())
                    Again->RaiseCommandStateChange();
            });
            return;
        }
        Self->FNotifyPending = false;
        if (Self->FCommandStateChanged)
            Self->FCommandStateChanged(TWebBrowser::CSC_UPDATECOMMANDS, true);
    });
}

bool TWebEngineBackend::ExecCommand(const QString &ACmdID, bool AShowUI, const QVariant &AValue, int AGeneration)
{
    const QString Name = ACmdID.toLower();
    if (AGeneration != FGeneration)
        throw EOleException(QStringLiteral("The document has been replaced by another document"));
    WaitForLoad();
    // The clipboard commands run through the page's own actions: the page may not touch the
    // clipboard by script. Select-all runs by script, which needs no window focus.
    static const QHash<QString, QWebEnginePage::WebAction> Actions{
        {QStringLiteral("copy"), QWebEnginePage::Copy}, {QStringLiteral("cut"), QWebEnginePage::Cut},
        {QStringLiteral("paste"), QWebEnginePage::Paste}};
    auto Action = Actions.constFind(Name);
    if (Name == QLatin1String("undo") || Name == QLatin1String("redo")) {
        // The agent keeps the document's history: the engine's own knows nothing of the
        // formatting the agent does by itself.
        const bool Done = Call(QStringLiteral("execCommand"), {Name, QString(), false}, AGeneration).toBool();
        RaiseCommandStateChange();
        return Done;
    }
    if (Action != Actions.constEnd()) {
        FPage->triggerAction(*Action);
        // Wait for the renderer to have carried the action out before the caller reads the DOM.
        Call(QStringLiteral("release"), {}, AGeneration);
        RaiseCommandStateChange();
        return true;
    }

    QVariant Value = AValue;
    if (AShowUI && Name == QLatin1String("insertimage")) {
        Value = EngineDialogs::AskPicture(FView);
        if (Value.toString().isEmpty())
            return false;
    } else if (AShowUI && Name == QLatin1String("createlink")) {
        Value = EngineDialogs::AskHyperlink(FView, QStringLiteral("http://"));
        if (Value.toString().isEmpty())
            return false;
    }

    bool HasValue = true;
    QString Text;
    const bool Colour = Name == QLatin1String("forecolor") || Name == QLatin1String("backcolor")
                        || Name == QLatin1String("hilitecolor");
    if (Colour && IsNumber(Value))
        Text = ColourText(Value.toLongLong());
    else if (Value.typeId() == QMetaType::QString)
        Text = Value.toString();
    else if (IsNumber(Value) && Name != QLatin1String("inserthorizontalrule"))
        Text = QString::number(Value.toLongLong());
    else
        HasValue = false; // a Boolean or no value: the command takes none
    if (Name == QLatin1String("backcolor"))
        // The old engine's BackColor colours the text's background, as hiliteColor does here.
        return Call(QStringLiteral("execCommand"), {QStringLiteral("hiliteColor"), Text, HasValue}, AGeneration).toBool();
    return Call(QStringLiteral("execCommand"), {ACmdID, Text, HasValue}, AGeneration).toBool();
}

bool TWebEngineBackend::QueryCommandState(const QString &ACmdID, int AGeneration)
{
    const QStringList &Common = CommonStates();
    const QString Name = ACmdID.toLower();
    if (!Common.contains(Name))
        return Call(QStringLiteral("queryCommandState"), {ACmdID}, AGeneration).toBool();
    if (AGeneration == FGeneration && !FLoading) {
        auto Cached = FStateCache.constFind(Name);
        if (Cached != FStateCache.constEnd())
            return *Cached;
    }
    const QVariantList States = Call(QStringLiteral("queryCommandStates"), {Common}, AGeneration).toList();
    if (States.size() != Common.size())
        throw EOleException(QStringLiteral("The HTML engine gave no command states"));
    for (int Index = 0; Index < Common.size(); ++Index)
        FStateCache.insert(Common.at(Index), States.at(Index).toBool());
    // The answers hold only while nothing can have changed the page: until the event loop runs.
    std::weak_ptr<TWebEngineBackend> Weak = weak_from_this();
    QTimer::singleShot(0, this, [Weak] {
        if (auto Self = Weak.lock())
            Self->FStateCache.clear();
    });
    return FStateCache.value(Name);
}

void TWebEngineBackend::SetCharset(const QString &ACharset, int AGeneration)
{
    const QString Name = ACharset.trimmed();
    if (!QStringEncoder(Name.toLatin1().constData()).isValid())
        throw EOleException(QStringLiteral("The character set \"%1\" is not known").arg(ACharset));
    Call(QStringLiteral("release"), {}, AGeneration);
    FCharsetOverride = Name;
}

QByteArray TWebEngineBackend::SerializeDocument(int AGeneration)
{
    // One page call brings the text and the charset the document is in.
    const QVariantMap Serialized = Call(QStringLiteral("serialize"), {}, AGeneration).toMap();
    QString Charset = FCharsetOverride;
    if (Charset.isEmpty())
        Charset = Serialized.value(QStringLiteral("charset")).toString();
    QString Output = Serialized.value(QStringLiteral("html")).toString();
    if (!FCharsetOverride.isEmpty()) {
        // The document says which charset its bytes are in, so a reload reads them right.
        static const QRegularExpression Meta(
            QStringLiteral("<meta\\b[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_:.\\-]+)"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch Match = Meta.match(Output);
        if (Match.hasMatch())
            Output.replace(Match.capturedStart(1), Match.capturedLength(1), Charset);
        else {
            const int Head = Output.indexOf(QLatin1String("<head>"), 0, Qt::CaseInsensitive);
            if (Head >= 0)
                Output.insert(Head + 6, QStringLiteral("<meta charset=\"%1\">").arg(Charset));
        }
    }
    QStringEncoder Encoder(Charset.toLatin1().constData());
    if (!Encoder.isValid())
        Encoder = QStringEncoder(QStringEncoder::Utf8);
    QByteArray Bytes = Encoder.encode(Output);
    // UTF-16 without a byte-order mark would be read back as a single-byte charset.
    if (Charset.startsWith(QLatin1String("utf-16"), Qt::CaseInsensitive)) {
        const bool Big = Charset.compare(QLatin1String("utf-16be"), Qt::CaseInsensitive) == 0;
        Bytes.prepend(Big ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2));
    }
    return Bytes;
}

void TWebEngineBackend::SaveDocument(QIODevice *AStream, bool AClearDirty, int AGeneration)
{
    if (!AStream)
        return;
    const QByteArray Bytes = SerializeDocument(AGeneration);
    if (AStream->write(Bytes) != Bytes.size())
        throw EWriteError(QStringLiteral("Stream write error: %1").arg(AStream->errorString()));
    if (AClearDirty)
        FDirty = false;
}

QUrl TWebEngineBackend::Publish(const QByteArray &ABytes, const QString &ALocalFile)
{
    // A renderer keeps the memory a large document made it take (and an edit of all of it takes
    // gigabytes) long after the document has gone, and later loads in it run slower. A large
    // document therefore comes and goes with a renderer of its own; small ones share one, as a
    // new renderer costs about a tenth of a second.
    const bool OwnRenderer = ABytes.size() >= OwnRendererSize || FPublishedSize >= OwnRendererSize;
    const QUrl Published = TEngineRuntime::PublishDocument(ABytes, MimeCharsetFor(ABytes), ALocalFile, OwnRenderer);
    if (FPublishedURL.isValid())
        TEngineRuntime::WithdrawDocument(FPublishedURL);
    FPublishedURL = Published;
    FPublishedSize = ABytes.size();
    return Published;
}

void TWebEngineBackend::LoadDocument(QIODevice *AStream)
{
    if (!AStream)
        return;
    QString LocalFile;
    if (auto *File = qobject_cast<QFile *>(AStream))
        LocalFile = QFileInfo(File->fileName()).absoluteFilePath();
    const QUrl Published = Publish(AStream->readAll(), LocalFile);
    // A hidden page lays out a large document several times faster than a shown one.
    FPage->setVisible(false);
    StartLoad(Published);
    WaitForLoad();
    if (FRendererGone)
        throw EOleException(QStringLiteral("The HTML engine's renderer process ended while loading the document"));
    if (FLoadFailed)
        throw EOleException(QStringLiteral("The HTML engine could not load the document"));
}

int TWebEngineBackend::QueryStatusWB(int ACmdID)
{
    if (!FHasDocument)
        return 0;
    switch (ACmdID) {
    case OLECMDID_COPY:
    case OLECMDID_CUT: {
        const bool Selected = Call(QStringLiteral("hasSelection")).toBool();
        return OLECMDF_SUPPORTED | (Selected ? OLECMDF_ENABLED : 0);
    }
    case OLECMDID_PASTE: case OLECMDID_UNDO: case OLECMDID_REDO: case OLECMDID_SELECTALL:
    case OLECMDID_SAVE: case OLECMDID_SAVEAS: case OLECMDID_PRINT: case OLECMDID_PRINTPREVIEW:
    case OLECMDID_PAGESETUP:
        return OLECMDF_SUPPORTED | OLECMDF_ENABLED;
    default:
        return 0;
    }
}

void TWebEngineBackend::ExecWB(int ACmdID, int, QVariant *, QVariant *)
{
    if (!FHasDocument)
        throw EOleException(QStringLiteral("The browser has no document for command %1").arg(ACmdID));
    switch (ACmdID) {
    case OLECMDID_COPY: ExecCommand(QStringLiteral("copy"), false, {}, FGeneration); return;
    case OLECMDID_CUT: ExecCommand(QStringLiteral("cut"), false, {}, FGeneration); return;
    case OLECMDID_PASTE: ExecCommand(QStringLiteral("paste"), false, {}, FGeneration); return;
    case OLECMDID_UNDO: ExecCommand(QStringLiteral("undo"), false, {}, FGeneration); return;
    case OLECMDID_REDO: ExecCommand(QStringLiteral("redo"), false, {}, FGeneration); return;
    case OLECMDID_SELECTALL: ExecCommand(QStringLiteral("selectall"), false, {}, FGeneration); return;
    case OLECMDID_SAVE:
    case OLECMDID_SAVEAS: SaveAsDialog(); return;
    case OLECMDID_PRINT: PrintDocument(false); return;
    case OLECMDID_PRINTPREVIEW: PrintDocument(true); return;
    case OLECMDID_PAGESETUP: PageSetup(); return;
    default:
        throw EOleException(QStringLiteral("The browser command %1 is not supported").arg(ACmdID));
    }
}

void TWebEngineBackend::SaveAsDialog()
{
    QString Suggestion = FPage->title();
    if (Suggestion.isEmpty())
        Suggestion = QStringLiteral("document");
    const QString FileName = EngineDialogs::AskSaveFileName(FView, Suggestion + QStringLiteral(".html"));
    if (FileName.isEmpty())
        return;
    const QByteArray Bytes = SerializeDocument(FGeneration);
    // The old file stays whole until the new one is completely written.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, File.errorString()));
    // The buffered rest is flushed and checked first: commit() does not notice a failing final
    // write and would let a cut-off file replace the old one.
    const bool Written = File.write(Bytes) == Bytes.size() && File.flush() && File.error() == QFileDevice::NoError;
    if (!Written || !File.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, File.errorString()));
    FDirty = false;
}

namespace {
QPrinter &SharedPrinter()
{
    static QPrinter Printer(QPrinter::HighResolution);
    return Printer;
}

void PrintInto(QWebEngineView *AView, QPrinter *APrinter)
{
    QEventLoop Loop;
    bool Finished = false;
    auto Done = QObject::connect(AView, &QWebEngineView::printFinished, &Loop, [&](bool) {
        Finished = true;
        Loop.quit();
    });
    AView->print(APrinter);
    QTimer::singleShot(GCallTimeout, &Loop, &QEventLoop::quit);
    if (!Finished)
        Loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(Done);
    if (!Finished)
        throw EOleException(QStringLiteral("The HTML engine did not finish printing in time"));
}
} // namespace

void TWebEngineBackend::PrintDocument(bool APreview)
{
    QPrinter &Printer = SharedPrinter();
    if (APreview) {
        QPrintPreviewDialog Preview(&Printer, FView);
        Preview.setObjectName(QStringLiteral("printPreviewDialog"));
        QString Failure;
        connect(&Preview, &QPrintPreviewDialog::paintRequested, &Preview, [this, &Failure](QPrinter *APrinter) {
            try {
                PrintInto(FView, APrinter);
            } catch (const Exception &Error) {
                Failure = Error.Message();
            }
        });
        Preview.exec();
        if (!Failure.isEmpty())
            throw EOleException(Failure);
        return;
    }
    QPrintDialog Dialog(&Printer, FView);
    Dialog.setObjectName(QStringLiteral("printDialog"));
    if (Dialog.exec() == QDialog::Accepted)
        PrintInto(FView, &Printer);
}

void TWebEngineBackend::PageSetup()
{
    QPageSetupDialog Dialog(&SharedPrinter(), FView);
    Dialog.setObjectName(QStringLiteral("pageSetupDialog"));
    Dialog.exec();
}

void TWebEngineBackend::ShowFindDialog()
{
    if (!FFindDialog) {
        std::weak_ptr<TWebEngineBackend> Weak = weak_from_this();
        FFindDialog = new TFindDialog(FView, [Weak](const QString &AText, bool ACase, bool ABackward,
                                                    std::function<void(bool)> ADone) {
            RunGuarded([&] {
                auto Self = Weak.lock();
                if (!Self)
                    return;
                // The page's own find selects the match, so a command run next applies to it.
                ADone(Self->Call(QStringLiteral("find"), {AText, ACase, ABackward}).toBool());
            });
        });
    }
    FFindDialog->show();
    FFindDialog->raise();
    FFindDialog->activateWindow();
}

void TWebEngineBackend::CrashRendererForTest()
{
    FAllowNavigation = true;
    FRequestedURL = QUrl(QStringLiteral("chrome://crash"));
    FPage->load(FRequestedURL);
}

qint64 TWebEngineBackend::RendererPid() const
{
    return FPage->renderProcessPid();
}

QVariant TWebEngineBackend::EvaluateForTest(const QString &AScript)
{
    WaitForLoad();
    Call(QStringLiteral("release"));
    return RunScript(AScript, GCallTimeout);
}

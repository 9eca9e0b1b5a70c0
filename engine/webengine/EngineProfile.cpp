// The engine runtime: counted start and stop, the shared profile, its request filter and the
// document scheme through which documents of any size load.
#include "engine/webengine/EngineProfile.h"

#include "engine/EngineErrors.h"
#include "engine/EngineRuntime.h"
#include "engine/WebBrowser.h"
#include "engine/webengine/EngineContextMenu.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QMimeDatabase>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <unistd.h>

namespace {

const char SchemeText[] = "zodoc";
// Documents are served under this host; one that gets a renderer of its own under
// "<host>-<number>", a site the engine has not seen before.
const char DocumentHost[] = "file";

// The scheme must be known before the application object exists, so it is registered when the
// library is loaded.
void RegisterDocumentScheme()
{
    QWebEngineUrlScheme Scheme(SchemeText);
    Scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    Scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(Scheme);
}
Q_CONSTRUCTOR_FUNCTION(RegisterDocumentScheme)

struct TPublishedDocument
{
    QByteArray Bytes;
    QString MimeCharset;
};

int GOleCount = 0;
int GBrowserCount = 0;
int GNextDocument = 1;
QHash<QString, TPublishedDocument> GDocuments; // by URL path

// Lets through only the document's own resources: the document scheme, data: and local files
// below the resource root. Every other request (http, https, ftp, ws, ...) is refused, so a
// document never reaches the network.
class TRequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &AInfo) override
    {
        const QString Scheme = AInfo.requestUrl().scheme().toLower();
        if (Scheme == QLatin1String(SchemeText) || Scheme == QLatin1String("data")
            || Scheme == QLatin1String("about") || Scheme == QLatin1String("qrc") || Scheme == QLatin1String("blob"))
            return;
        // A file named by an absolute file: URL obeys the same root as one named relatively.
        if (Scheme == QLatin1String("file") && TWebBrowser::MayReadLocalFile(AInfo.requestUrl().toLocalFile()))
            return;
        AInfo.block(true);
    }
};

class TDocumentSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *AJob) override
    {
        const QUrl URL = AJob->requestUrl();
        const QString Path = URL.path();
        if (URL.host() == QLatin1String("blank")) {
            Reply(AJob, QByteArrayLiteral("text/html;charset=utf-8"), QByteArray());
            return;
        }
        auto Found = GDocuments.constFind(Path);
        if (Found != GDocuments.constEnd()) {
            QByteArray Mime = "text/html";
            if (!Found->MimeCharset.isEmpty())
                Mime += ";charset=" + Found->MimeCharset.toLatin1();
            Reply(AJob, Mime, Found->Bytes);
            return;
        }
        // A resource that a loaded document names relatively: served from disk, read-only, when
        // it is a regular file below the resource root.
        if (IsDocumentHost(URL.host()) && TWebBrowser::MayReadLocalFile(Path)) {
            const QString Canonical = QFileInfo(Path).canonicalFilePath();
            if (QFileInfo(Canonical).isFile()) {
                QFile File(Canonical);
                if (File.open(QIODevice::ReadOnly)) {
                    const QByteArray Mime =
                        QMimeDatabase().mimeTypeForFile(Canonical).name().toLatin1();
                    Reply(AJob, Mime, File.readAll());
                    return;
                }
            }
        }
        AJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }

    static bool IsDocumentHost(const QString &AHost)
    {
        return AHost == QLatin1String(DocumentHost) || AHost.startsWith(QLatin1String(DocumentHost) + QLatin1Char('-'));
    }

private:
    static void Reply(QWebEngineUrlRequestJob *AJob, const QByteArray &AMime, const QByteArray &ABytes)
    {
        auto *Buffer = new QBuffer(AJob);
        Buffer->setData(ABytes);
        Buffer->open(QIODevice::ReadOnly);
        AJob->reply(AMime, Buffer);
    }
};

QPointer<QWebEngineProfile> GProfile;

void ReleaseProfileWhenIdle()
{
    if (GOleCount == 0 && GBrowserCount == 0 && GProfile) {
        GProfile->deleteLater();
        GProfile = nullptr;
    }
}

} // namespace

void OleInitialize(void *)
{
    ++GOleCount;
}

void OleUninitialize()
{
    if (GOleCount > 0)
        --GOleCount;
    ReleaseProfileWhenIdle();
}

int OleInitializeCount()
{
    return GOleCount;
}

void TEngineProfile::CheckEngineCanStart()
{
    if (GProfile || geteuid() != 0)
        return;
    // The engine's sandbox refuses to run as root, and the engine then ends the process with a
    // line on the console, inside the first editor's constructor. The sandbox is off when the
    // variable is set (to any value, as the engine reads it) or when the engine's flags hold
    // --no-sandbox; on the command line (after --webEngineArgs too) the engine's check does not
    // see it. The library never switches the sandbox off by itself: that is the program's choice.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return;
    const QStringList Flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").simplified().split(QLatin1Char(' '));
    if (Flags.contains(QLatin1String("--no-sandbox")))
        return;
    throw EEngineStartError::SandboxAsRoot();
}

QWebEngineProfile *TEngineProfile::Profile()
{
    if (!GProfile) {
        CheckEngineCanStart();
        // The engine reads the dictionary folder's name when it starts, with the first profile.
        EngineContextMenu::PrepareDictionaryFolder();
        // An off-the-record profile: the editors keep no cookies, cache or history on disk.
        GProfile = new QWebEngineProfile(QCoreApplication::instance());
        GProfile->setUrlRequestInterceptor(new TRequestFilter(GProfile));
        GProfile->installUrlSchemeHandler(SchemeText, new TDocumentSchemeHandler(GProfile));
        QWebEngineSettings *Settings = GProfile->settings();
        // Page scripts never run; the engine layer's own scripts run in an isolated world.
        Settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        Settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        Settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        Settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
        Settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        Settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        Settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        // The agent carries out copy, cut and paste inside its own call (engine/agent/AgentEdit.js);
        // page scripts never run, so only the agent reaches the clipboard.
        Settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
        Settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
        EngineContextMenu::ApplySpellChecking(GProfile, TWebBrowser::SpellCheckLanguage());
    }
    return GProfile;
}

void TEngineProfile::AddBrowser()
{
    ++GBrowserCount;
}

void TEngineProfile::RemoveBrowser()
{
    if (GBrowserCount > 0)
        --GBrowserCount;
    ReleaseProfileWhenIdle();
}

QUrl TEngineProfile::PublishDocument(const QByteArray &ABytes, const QString &AMimeCharset,
                                     const QString &ALocalFile, bool AOwnRenderer)
{
    TPublishedDocument Document{ABytes, AMimeCharset};
    const int Number = GNextDocument++;
    QString Path;
    if (!ALocalFile.isEmpty()) {
        // The document keeps its folder, so relative resources resolve beside it; its own name
        // is made unique because the bytes come from the stream, not from the disk.
        const QFileInfo Info(ALocalFile);
        Path = Info.absolutePath() + QStringLiteral("/.zodoc-%1-").arg(Number) + Info.fileName();
    } else {
        Path = QStringLiteral("/stream/%1/document.html").arg(Number);
    }
    GDocuments.insert(Path, Document);
    QUrl URL;
    URL.setScheme(SchemeText);
    URL.setHost(AOwnRenderer ? QStringLiteral("%1-%2").arg(QLatin1String(DocumentHost)).arg(Number)
                             : QLatin1String(DocumentHost));
    URL.setPath(Path);
    return URL;
}

void TEngineProfile::WithdrawDocument(const QUrl &AURL)
{
    GDocuments.remove(AURL.path());
}

QString TEngineProfile::LocalFileOf(const QUrl &AURL)
{
    if (AURL.scheme() != QLatin1String(SchemeText) || !TDocumentSchemeHandler::IsDocumentHost(AURL.host())
        || AURL.path().startsWith(QLatin1String("/stream/")))
        return QString();
    // The document's unique name (see PublishDocument) stands for the file it came from.
    static const QRegularExpression Unique(QStringLiteral("/\\.zodoc-\\d+-([^/]*)$"));
    return QString(AURL.path()).replace(Unique, QStringLiteral("/\\1"));
}

QUrl TEngineProfile::BlankURL()
{
    return QUrl(QStringLiteral("%1://blank/").arg(SchemeText));
}

QString TEngineProfile::SchemeName()
{
    return QString::fromLatin1(SchemeText);
}

// TWebBrowser: the browser control widget.
#include "engine/WebBrowser.h"

#include "engine/ExceptionGuard.h"
#include "engine/PictureInput.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

TEngineFactory GFactory;
QString GResourceRoot = QStringLiteral("/");
// A new renderer adds a tenth to a few tenths of a second to a load; from a megabyte on, a load
// takes longer than that anyway, and a shared renderer would keep a few hundred megabytes of what
// the earlier documents and their edits made it take (measured with 1 MB documents loaded and
// formatted again and again: some 200 MB above a bare page's engine when shared, less than the
// bare page with a renderer of their own).
qint64 GOwnRendererSize = 1024 * 1024;
QString GSpellCheckLanguage;
QString GUserDictionary;
const char DocumentWindowClass[] = "Internet Explorer_Server";

// The browser's automation object, reached by name.
class TBrowserAutomation : public IDispatch
{
public:
    explicit TBrowserAutomation(std::weak_ptr<TEngineBackend> ABackend) : FBackend(std::move(ABackend)) {}

    QVariant GetProperty(const QString &AName) override
    {
        auto Backend = Alive();
        if (AName.compare(QLatin1String("document"), Qt::CaseInsensitive) == 0) {
            IDispatchPtr Document = QueryInterface<IDispatch>(Backend->Document());
            return Document ? QVariant::fromValue(Document) : QVariant();
        }
        if (AName.compare(QLatin1String("ReadyState"), Qt::CaseInsensitive) == 0)
            return Backend->ReadyState();
        throw EOleException(QStringLiteral("Method '%1' not supported by automation object").arg(AName));
    }

    QVariant Invoke(const QString &AName, const QVariantList &AArgs) override
    {
        auto Backend = Alive();
        if (AName.compare(QLatin1String("Navigate"), Qt::CaseInsensitive) == 0 && !AArgs.isEmpty()) {
            Backend->Navigate(AArgs.first().toString());
            return QVariant();
        }
        throw EOleException(QStringLiteral("Method '%1' not supported by automation object").arg(AName));
    }

private:
    std::shared_ptr<TEngineBackend> Alive()
    {
        auto Backend = FBackend.lock();
        if (!Backend)
            throw EOleException(QStringLiteral("The browser control no longer exists"));
        return Backend;
    }
    std::weak_ptr<TEngineBackend> FBackend;
};

} // namespace

TWebBrowser::TWebBrowser(QWidget *AOwner)
    : QWidget(AOwner)
{
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    FBackend = GFactory ? GFactory(this) : CreateWebEngineBackend(this);
    // The engine's signals are the control's; OnCommandStateChange's failures end in the
    // application's display, never in Qt's event delivery.
    TEngineBackend *Backend = FBackend.get();
    connect(Backend, &TEngineBackend::CommandStateChanged, this, [this](int ACommand, bool AEnable) {
        RunGuarded([&] {
            if (OnCommandStateChange)
                OnCommandStateChange(this, ACommand, AEnable);
            emit commandStateChanged();
        });
    });
    connect(Backend, &TEngineBackend::LoadFinished, this, &TWebBrowser::loadFinished);
    connect(Backend, &TEngineBackend::ModificationChanged, this, &TWebBrowser::modificationChanged);
    connect(Backend, &TEngineBackend::ContentsChanged, this, &TWebBrowser::contentsChanged);
    connect(Backend, &TEngineBackend::SelectionChanged, this, &TWebBrowser::selectionChanged);
    connect(Backend, &TEngineBackend::UndoAvailabilityChanged, this, &TWebBrowser::undoAvailable);
    connect(Backend, &TEngineBackend::RedoAvailabilityChanged, this, &TWebBrowser::redoAvailable);
    connect(Backend, &TEngineBackend::LoadProgress, this, [this](int AProgress) { RunGuarded([&] { emit loadProgress(AProgress); }); });
    if (QWidget *Window = FBackend->DocumentWindow()) {
        Window->setProperty("zoWindowClass", QString::fromLatin1(DocumentWindowClass));
        Layout->addWidget(Window);
        setFocusProxy(Window);
    }
    InstallFormatHandlers();
    AttachPictures();
}

TWebBrowser::~TWebBrowser()
{
    // The picture input goes before the engine's widgets it watches (as a child it would go after
    // the view, made before it), and takes its filters off those still alive. An earlier version
    // ended programs at their close when deleted here; the cause was not found, and no test
    // program ends so since the engine's news became the backend's signals.
    delete FPictureInput;
    // The engine may outlive the control (a document object holds it).
    if (FBackend) {
        FBackend->disconnect(this);
        FBackend->SetSaveHooks({});
    }
}

void TWebBrowser::SetModifiedGuarded(bool AModified)
{
    RunGuarded([&] { SetModified(AModified); });
}

int TWebBrowser::SelectionStart() const
{
    int Start = -1, Length = 0;
    FBackend->SelectionOffsets(Start, Length);
    return Start;
}

int TWebBrowser::SelectionLength() const
{
    int Start = -1, Length = 0;
    FBackend->SelectionOffsets(Start, Length);
    return Length;
}

void TWebBrowser::PasteAsPlainText()
{
    const QString Text = QGuiApplication::clipboard()->text();
    if (!Text.isEmpty())
        FBackend->InsertPlainText(Text);
}

QString TWebBrowser::SpellCheckLanguage()
{
    if (GSpellCheckLanguage.isEmpty()) {
        const QString System = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
        return System.contains(QLatin1Char('-')) ? System : QStringLiteral("en-US");
    }
    return GSpellCheckLanguage;
}

void TWebBrowser::SetSpellCheckLanguage(const QString &ALanguage)
{
    GSpellCheckLanguage = ALanguage;
    RunGuarded([&] { FBackend->ApplySpellCheckLanguage(SpellCheckLanguage()); });
}

QString TWebBrowser::UserDictionary()
{
    if (GUserDictionary.isEmpty())
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(QStringLiteral("user-words.txt"));
    return GUserDictionary;
}

void TWebBrowser::SetUserDictionary(const QString &AFile)
{
    GUserDictionary = AFile.isEmpty() ? QString() : QFileInfo(AFile).absoluteFilePath();
}

void TWebBrowser::Navigate(const QString &AURL)
{
    FBackend->Navigate(AURL);
}

IInterfacePtr TWebBrowser::Document()
{
    return FBackend->Document();
}

int TWebBrowser::ReadyState()
{
    return FBackend->ReadyState();
}

int TWebBrowser::QueryStatusWB(int ACmdID)
{
    return FBackend->QueryStatusWB(ACmdID);
}

void TWebBrowser::ExecWB(int ACmdID, int ACmdExecOpt, QVariant *AIn, QVariant *AOut)
{
    FBackend->ExecWB(ACmdID, ACmdExecOpt, AIn, AOut);
}

IDispatchPtr TWebBrowser::OleObject()
{
    return std::make_shared<TBrowserAutomation>(FBackend);
}

QWidget *TWebBrowser::DocumentWindow() const
{
    return FBackend->DocumentWindow();
}

void TWebBrowser::SetLocalResourceRoot(const QString &AFolder)
{
    // The canonical form: a link on the way cannot lead a path out of the root.
    const QString Canonical = QFileInfo(AFolder).canonicalFilePath();
    if (Canonical.isEmpty() || !QFileInfo(Canonical).isDir())
        throw EOleException(QStringLiteral("The folder \"%1\" does not exist").arg(AFolder));
    GResourceRoot = Canonical;
}

QString TWebBrowser::LocalResourceRoot()
{
    return GResourceRoot;
}

bool TWebBrowser::MayReadLocalFile(const QString &APath)
{
    const QString Canonical = QFileInfo(APath).canonicalFilePath();
    if (Canonical.isEmpty())
        return false;
    return GResourceRoot == QLatin1String("/") || Canonical == GResourceRoot
           || Canonical.startsWith(GResourceRoot + QLatin1Char('/'));
}

qint64 TWebBrowser::OwnRendererSize()
{
    return GOwnRendererSize;
}

void TWebBrowser::SetOwnRendererSize(qint64 ASize)
{
    GOwnRendererSize = qMax<qint64>(0, ASize);
}

void TWebBrowser::SetEngineFactory(TEngineFactory AFactory)
{
    GFactory = std::move(AFactory);
}

QString TWebBrowser::WindowClassName(QWidget *AWindow)
{
    if (!AWindow)
        return QString();
    // The engine creates the widgets that receive input inside its view on its own; they are
    // all part of the document window.
    for (QWidget *Widget = AWindow; Widget; Widget = Widget->parentWidget()) {
        const QVariant Class = Widget->property("zoWindowClass");
        if (Class.isValid())
            return Class.toString();
        if (Widget->isWindow())
            break;
    }
    return QString::fromLatin1(AWindow->metaObject()->className());
}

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
    FBackend->FCommandStateChanged = [this](int ACommand, bool AEnable) {
        // The handler's failures end in the application's display, never in Qt's event delivery.
        RunGuarded([&] {
            if (OnCommandStateChange)
                OnCommandStateChange(this, ACommand, AEnable);
            emit commandStateChanged();
        });
    };
    FBackend->FDocumentEvent = [this](TDocumentEvent AEvent, bool AValue) {
        RunGuarded([&] {
            switch (AEvent) {
            case TDocumentEvent::LoadFinished: emit loadFinished(AValue); break;
            case TDocumentEvent::ModificationChanged: emit modificationChanged(AValue); break;
            case TDocumentEvent::ContentsChanged: emit contentsChanged(); break;
            case TDocumentEvent::SelectionChanged: emit selectionChanged(); break;
            case TDocumentEvent::UndoAvailable: emit undoAvailable(AValue); break;
            case TDocumentEvent::RedoAvailable: emit redoAvailable(AValue); break;
            }
        });
    };
    FBackend->FLoadProgress = [this](int AProgress) { RunGuarded([&] { emit loadProgress(AProgress); }); };
    if (QWidget *Window = FBackend->DocumentWindow()) {
        Window->setProperty("zoWindowClass", QString::fromLatin1(DocumentWindowClass));
        Layout->addWidget(Window);
        setFocusProxy(Window);
    }
    AttachPictures();
}

TWebBrowser::~TWebBrowser()
{
    // The picture input stops watching the widgets that go with this one (it goes with them).
    if (FPictureInput)
        FPictureInput->Detach();
    if (FBackend) {
        FBackend->FCommandStateChanged = nullptr;
        FBackend->FDocumentEvent = nullptr;
        FBackend->FLoadProgress = nullptr;
        FBackend->FSavingMarkup = nullptr;
        FBackend->FSaveEnded = nullptr;
    }
}

void TWebBrowser::CancelLoad()
{
    FBackend->CancelLoad();
}

void TWebBrowser::KeepDocumentForCancel(bool AMarkup)
{
    FBackend->KeepForCancel(AMarkup);
}

bool TWebBrowser::LoadCancelPending() const
{
    return FBackend->CancelPending();
}

void TWebBrowser::ReturnToDocumentKeptForCancel()
{
    FBackend->ReturnToKept();
}

void TWebBrowser::EndCancellableLoad()
{
    FBackend->EndCancellable();
}

bool TWebBrowser::IsModified() const
{
    return FBackend->Modified();
}

void TWebBrowser::SetModified(bool AModified)
{
    FBackend->SetModified(AModified);
}

bool TWebBrowser::IsUndoAvailable() const
{
    return FBackend->UndoAvailable();
}

bool TWebBrowser::IsRedoAvailable() const
{
    return FBackend->RedoAvailable();
}

void TWebBrowser::EndWrittenLoad(bool AOk)
{
    FBackend->EndWrittenLoad(AOk);
}

void TWebBrowser::SetModifiedGuarded(bool AModified)
{
    RunGuarded([&] { SetModified(AModified); });
}

bool TWebBrowser::FindText(const QString &AText, TFindFlags AFlags)
{
    return FBackend->FindText(AText, AFlags);
}

void TWebBrowser::SelectText(int AStart, int ALength)
{
    FBackend->SelectText(AStart, ALength);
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

QString TWebBrowser::SelectedText() const
{
    return FBackend->SelectedText();
}

QString TWebBrowser::SelectedHTML() const
{
    return FBackend->SelectedHTML();
}

bool TWebBrowser::ReplaceText(const QString &AText, const QString &AReplacement, TFindFlags AFlags)
{
    return FBackend->ReplaceText(AText, AReplacement, AFlags);
}

bool TWebBrowser::EditTable(TTableEdit AEdit)
{
    return FBackend->EditTable(AEdit);
}

bool TWebBrowser::SelectedPicture(TPictureProperties &AProperties) const
{
    return FBackend->SelectedPicture(AProperties);
}

bool TWebBrowser::SetPictureProperties(const TPictureProperties &AProperties)
{
    return FBackend->SetPictureProperties(AProperties);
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

QString TWebBrowser::DocumentSource() const
{
    return FBackend->DocumentSource();
}

void TWebBrowser::SetDocumentSource(const QString &ASource)
{
    FBackend->SetDocumentSource(ASource);
}

int TWebBrowser::ReplaceAll(const QString &AText, const QString &AReplacement, TFindFlags AFlags)
{
    return FBackend->ReplaceAll(AText, AReplacement, AFlags);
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

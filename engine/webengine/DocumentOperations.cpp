// The operations on the document that are more than one page call.
#include "engine/webengine/DocumentOperations.h"

#include "engine/DocumentLinks.h"
#include "engine/EngineCommands.h"
#include "engine/EngineErrors.h"
#include "engine/EventWait.h"
#include "engine/ExceptionGuard.h"
#include "engine/FileRead.h"
#include "engine/FileSave.h"
#include "engine/webengine/EngineDialogs.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// How long a load waits for the page to take the focus its view has, in milliseconds.
constexpr int PageFocusTimeout = 2000;

// The engine takes integer colours as 0x00BBGGRR, the page as #rrggbb.
QString ColourText(qint64 AColour)
{
    const int Red = AColour & 0xFF, Green = (AColour >> 8) & 0xFF, Blue = (AColour >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3").arg(Red, 2, 16, QLatin1Char('0')).arg(Green, 2, 16, QLatin1Char('0'))
        .arg(Blue, 2, 16, QLatin1Char('0'));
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

// The command's value as the page takes it, by the command's kind of value; false when the
// command takes none (a Boolean or no value).
bool ValueText(TEngineValue AKind, const QVariant &AValue, QString &AText)
{
    if (AKind == TEngineValue::Colour && IsNumber(AValue))
        AText = ColourText(AValue.toLongLong());
    else if (AValue.typeId() == QMetaType::QString)
        AText = AValue.toString();
    else if (IsNumber(AValue) && AKind != TEngineValue::Text)
        AText = QString::number(AValue.toLongLong());
    else
        return false;
    return true;
}

// Makes the document's own declaration name ACharset, so a reload reads its bytes right.
void DeclareCharset(QString &AHtml, const QString &ACharset)
{
    static const QRegularExpression Meta(QStringLiteral("<meta\\b[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_:.\\-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch Match = Meta.match(AHtml);
    if (Match.hasMatch()) {
        AHtml.replace(Match.capturedStart(1), Match.capturedLength(1), ACharset);
        return;
    }
    const int Head = AHtml.indexOf(QLatin1String("<head>"), 0, Qt::CaseInsensitive);
    if (Head >= 0)
        AHtml.insert(Head + 6, QStringLiteral("<meta charset=\"%1\">").arg(ACharset));
}

} // namespace

TDocumentOperations::TDocumentOperations(QWidget *AHost)
    : FTransport(AHost)
{
    QObject::connect(&FTransport, &TPageTransport::LoadStarted, &FTransport, [this] { FCharsetOverride.clear(); });
}

TDocumentOperations::~TDocumentOperations()
{
    if (FFindDialog)
        FFindDialog->deleteLater();
}

bool TDocumentOperations::ExecCommand(const QString &ACmdID, bool AShowUI, const QVariant &AValue, int AGeneration)
{
    if (AGeneration != FTransport.Generation())
        throw EOleException::DocumentReplaced();
    FTransport.WaitForLoad();
    // A name the table does not know goes to the page as it came, as a plain command.
    const auto Known = EngineCommands::Find(ACmdID);
    const TEngineCommandInfo Unknown{{}, nullptr, nullptr, nullptr, TEngineRoute::Page, TEngineValue::Plain,
                                     TEngineDialog::None, false, false};
    const TEngineCommandInfo &Command = Known ? EngineCommands::Info(*Known) : Unknown;
    // The old engine's BackColor colours the text's background, as hiliteColor does here.
    const QString PageName = Known ? QString::fromLatin1(Command.PageName) : ACmdID;
    switch (Command.Route) {
    case TEngineRoute::History: {
        // The agent keeps the document's history: the engine's own knows nothing of the
        // formatting the agent does by itself.
        const bool Done = FTransport.Call(TAgentOp::ExecCommand, {PageName, QString(), false}, AGeneration).toBool();
        FTransport.ReportChangeNow();
        return Done;
    }
    case TEngineRoute::Clipboard:
        ClipboardCommand(PageName, AGeneration);
        return true;
    case TEngineRoute::Page:
        break;
    }

    QVariant Value = AValue;
    if (AShowUI && Command.Dialog == TEngineDialog::Picture) {
        Value = EngineDialogs::AskPicture(FTransport.View());
        if (Value.toString().isEmpty())
            return false;
    } else if (AShowUI && Command.Dialog == TEngineDialog::Hyperlink) {
        Value = EngineDialogs::AskHyperlink(FTransport.View(), QStringLiteral("http://"));
        if (Value.toString().isEmpty())
            return false;
    }
    QString Text;
    const bool HasValue = ValueText(Command.Value, Value, Text);
    const bool Done = FTransport.Call(TAgentOp::ExecCommand, {PageName, Text, HasValue}, AGeneration).toBool();
    FTransport.ReportChangeNow();
    return Done;
}

void TDocumentOperations::ClipboardCommand(const QString &AName, int AGeneration)
{
    // The agent runs the command itself, so the document has changed when its answer comes. What
    // the engine copies reaches the clipboard by a way of its own, which the answer may overtake:
    // the clipboard's own report ends the wait.
    QClipboard *Clipboard = QGuiApplication::clipboard();
    bool Written = false;
    const QMetaObject::Connection Watch =
        QObject::connect(Clipboard, &QClipboard::dataChanged, Clipboard, [&Written] { Written = true; });
    const auto Disconnect = qScopeGuard([&Watch] { QObject::disconnect(Watch); });
    const bool Copied = FTransport.Call(TAgentOp::ClipboardCommand, {AName}, AGeneration).toBool();
    if (AName != EngineCommands::PageName(TEngineCommand::Paste) && Copied && !Written) {
        const bool Arrived = TEventWait(TInputPolicy::HoldUserInput)
                                 .WakeOn(Clipboard, &QClipboard::dataChanged)
                                 .Until([&Written] { return Written; }, TPageTransport::CallTimeout());
        if (!Arrived)
            throw EOleException::NotInTime(QStringLiteral("put the selection on the clipboard"));
    }
    FTransport.ReportChangeNow();
}

bool TDocumentOperations::QueryCommandState(const QString &ACmdID, int AGeneration)
{
    const auto Known = EngineCommands::Find(ACmdID);
    if (Known && EngineCommands::HasState(*Known))
        return FTransport.CommandState(*Known, AGeneration);
    return FTransport.Call(TAgentOp::QueryCommandState, {ACmdID}, AGeneration).toBool();
}

void TDocumentOperations::SetCharset(const QString &ACharset, int AGeneration)
{
    const QString Name = ACharset.trimmed();
    if (!QStringEncoder(Name.toLatin1().constData()).isValid())
        throw EOleException(QStringLiteral("The character set \"%1\" is not known").arg(ACharset));
    FTransport.Call(TAgentOp::Release, {}, AGeneration);
    FCharsetOverride = Name;
}

QByteArray TDocumentOperations::Serialize(int AGeneration, const QString &ADocumentFile)
{
    // One page call brings the text and the charset the document is in.
    const QVariantMap Serialized = FTransport.Call(TAgentOp::Serialize, {}, AGeneration).toMap();
    QString Charset = FCharsetOverride;
    if (Charset.isEmpty())
        Charset = Serialized.value(QStringLiteral("charset")).toString();
    QString Output = Serialized.value(QStringLiteral("html")).toString();
    if (!FCharsetOverride.isEmpty())
        DeclareCharset(Output, Charset);
    if (!ADocumentFile.isEmpty()) {
        if (FSaveHooks.Markup)
            Output = FSaveHooks.Markup(Output, ADocumentFile);
        Output = DocumentLinks::PicturesRelativeTo(Output, QFileInfo(ADocumentFile).absolutePath());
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

void TDocumentOperations::Save(QIODevice *AStream, bool AClearDirty, int AGeneration)
{
    if (!AStream)
        return;
    // Into a file, pictures beside it or below it are named relatively.
    const QString File = FileSave::FileNameOf(AStream);
    FileSave::WriteWhole(AStream, Serialize(AGeneration, File));
    if (AClearDirty)
        FTransport.ClearDirty();
}

void TDocumentOperations::Load(QIODevice *AStream)
{
    if (!AStream)
        return;
    QString LocalFile;
    if (auto *File = qobject_cast<QFile *>(AStream))
        LocalFile = QFileInfo(File->fileName()).absoluteFilePath();
    else if (auto *Loaded = qobject_cast<TLoadedFile *>(AStream))
        LocalFile = QFileInfo(Loaded->FileName()).absoluteFilePath();
    // A file whose read fails must not pass for an empty document.
    auto *File = qobject_cast<QFileDevice *>(AStream);
    const bool Clean = File && File->error() == QFileDevice::NoError;
    const QByteArray Bytes = AStream->readAll();
    if (Clean && File->error() != QFileDevice::NoError)
        throw EReadError::FromFile(LocalFile.isEmpty() ? File->fileName() : LocalFile, File->errorString());
    const QUrl Published = FTransport.Publish(Bytes, LocalFile);
    // A hidden page lays out a large document several times faster than a shown one.
    FTransport.Page()->setVisible(false);
    FTransport.Load(Published);
    try {
        FTransport.WaitForLoad();
    } catch (const EAbort &) {
        throw EAbort::LoadCancelled(LocalFile);
    }
    FTransport.CheckLoaded();
    // The focus that the load's end hands to the page reaches the renderer on another channel
    // than calls do, and a selection made before it arrives is moved: when the view has the
    // focus, the load waits (briefly) until the page has it too.
    if (FTransport.View()->hasFocus() && FTransport.Page()->isVisible()) {
        QElapsedTimer Clock;
        Clock.start();
        while (!FTransport.Call(TAgentOp::TakeFocus).toBool() && Clock.elapsed() < PageFocusTimeout)
            TEventWait(TInputPolicy::HoldUserInput).Until([] { return false; }, 10);
    }
    // The load's end and the cleared modified flag are told before the caller goes on.
    FTransport.ReportChangeNow();
}

void TDocumentOperations::ShowFindDialog()
{
    if (!FFindDialog) {
        std::weak_ptr<TDocumentOperations> Weak = weak_from_this();
        FFindDialog = new TFindDialog(FTransport.View(), [Weak](const QString &AText, bool ACase, bool ABackward,
                                                                std::function<void(bool)> ADone) {
            RunGuarded([&] {
                auto Self = Weak.lock();
                if (!Self)
                    return;
                // The page's own find selects the match, so a command run next applies to it.
                ADone(Self->FTransport.Call(TAgentOp::Find, {AText, ACase, ABackward}).toBool());
            });
        });
    }
    FFindDialog->show();
    FFindDialog->raise();
    FFindDialog->activateWindow();
}

// THtmlEdit: the self-contained WYSIWYG document editor component.
#include "htmledit/HtmlEdit.h"

#include "engine/EngineErrors.h"
#include "engine/EngineRuntime.h"
#include "engine/EventWait.h"
#include "engine/ExceptionGuard.h"
#include "engine/DocumentLinks.h"
#include "engine/FileSave.h"
#include "engine/MarkupDepth.h"
#include "htmledit/Utf16Text.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

namespace {

// A document is written into the page in pieces of this many UTF-16 units (2 MB).
constexpr qsizetype WritePiece = 1024 * 1024;

// The bytes AText takes in UTF-8, the size by which the engine decides on a renderer of its own.
qint64 Utf8Size(QStringView AText)
{
    qint64 Size = 0;
    for (const QChar Char : AText) {
        const char16_t Unit = Char.unicode();
        // Each half of a surrogate pair counts two of the pair's four bytes.
        Size += Unit < 0x80 ? 1 : Unit < 0x800 || Char.isSurrogate() ? 2 : 3;
    }
    return Size;
}

// The unit starts the engine runtime with the application and stops it when the application
// ends; errors from stopping are ignored.
void FinalizeUnit()
{
    try {
        OleUninitialize();
    } catch (...) {
    }
}
void InitializeUnit()
{
    OleInitialize(nullptr);
    qAddPostRoutine(FinalizeUnit);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InitializeUnit)

int THtmlEdit::DocumentTimeout = 60000;

THtmlEdit::THtmlEdit(QWidget *AOwner)
    : TWebBrowser(AOwner)
{
    CreateTools();
    Navigate(QStringLiteral("about:blank"));
    WaitForBlankDocument();
    FHTMLDocument = Supports<IHTMLDocument2>(Document());
    FEdit = std::make_unique<TEditCommander>(FHTMLDocument);
    // The folder is kept whole, however long the path.
    SetImageFolder(QDir::tempPath() + QLatin1Char('/'));
    SetReadOnly(false);
    SetCharSet(QStringLiteral("gb2312"));
}

THtmlEdit::~THtmlEdit()
{
    FEdit.reset();
}

void THtmlEdit::WaitForBlankDocument()
{
    // The engine delivers its first document asynchronously. User input stays queued meanwhile;
    // the condition is polled, as no signal reports it.
    const bool Ready = TEventWait(TInputPolicy::HoldUserInput)
                           .PollEvery(10)
                           .Until([this] { return Document() && ReadyState() == READYSTATE_COMPLETE; }, DocumentTimeout);
    if (!Ready)
        throw EOleException(QStringLiteral("The browser's blank document did not arrive within %1 seconds")
                                .arg(DocumentTimeout / 1000.0));
}

IDispatchPtr THtmlEdit::CurrentDocument()
{
    const QVariant Document = OleObject()->GetProperty(QStringLiteral("document"));
    auto Result = Document.value<IDispatchPtr>();
    if (!Result)
        throw EOleException(QStringLiteral("The browser has no document"));
    return Result;
}

QString THtmlEdit::NewDocumentTemplate()
{
    static const char *const Lines[] = {
        "<HTML>",
        "<HEAD>",
        "<META NAME=\"GENERATOR\" CONTENT=\"QUILLMARK\">",
        "<TITLE>NewDocument</TITLE>",
        "</HEAD>",
        "<BODY>",
        "</BODY>",
        "</HTML>",
    };
    QString Text;
    for (const char *Line : Lines)
        Text += QLatin1String(Line) + QLatin1String("\r\n");
    return Text;
}

void THtmlEdit::New()
{
    CurrentDocument()->Invoke(QStringLiteral("close"), {});
    CurrentDocument()->Invoke(QStringLiteral("clear"), {});
    CurrentDocument()->Invoke(QStringLiteral("write"), {NewDocumentTemplate()});
}

void THtmlEdit::Clear()
{
    New();
}

void THtmlEdit::Write(const QString &AHTML)
{
    New();
    CurrentDocument()->Invoke(QStringLiteral("write"), {AHTML});
}

void THtmlEdit::Append(const QString &AMessage)
{
    CurrentDocument()->Invoke(QStringLiteral("write"), {AMessage});
}

void THtmlEdit::Insert(const QString &AMessage)
{
    ReplaceSelection(FHTMLDocument, AMessage);
}

void THtmlEdit::LoadFromFile(const QString &AFileName)
{
    if (!QFileInfo::exists(AFileName))
        return;
    // Read whole before the document is touched: a folder, a pipe, a device, a file over the
    // limit or a failing read raise their error and the document stays.
    FileRead::LoadWhole(
        AFileName, QFileInfo(AFileName).absoluteFilePath(), FMaxLoadSize, [this](int AProgress) { emit loadProgress(AProgress); },
        [this](QIODevice *AContent) { LoadFromStream(AContent); });
}

void THtmlEdit::Open(const QString &AFileName)
{
    LoadFromFile(AFileName);
}

void THtmlEdit::LoadFromStream(QIODevice *AHtmlStrem)
{
    // Everything from the current position on; a device without a size gives what it has.
    const qint64 Count = AHtmlStrem->isSequential() ? AHtmlStrem->bytesAvailable()
                                                    : AHtmlStrem->size() - AHtmlStrem->pos();
    if (Count > FMaxLoadSize)
        throw EReadError::FromStream(FileRead::TooLargeReason(Count, FMaxLoadSize));
    QByteArray Bytes;
    if (Count > 0) {
        Bytes = AHtmlStrem->read(Count);
        // A stream that delivers less than it promised is reported, and the document stays.
        if (Bytes.size() != Count) {
            const QString Reason = QStringLiteral("%1 of %2 bytes could be read").arg(Bytes.size()).arg(Count);
            if (const auto *File = qobject_cast<QFileDevice *>(AHtmlStrem))
                throw EReadError::FromFile(QFileInfo(File->fileName()).absoluteFilePath(),
                                           Reason + QStringLiteral(": ") + File->errorString());
            throw EReadError::FromStream(Reason);
        }
    }
    const QString Text = Utf16Text::Decode(Bytes);
    // Refused before the document changes: the engine needs a minute or more for one nested far
    // too deep.
    const auto *Loaded = qobject_cast<TLoadedFile *>(AHtmlStrem);
    const QString Name = Loaded ? QFileInfo(Loaded->FileName()).absoluteFilePath() : QString();
    MarkupDepth::Check(Text, Name);
    // The text goes in in pieces, each a call: the engine parses a piece as it comes, a large
    // document's load tells its progress, and the Escape key (or CancelLoad) stops it between
    // two pieces, when the document before it comes back.
    DocumentControl().KeepForCancel(true);
    const auto End = qScopeGuard([this] { DocumentControl().EndCancellable(); });
    // From here on the document is touched: the load's end is told either way.
    try {
        PrepareForWrite(Utf8Size(Text), Name);
        CurrentDocument()->Invoke(QStringLiteral("close"), {});
        CurrentDocument()->Invoke(QStringLiteral("clear"), {});
        const bool Large = Text.size() > WritePiece;
        qsizetype At = 0;
        do {
            qsizetype Count = qMin<qsizetype>(WritePiece, Text.size() - At);
            // A piece never ends inside a character made of two UTF-16 units.
            if (At + Count < Text.size() && Count > 1 && Text.at(At + Count - 1).isHighSurrogate())
                --Count;
            CurrentDocument()->Invoke(QStringLiteral("write"), {Text.mid(At, Count)});
            At += Count;
            if (Large && At < Text.size())
                emit loadProgress(int(50 + At * 50 / Text.size()));
            if (DocumentControl().CancelPending()) {
                DocumentControl().ReturnToKept();
                throw EAbort::LoadCancelled(Name);
            }
        } while (At < Text.size());
        if (Large)
            emit loadProgress(100);
    } catch (...) {
        DocumentControl().EndWrittenLoad(false);
        throw;
    }
    DocumentControl().EndWrittenLoad(true);
}

void THtmlEdit::PrepareForWrite(qint64 ASize, const QString &AName)
{
    // A large document, and the one after it, is written into an empty page of a renderer of its
    // own: the renderer that held the documents before ends, and the memory it kept with it. The
    // document object (the commander's too) follows the new page; what the document held of this
    // component's settings is given to it again. A cancel brings back the document before the
    // load, design mode included, in a new page as well.
    bool Renewed = false;
    try {
        Renewed = Supports<IWrittenDocument>(FHTMLDocument)->PrepareWrite(ASize);
    } catch (const EAbort &) {
        SetCharSet(FCharSet);
        throw EAbort::LoadCancelled(AName);
    }
    if (Renewed) {
        SetReadOnly(FReadOnly);
        SetCharSet(FCharSet);
    }
}

void THtmlEdit::SaveToFile(const QString &FileName)
{
    // A failed save leaves the old file as it was, and the document as modified as it was.
    const bool WasModified = IsModified();
    try {
        FileSave::Atomically(FileName, QFileInfo(FileName).absoluteFilePath(), [this](QIODevice *AFile) { SaveToStream(AFile); });
    } catch (...) {
        // The pictures this save wrote beside the file go with it.
        PictureSaveEnded(false);
        if (WasModified)
            SetModified(true);
        throw;
    }
    PictureSaveEnded(true);
}

void THtmlEdit::SaveToStream(QIODevice *Stream)
{
    // Into a file, pictures beside it or below it (ImageFolder's copies, when it is there) are
    // named relatively.
    QString Html = GetHTML();
    const QString File = FileSave::FileNameOf(Stream);
    if (!File.isEmpty())
        Html = DocumentLinks::PicturesRelativeTo(MarkupForSave(Html, File), QFileInfo(File).absolutePath());
    FileSave::WriteWhole(Stream, Utf16Text::Encode(Html));
    SetModified(false);
}

QString THtmlEdit::GetHTML() const
{
    // A document without a body has no body HTML.
    const IHTMLElementPtr Body = FHTMLDocument->body();
    return Body ? Body->outerHTML() : QString();
}

void THtmlEdit::SetHTML(const QString &AValue)
{
    FHTMLDocument->write(QVariantList{AValue});
}

QString THtmlEdit::GetText() const
{
    const IHTMLElementPtr Body = FHTMLDocument->body();
    return Body ? Body->outerText() : QString();
}

void THtmlEdit::SetImageFolder(const QString &AValue)
{
    FImageFolder = AValue;
    FEdit->SetImageFolder(AValue);
}

void THtmlEdit::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
    FHTMLDocument->setDesignMode(AValue ? QStringLiteral("Off") : QStringLiteral("On"));
}

void THtmlEdit::SetCharSet(const QString &AValue)
{
    FCharSet = AValue;
    FHTMLDocument->setCharset(AValue);
}

void THtmlEdit::SetCharSetGuarded(const QString &AValue)
{
    RunGuarded([&] { SetCharSet(AValue); });
}

QString THtmlEdit::GetHTMLGuarded()
{
    return GuardedValue([this] { return GetHTML(); });
}

void THtmlEdit::SetHTMLGuarded(const QString &AValue)
{
    RunGuarded([&] { SetHTML(AValue); });
}

QString THtmlEdit::GetTextGuarded()
{
    return GuardedValue([this] { return GetText(); });
}

void THtmlEdit::ExecuteBrowserCommand(int ACommand)
{
    ExecWB(ACommand, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
}

void THtmlEdit::Copy() { ExecuteBrowserCommand(OLECMDID_COPY); }
void THtmlEdit::Cut() { ExecuteBrowserCommand(OLECMDID_CUT); }
void THtmlEdit::Paste() { PasteClipboard(); }
void THtmlEdit::Undo() { ExecuteBrowserCommand(OLECMDID_UNDO); }
void THtmlEdit::Redo() { ExecuteBrowserCommand(OLECMDID_REDO); }
void THtmlEdit::SelectAll() { ExecuteBrowserCommand(OLECMDID_SELECTALL); }
void THtmlEdit::Save() { ExecuteBrowserCommand(OLECMDID_SAVE); }
void THtmlEdit::SaveAs() { ExecuteBrowserCommand(OLECMDID_SAVEAS); }
void THtmlEdit::PrintPageSetup() { ExecuteBrowserCommand(OLECMDID_PAGESETUP); }
void THtmlEdit::PrintPreview() { ExecuteBrowserCommand(OLECMDID_PRINTPREVIEW); }

void THtmlEdit::Print(bool APreview)
{
    ExecuteBrowserCommand(APreview ? OLECMDID_PRINTPREVIEW : OLECMDID_PRINT);
}

void THtmlEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
    FHTMLDocument->parentWindow()->focus();
}

bool THtmlEdit::CanFocus() const
{
    const QWidget *Form = window();
    if (Form == this)
        return false;
    // Only controls disabled on their own count; the form's own state is not looked at.
    for (const QWidget *Control = this; Control && Control != Form; Control = Control->parentWidget())
        if (Control->testAttribute(Qt::WA_ForceDisabled))
            return false;
    return true;
}

void THtmlEdit::OnMessage(tagMSG &Msg, bool &Handled)
{
    if (Msg.message != WM_RBUTTONDOWN)
        return;
    const QPoint Position = QCursor::pos();
    if (WindowClassName(QApplication::widgetAt(Position)) != QLatin1String("Internet Explorer_Server"))
        return;
    if (FPopupMenu)
        FPopupMenu->popup(Position);
    Handled = true;
}

// TZoHTMLEditor: the control's content, its loads and its saves.
#include "editor/ZoHTMLEditor.h"

#include "engine/EngineErrors.h"
#include "engine/EngineInterfaces.h"
#include "engine/EventWait.h"
#include "engine/ExceptionGuard.h"
#include "engine/FileSave.h"
#include "engine/MarkupDepth.h"
#include "engine/WebBrowser.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace {

// How long a load waits for the blank page it navigated to before giving up.
constexpr int BlankPageTimeout = 60000;

QString NativeName(const QString &AFileName)
{
    return QDir::toNativeSeparators(QFileInfo(AFileName).absoluteFilePath());
}

} // namespace

void TZoHTMLEditor::LoadFromStream(QIODevice *AStream)
{
    LoadDocument(AStream, QString());
}

void TZoHTMLEditor::LoadDocument(QIODevice *AStream, const QString &AFileName)
{
    if (!AStream)
        return;
    // Checked before the current document is thrown away: a stream that cannot be read must not
    // cost the user the document.
    if (!AStream->isReadable())
        throw EReadError::FromStream(QStringLiteral("the stream is not open for reading"));
    if (!AStream->isSequential() && AStream->size() > FMaxLoadSize)
        throw EReadError::FromStream(FileRead::TooLargeReason(AStream->size(), FMaxLoadSize));
    // Content already in memory (a file read whole, a string) is looked at before the page
    // changes: the engine needs a minute or more for a document nested far too deep. A stream of
    // the application's goes to the engine unread.
    if (const auto *Buffer = qobject_cast<QBuffer *>(AStream)) {
        const auto *Loaded = qobject_cast<TLoadedFile *>(AStream);
        MarkupDepth::Check(Buffer->data(), Loaded ? NativeName(Loaded->FileName()) : QString());
    }
    // A load the user cancels brings back the document as it is now.
    if (HasDocument())
        Control().KeepForCancel(false);
    FHTMLEditor->Navigate(QStringLiteral("about:blank"));
    if (!HasDocument())
        return;
    if (!AStream->isSequential() && !AStream->seek(0))
        throw EReadError::FromStream(AStream->errorString());
    // The events pumped here may destroy the control; the wait must then end without touching it.
    // Input is delivered: the blank document may take a while, and the window stays usable.
    QPointer<TZoHTMLEditor> Self(this);
    const bool Ready = TEventWait(TInputPolicy::DeliverUserInput)
                           .PollEvery(10)
                           .Until([&] { return !Self || FHTMLEditor->ReadyState() >= READYSTATE_INTERACTIVE; },
                                  BlankPageTimeout);
    if (!Self)
        return;
    if (!Ready)
        throw EOleException::NotInTime(QStringLiteral("prepare a blank document"));
    // The events pumped above may have taken the document away; there is then nothing to load into.
    if (const auto Persist = Supports<IPersistStreamInit>(FHTMLEditor->Document())) {
        Persist->Load(AStream);
        SetFileName(AFileName);
    }
}

void TZoHTMLEditor::LoadFromFile(const QString &AFileName)
{
    if (!QFileInfo::exists(AFileName))
        return;
    // The whole file is read before the page is touched: a file that cannot be read (a folder, a
    // pipe, a device, too large, a failing disk) costs the user nothing but the error.
    // Reading tells the first half of the progress (a large file only), the engine's load the
    // second; each value is told once, in order.
    int Told = -1;
    const auto Tell = [this, &Told](int AProgress) {
        if (AProgress <= Told)
            return;
        Told = AProgress;
        emit loadProgress(AProgress);
    };
    bool Large = false;
    const QMetaObject::Connection Engine = connect(FHTMLEditor, &TWebBrowser::loadProgress, this, [&](int AProgress) {
        if (Large)
            Tell(qMin(99, 50 + AProgress / 2));
    });
    const auto Disconnect = qScopeGuard([Engine] { QObject::disconnect(Engine); });
    // A cancel while the file is read ends the load before the page is touched.
    FLoadCancelled = false;
    const auto CheckCancelled = [this, &AFileName] {
        if (std::exchange(FLoadCancelled, false))
            throw EAbort::LoadCancelled(NativeName(AFileName));
    };
    FileRead::LoadWhole(
        AFileName, NativeName(AFileName), FMaxLoadSize,
        [&](int AProgress) {
            Large = true;
            Tell(AProgress);
            // 100 comes once the page holds the document: too late to cancel.
            if (AProgress < 100)
                CheckCancelled();
        },
        [&](QIODevice *AContent) {
            CheckCancelled();
            LoadDocument(AContent, AFileName);
        });
    FLoadCancelled = false;
}

void TZoHTMLEditor::CancelLoad()
{
    FLoadCancelled = true;
    Control().CancelLoad();
}

void TZoHTMLEditor::Edit(const QString &Text, bool AutoEdit)
{
    // The system's ANSI code page is the locale's (UTF-8 on Linux desktops).
    QByteArray Bytes = Text.toLocal8Bit();
    QBuffer Stream(&Bytes);
    Stream.open(QIODevice::ReadOnly);
    LoadFromStream(&Stream);
    if (AutoEdit)
        Edit();
}

void TZoHTMLEditor::SaveToStream(QIODevice *AStream)
{
    if (!AStream || !HasDocument())
        return;
    if (!AStream->isWritable())
        throw EWriteError::FromStream(QStringLiteral("the stream is not open for writing"));
    if (!AStream->isSequential() && !AStream->seek(0))
        throw EWriteError::FromStream(AStream->errorString());
    Supports<IPersistStreamInit>(FHTMLEditor->Document())->Save(AStream, true);
    SetModified(false);
}

void TZoHTMLEditor::SaveToFile(const QString &AFileName)
{
    // Without a document there is nothing to write, and an existing file keeps its content.
    if (!HasDocument())
        return;
    // A failed save leaves the previous file as it was, and the document as modified as it was.
    const bool WasModified = IsModified();
    try {
        FileSave::Atomically(AFileName, NativeName(AFileName), [this](QIODevice *AFile) { SaveToStream(AFile); });
    } catch (...) {
        // The pictures this save wrote beside the file go with it.
        FHTMLEditor->PictureSaveEnded(false);
        if (WasModified)
            SetModified(true);
        throw;
    }
    FHTMLEditor->PictureSaveEnded(true);
    SetFileName(AFileName);
}

void TZoHTMLEditor::SaveAs()
{
    // The dialog writes the file itself; only the name it wrote tells the control where.
    QVariant Written;
    FHTMLEditor->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT, nullptr, &Written);
    if (!Written.toString().isEmpty())
        SetFileName(Written.toString());
}

void TZoHTMLEditor::SetFileName(const QString &AFileName)
{
    if (AFileName == FFileName)
        return;
    FFileName = AFileName;
    emit fileNameChanged(FFileName);
}

void TZoHTMLEditor::PrintPreview()
{
    FHTMLEditor->ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
}

void TZoHTMLEditor::Clear()
{
    if (!HasDocument())
        return;
    const QVariantList Content{QStringLiteral("<HTML><BODY></BODY></HTML>")};
    GetDocument()->close();
    GetDocument()->clear();
    GetDocument()->write(Content);
    SetFileName(QString());
    DoEdit();
}

QString TZoHTMLEditor::GetHTML() const
{
    if (!HasDocument())
        return QString();
    const IHTMLElementPtr Body = GetDocument()->body();
    return Body ? Body->outerHTML() : QString();
}

void TZoHTMLEditor::SetHTML(const QString &AValue)
{
    if (HasDocument())
        GetDocument()->write(QVariantList{AValue});
}

QString TZoHTMLEditor::GetText() const
{
    if (!HasDocument())
        return QString();
    const IHTMLElementPtr Body = GetDocument()->body();
    return Body ? Body->outerText() : QString();
}

TStrings *TZoHTMLEditor::GetHTMLText()
{
    FHTMLText->Clear();
    if (HasDocument())
        if (const IHTMLElementPtr Body = GetDocument()->body())
            FHTMLText->SetText(Body->innerHTML());
    return FHTMLText;
}

void TZoHTMLEditor::SetHTMLText(TStrings *AValue)
{
    if (AValue)
        Edit(AValue->Text(), false);
}

void TZoHTMLEditor::SetCharSet(const QString &AValue)
{
    FCharSet = AValue;
    if (HasDocument())
        GetDocument()->setCharset(AValue);
}

TStrings *TZoHTMLEditor::GetHTMLTextGuarded()
{
    // The list is emptied before anything can fail, so a failed read hands out an empty list.
    RunGuarded([this] { GetHTMLText(); });
    return FHTMLText;
}

void TZoHTMLEditor::SetHTMLTextGuarded(TStrings *AValue)
{
    RunGuarded([&] { SetHTMLText(AValue); });
}

QString TZoHTMLEditor::GetHTMLGuarded()
{
    return GuardedValue([this] { return GetHTML(); });
}

void TZoHTMLEditor::SetHTMLGuarded(const QString &AValue)
{
    RunGuarded([&] { SetHTML(AValue); });
}

QString TZoHTMLEditor::GetTextGuarded()
{
    return GuardedValue([this] { return GetText(); });
}

void TZoHTMLEditor::SetCharSetGuarded(const QString &AValue)
{
    RunGuarded([&] { SetCharSet(AValue); });
}

// THistoryFile: the history log that appends its entries to a file.
#include "htmledit/HistoryFile.h"

#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"
#include "engine/FileSave.h"
#include "htmledit/Utf16Text.h"

#include <QFile>
#include <QFileInfo>

#include <sys/file.h>

THistoryFile::THistoryFile(QObject *AOwner)
    : THistoryBase(AOwner)
{
}

// The file closes with its stream, which also drops the lock.
THistoryFile::~THistoryFile() = default;

void THistoryFile::SetFilename(const QString &AValue)
{
    FFilename = AValue;
    if (Active() && !IsLoading()) {
        Close();
        Open();
    }
}

void THistoryFile::SetFilenameGuarded(const QString &AValue)
{
    RunGuarded([&] { SetFilename(AValue); });
}

void THistoryFile::Open()
{
    // A log reopened after loading still holds its old file, whose lock would refuse the new one.
    Close();
    const QString Expanded = FFilename.isEmpty() ? FFilename : QFileInfo(FFilename).absoluteFilePath();
    const bool Exists = !FFilename.isEmpty() && QFileInfo::exists(FFilename);
    auto Fail = [&](const QString &AReason) {
        if (Exists)
            throw EFOpenError(Expanded, AReason);
        throw EFCreateError(Expanded, AReason);
    };
    if (FFilename.isEmpty())
        Fail(QStringLiteral("The file name is empty."));

    // Unbuffered, so that a failing write is reported by the Write that made it.
    auto File = std::make_unique<QFile>(FFilename);
    if (!File->open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        Fail(File->errorString());
    if (::flock(File->handle(), LOCK_EX | LOCK_NB) != 0)
        Fail(QStringLiteral("The file is in use by another history log."));
    // Entries go after the old content; a device such as a pipe has no end to move to.
    if (!File->isSequential() && !File->seek(File->size()))
        Fail(File->errorString());
    FFileStream = std::move(File);
}

void THistoryFile::Close()
{
    std::unique_ptr<QFile> File = std::move(FFileStream);
    File.reset();
}

void THistoryFile::Write(const QString &AText)
{
    if (!Active() || AText.isEmpty())
        return;
    // Active without a file: the activation failed, and the entry goes nowhere.
    if (!FFileStream)
        return;
    QFile &File = *FFileStream;
    const QString ShownName = QFileInfo(File.fileName()).absoluteFilePath();
    const QByteArray Bytes = Utf16Text::Encode(AText);
    // A device such as a pipe has no end to return to: the entry goes as it can.
    if (File.isSequential()) {
        FileSave::WriteWhole(&File, Bytes);
        return;
    }
    // The entry starts at the file's end as it is now, even if someone else appended meanwhile.
    const qint64 Start = File.size();
    QString Failure = File.seek(Start) ? FileSave::WriteAll(&File, Bytes.constData(), Bytes.size()) : File.errorString();
    // Checked on the file itself: a reader must never meet half an entry.
    if (Failure.isEmpty() && (!File.flush() || File.size() != Start + Bytes.size()))
        Failure = QStringLiteral("The file holds %1 bytes after the entry instead of %2.")
                      .arg(File.size())
                      .arg(Start + Bytes.size());
    if (Failure.isEmpty())
        return;
    // A torn entry is taken back whole, so the log holds whole entries only.
    if (!File.resize(Start) || !File.seek(Start))
        Failure += QStringLiteral(" The part written could not be taken back: %1").arg(File.errorString());
    throw EWriteError::FromFile(ShownName, Failure);
}

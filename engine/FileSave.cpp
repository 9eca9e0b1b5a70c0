// Saving a file so that a failure never costs the previous one.
#include "engine/FileSave.h"

#include "engine/EngineErrors.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// Hands every write on to the file whole (FileSave::WriteAll), and keeps the system's reason
// when one fails for the error that names the file: Qt reports a short write as an unknown error.
class TWholeWrites : public QIODevice
{
public:
    explicit TWholeWrites(QFileDevice &AFile) : FFile(AFile) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    QString Failure() const { return FFailure; }
    QString FileName() const { return FFile.fileName(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ASize) override
    {
        FFailure = FileSave::WriteAll(&FFile, AData, ASize);
        if (FFailure.isEmpty())
            return ASize;
        setErrorString(FFailure);
        return -1;
    }

private:
    QFileDevice &FFile;
    QString FFailure;
};

} // namespace

void FileSave::Atomically(const QString &AFileName, const QString &AShownName,
                          const std::function<void(QIODevice *)> &AWrite)
{
    QSaveFile File(AFileName);
    // Unbuffered: every write reaches the disk through TWholeWrites, which learns why one fails.
    if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFCreateError(AShownName, File.errorString());
    TWholeWrites Writes(File);
    try {
        AWrite(&Writes);
    } catch (const EWriteError &) {
        // The writer knows a stream, not the file: the error is worded again with both the file
        // and the system's reason. Uncommitted, the temporary file is removed when File goes.
        if (!Writes.Failure().isEmpty())
            throw EWriteError::FromFile(AShownName, Writes.Failure());
        throw;
    }
    if (!Writes.Failure().isEmpty())
        throw EWriteError::FromFile(AShownName, Writes.Failure());
    // commit() does not notice an earlier failing write by itself and would let a cut-off file
    // replace the old one.
    if (File.error() != QFileDevice::NoError || !File.commit())
        throw EWriteError::FromFile(AShownName, File.errorString());
}

QString FileSave::WriteAll(QIODevice *AStream, const char *AData, qint64 ASize)
{
    qint64 Done = 0;
    while (Done < ASize) {
        const qint64 Count = AStream->write(AData + Done, ASize - Done);
        if (Count <= 0)
            return AStream->errorString();
        Done += Count;
    }
    return QString();
}

void FileSave::WriteWhole(QIODevice *AStream, const QByteArray &ABytes)
{
    const QString Failure = WriteAll(AStream, ABytes.constData(), ABytes.size());
    if (Failure.isEmpty())
        return;
    if (const auto *File = qobject_cast<QFileDevice *>(AStream); File && !File->fileName().isEmpty())
        throw EWriteError::FromFile(QFileInfo(File->fileName()).absoluteFilePath(), Failure);
    throw EWriteError::FromStream(Failure);
}

QString FileSave::FileNameOf(QIODevice *AStream)
{
    if (auto *File = qobject_cast<QFileDevice *>(AStream))
        return File->fileName();
    if (auto *Writes = dynamic_cast<TWholeWrites *>(AStream))
        return Writes->FileName();
    return QString();
}

// Saving a file so that a failure never costs the previous one.
#include "engine/FileSave.h"

#include "engine/EngineErrors.h"

#include <QSaveFile>

namespace {

// Hands every write on to the file whole. A disk that fills up midway takes part of a write
// without a word and refuses only the rest; Qt then reports the short write as an unknown error.
// Writing the rest straight away makes the system say why (no space left on device), and the
// reason is kept for the error that names the file.
class TWholeWrites : public QIODevice
{
public:
    explicit TWholeWrites(QFileDevice &AFile) : FFile(AFile) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    QString Failure() const { return FFailure; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ASize) override
    {
        qint64 Done = 0;
        while (Done < ASize) {
            const qint64 Count = FFile.write(AData + Done, ASize - Done);
            if (Count <= 0) {
                FFailure = FFile.errorString();
                setErrorString(FFailure);
                return -1;
            }
            Done += Count;
        }
        return Done;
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

// Reading a whole file for a load, with limits, so that a bad file costs nothing but an error.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// A file's content read into memory, opened for reading, that still knows the file it came
// from: the engine resolves the document's relative links beside that file.
class TLoadedFile : public QBuffer
{
    Q_OBJECT
public:
    // AContent, open for reading, as the content of the file AFileName.
    TLoadedFile(const QString &AFileName, const QByteArray &AContent);
    // The file the content came from.
    QString FileName() const { return FFileName; }

private:
    QByteArray FContent;
    QString FFileName;
};

namespace FileRead {
// The size limit both editors start with: 512 MB.
constexpr qint64 DefaultMaxLoadSize = qint64(512) * 1024 * 1024;

// Reads all of AFileName (symbolic links followed) into memory, so that the caller can replace
// its document only once the read has succeeded. Only a regular file is read: a folder, a named
// pipe, a device or a socket raises EFOpenError, and so does a file larger than AMaxSize bytes;
// a pipe is never opened in a way that could wait for a writer. A file that cannot be opened
// raises EFOpenError and a failing read EReadError, each naming AShownName and the system's
// reason. AProgress, when given, hears the share read so far (0 to 100) while a large file is read.
QByteArray WholeFile(const QString &AFileName, const QString &AShownName, qint64 AMaxSize,
                     const std::function<void(int)> &AProgress = {});

// Reads AFileName as WholeFile does, then hands the content to ALoad as a TLoadedFile. For a
// large file AProgress hears how far the load has come: reading is the first half, 100 comes
// once ALoad has returned.
void LoadWhole(const QString &AFileName, const QString &AShownName, qint64 AMaxSize,
               const std::function<void(int)> &AProgress, const std::function<void(QIODevice *)> &ALoad);

// The message part that refuses AByteCount bytes over the limit AMaxSize.
QString TooLargeReason(qint64 AByteCount, qint64 AMaxSize);
}

// Reading a whole file for a load, with limits, so that a bad file costs nothing but an error.
#include "engine/FileRead.h"

#include "engine/EngineErrors.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads go in pieces of this size, so that progress can be told and the limit checked on the way.
constexpr qint64 ChunkSize = qint64(4) * 1024 * 1024;
// What is read past the size stat gave, to find the end (or a file that grew).
constexpr qint64 TailSize = 64 * 1024;

QString SystemReason(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

// Why a file of this kind is refused; empty for a regular file.
QString KindReason(mode_t AMode)
{
    if (S_ISREG(AMode))
        return QString();
    if (S_ISDIR(AMode))
        return QStringLiteral("It is a folder, not a file.");
    if (S_ISFIFO(AMode))
        return QStringLiteral("It is a named pipe (FIFO), not a regular file.");
    if (S_ISCHR(AMode))
        return QStringLiteral("It is a character device, not a regular file.");
    if (S_ISBLK(AMode))
        return QStringLiteral("It is a block device, not a regular file.");
    if (S_ISSOCK(AMode))
        return QStringLiteral("It is a socket, not a regular file.");
    return QStringLiteral("It is not a regular file.");
}

// Checks what stat found: a regular file within the limit.
void CheckFile(const struct stat &AInfo, const QString &AShownName, qint64 AMaxSize)
{
    const QString Kind = KindReason(AInfo.st_mode);
    if (!Kind.isEmpty())
        throw EFOpenError(AShownName, Kind);
    if (AInfo.st_size > AMaxSize)
        throw EFOpenError(AShownName, FileRead::TooLargeReason(AInfo.st_size, AMaxSize));
}

// Closes the descriptor on every way out.
struct TDescriptor
{
    int Handle = -1;
    ~TDescriptor()
    {
        if (Handle >= 0)
            ::close(Handle);
    }
};

} // namespace

TLoadedFile::TLoadedFile(const QString &AFileName, const QByteArray &AContent)
    : FContent(AContent), FFileName(AFileName)
{
    setBuffer(&FContent);
    open(QIODevice::ReadOnly);
}

QString FileRead::TooLargeReason(qint64 AByteCount, qint64 AMaxSize)
{
    const QLocale C = QLocale::c();
    return QStringLiteral("It holds %1 bytes, more than the load limit of %2 bytes (MaxLoadSize).")
        .arg(C.toString(AByteCount), C.toString(AMaxSize));
}

QByteArray FileRead::WholeFile(const QString &AFileName, const QString &AShownName, qint64 AMaxSize,
                               const std::function<void(int)> &AProgress)
{
    const QByteArray Native = QFile::encodeName(AFileName);
    // Looked at before opening: opening a named pipe without a writer would wait forever, and a
    // device such as /dev/zero never ends.
    struct stat Info{};
    if (::stat(Native.constData(), &Info) != 0)
        throw EFOpenError(AShownName, SystemReason(errno));
    CheckFile(Info, AShownName, AMaxSize);
    // Non-blocking, and checked again through the open descriptor: the name may have been given
    // to a pipe or a device between the look and the open.
    TDescriptor File;
    File.Handle = ::open(Native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (File.Handle < 0)
        throw EFOpenError(AShownName, SystemReason(errno));
    if (::fstat(File.Handle, &Info) != 0)
        throw EFOpenError(AShownName, SystemReason(errno));
    CheckFile(Info, AShownName, AMaxSize);

    const qint64 Expected = Info.st_size;
    QByteArray Bytes;
    Bytes.reserve(Expected + TailSize);
    qint64 Total = 0;
    for (;;) {
        // A file that grows while it is read may still not pass the limit.
        const qint64 Wanted = Total < Expected ? qMin(ChunkSize, Expected - Total) : TailSize;
        const qint64 Room = AMaxSize - Total;
        const qint64 Piece = Room < Wanted ? Room + 1 : Wanted;
        Bytes.resize(Total + Piece);
        const ssize_t Count = ::read(File.Handle, Bytes.data() + Total, size_t(Piece));
        if (Count < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError::FromFile(AShownName, SystemReason(errno));
        }
        if (Count == 0)
            break;
        Total += Count;
        if (Total > AMaxSize)
            throw EFOpenError(AShownName, TooLargeReason(Total, AMaxSize));
        if (AProgress && Expected > ChunkSize)
            AProgress(int(qMin<qint64>(100, Total * 100 / Expected)));
    }
    Bytes.resize(Total);
    return Bytes;
}

void FileRead::LoadWhole(const QString &AFileName, const QString &AShownName, qint64 AMaxSize,
                         const std::function<void(int)> &AProgress, const std::function<void(QIODevice *)> &ALoad)
{
    bool Told = false;
    TLoadedFile Content(AFileName, WholeFile(AFileName, AShownName, AMaxSize, [&](int AShare) {
                            Told = true;
                            if (AProgress)
                                AProgress(AShare / 2);
                        }));
    ALoad(&Content);
    if (Told && AProgress)
        AProgress(100);
}

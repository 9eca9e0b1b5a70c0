// Saving a file so that a failure never costs the previous one.
#pragma once

#include <QString>
#include <functional>

class QIODevice;

namespace FileSave {
// Writes AFileName through AWrite into a temporary file beside it, which replaces the file only
// once everything is written and flushed; on any failure the previous file stays as it was and
// EFCreateError or EWriteError (naming AShownName and the system's reason, "No space left on
// device" for a full disk) is raised. AWrite gets a device that writes each block whole or fails
// it; an EWriteError that AWrite raises over such a failure is raised again naming the file and
// the reason, any other exception passes through. The temporary file is removed in every case.
void Atomically(const QString &AFileName, const QString &AShownName, const std::function<void(QIODevice *)> &AWrite);

// Writes ASize bytes of AData to AStream, continuing short writes: a disk that fills up takes
// part of a write without a word, and only the next write of the rest makes the system say why.
// Returns that reason ("No space left on device"), or an empty text when all was written.
QString WriteAll(QIODevice *AStream, const char *AData, qint64 ASize);
// The name of the file AStream writes to (the file an atomic save replaces, for its stream);
// empty when AStream is no file.
QString FileNameOf(QIODevice *AStream);
// Writes ABytes whole to AStream or raises EWriteError with the system's reason, naming the file
// when AStream is one.
void WriteWhole(QIODevice *AStream, const QByteArray &ABytes);
}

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
}

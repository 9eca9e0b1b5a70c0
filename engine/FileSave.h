// Saving a file so that a failure never costs the previous one.
#pragma once

#include <QString>
#include <functional>

class QIODevice;

namespace FileSave {
// Writes AFileName through AWrite into a temporary file beside it, which replaces the file only
// once everything is written and flushed; on any failure the previous file stays as it was and
// EFCreateError or EWriteError (naming AShownName) is raised. An exception from AWrite passes
// through, and the temporary file is removed.
void Atomically(const QString &AFileName, const QString &AShownName, const std::function<void(QIODevice *)> &AWrite);
}

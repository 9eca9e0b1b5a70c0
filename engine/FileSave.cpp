// Saving a file so that a failure never costs the previous one.
#include "engine/FileSave.h"

#include "engine/EngineErrors.h"

#include <QSaveFile>

void FileSave::Atomically(const QString &AFileName, const QString &AShownName,
                          const std::function<void(QIODevice *)> &AWrite)
{
    QSaveFile File(AFileName);
    if (!File.open(QIODevice::WriteOnly))
        throw EFCreateError(AShownName, File.errorString());
    AWrite(&File);
    // What is still buffered is written and checked first: commit() does not notice a failing
    // final write and would let a cut-off file replace the old one. Uncommitted, the temporary
    // file is removed when File goes.
    const bool Written = File.flush() && File.error() == QFileDevice::NoError;
    if (!Written || !File.commit())
        throw EWriteError::FromFile(AShownName, File.errorString());
}

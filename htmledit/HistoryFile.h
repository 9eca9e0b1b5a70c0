// THistoryFile: the history log that appends its entries to a file as UTF-16LE text.
#pragma once

#include "htmledit/HistoryBase.h"

#include <memory>

class QFile;

// Appends every entry to the file Filename while the log is active: UTF-16LE code units, no
// byte-order mark, nothing between entries. An existing file is never truncated; a missing one
// is created on activation.
//
// While active the log holds an advisory write lock on its file (flock), which every history
// log honours: a second log on the same file, in this process or another, is refused with the
// open error. Plain readers are not affected.
//
// Failures: a file that cannot be opened or created raises EFOpenError or EFCreateError naming
// the file and the system's reason; the log then reads active but holds no file, and Write
// writes nowhere until the log is switched off and on again or gets a new Filename. Each entry is
// written whole or not at all: it is written, flushed and the file's size checked, and a failing
// write (a full disk, say) is cut back to where the entry started before EWriteError, naming the
// file and the system's reason, is raised; the log stays active. Destroying an active log closes
// its file.
class THistoryFile : public THistoryBase
{
    Q_OBJECT
    Q_PROPERTY(QString Filename READ Filename WRITE SetFilenameGuarded)

public:
    // An inactive log without a file name, owned by AOwner (deleted with it).
    explicit THistoryFile(QObject *AOwner = nullptr);
    // Closes the file of an active log.
    ~THistoryFile() override;

    // The path of the log file; empty at creation.
    QString Filename() const { return FFilename; }
    // Sets the path of the log file. An active log closes its file and opens (or creates) the
    // new one, raising as activation does; an inactive one touches no file.
    void SetFilename(const QString &AValue);

    // Appends AText to the file as UTF-16LE code units in one write; nothing while the log is
    // inactive, for an empty text, or when the activation failed.
    void Write(const QString &AText) override;

protected:
    // Closes the file, which drops its lock; nothing when none is open.
    void Close() override;
    // Opens Filename for appending, creating it when it is missing, and locks it; raises
    // EFOpenError (an existing file) or EFCreateError (a new one) when that fails.
    void Open() override;

    // The path of the log file, as Filename gives it.
    QString FFilename;
    // The open log file; null while the log is inactive or after a failed activation.
    std::unique_ptr<QFile> FFileStream;

private:
    // The property as Qt writes it: see THistoryBase::SetActiveGuarded.
    void SetFilenameGuarded(const QString &AValue);
};

// Reads the resident memory of this process and of all its descendants from /proc.
#include "bench/ProcessMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

namespace {

// The parent id from /proc/<pid>/stat; the command name in parentheses may hold spaces.
qint64 ParentOf(const QString &APid)
{
    QFile File(QStringLiteral("/proc/%1/stat").arg(APid));
    if (!File.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray Stat = File.readAll();
    const int Close = Stat.lastIndexOf(')');
    if (Close < 0)
        return -1;
    const QList<QByteArray> Fields = Stat.mid(Close + 2).split(' ');
    return Fields.size() > 1 ? Fields.at(1).toLongLong() : -1;
}

// The value in kB of the line starting with AKey ("VmRSS:", "Pss:"); -1 when there is none.
double Kilobytes(const QString &AFileName, const QByteArray &AKey)
{
    QFile File(AFileName);
    if (!File.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &Line : File.readAll().split('\n'))
        if (Line.startsWith(AKey))
            return Line.mid(AKey.size()).trimmed().split(' ').value(0).toDouble();
    return -1;
}

} // namespace

TProcessMemory TProcessMemory::OfProcessTree()
{
    QHash<qint64, QList<qint64>> Children;
    const QStringList Entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &Entry : Entries) {
        bool IsPid = false;
        const qint64 Pid = Entry.toLongLong(&IsPid);
        if (IsPid)
            Children[ParentOf(Entry)] << Pid;
    }

    TProcessMemory Result;
    Result.HasProportional = true;
    QList<qint64> Pending{QCoreApplication::applicationPid()};
    QSet<qint64> Seen;
    while (!Pending.isEmpty()) {
        const qint64 Pid = Pending.takeLast();
        if (Seen.contains(Pid))
            continue;
        Seen.insert(Pid);
        Pending << Children.value(Pid);
        // A process that ended meanwhile (or a zombie without memory) adds nothing.
        const double Resident = Kilobytes(QStringLiteral("/proc/%1/status").arg(Pid), "VmRSS:");
        if (Resident < 0)
            continue;
        ++Result.Processes;
        Result.Resident += Resident / 1024;
        const double Proportional = Kilobytes(QStringLiteral("/proc/%1/smaps_rollup").arg(Pid), "Pss:");
        if (Proportional < 0)
            Result.HasProportional = false;
        else
            Result.Proportional += Proportional / 1024;
    }
    return Result;
}

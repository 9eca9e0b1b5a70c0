// Input and output helpers of the benchmark: document files, printed lines, times and sizes.
#pragma once

#include "engine/EngineErrors.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>

namespace BenchIO {

constexpr qint64 KB = 1024;
constexpr qint64 MB = 1024 * 1024;

inline QString SizeLabel(qint64 ASize)
{
    return ASize >= MB ? QStringLiteral("%1 MB").arg(ASize / MB) : QStringLiteral("%1 KB").arg(ASize / KB);
}

inline QByteArray ReadFile(const QString &AFileName)
{
    QFile File(AFileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, File.errorString()));
    return File.readAll();
}

// One line on the standard output, flushed at once: a long run shows its progress.
inline void Print(const QString &ALine)
{
    std::fputs(qPrintable(ALine + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The machine is shared: its load says how far the figures can be trusted.
inline void PrintLoadAverage()
{
    QFile File(QStringLiteral("/proc/loadavg"));
    if (File.open(QIODevice::ReadOnly))
        Print(QStringLiteral("load average: %1").arg(QString::fromLatin1(File.readLine().trimmed())));
}

// Small times keep two decimals, so that a round trip of a fraction of a millisecond shows.
inline QString Milliseconds(double AValue)
{
    return QString::number(AValue, 'f', AValue < 10 ? 2 : 1);
}

} // namespace BenchIO

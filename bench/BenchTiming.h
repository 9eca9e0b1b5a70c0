// Timing helpers of the benchmark: one timed call, medians, and letting the event loop run.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVector>
#include <algorithm>

namespace BenchTiming {

// Milliseconds that ABody takes.
template<class F>
double Time(F &&ABody)
{
    QElapsedTimer Timer;
    Timer.start();
    ABody();
    return Timer.nsecsElapsed() / 1e6;
}

inline double Median(QVector<double> AValues)
{
    if (AValues.isEmpty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    const int Middle = AValues.size() / 2;
    return AValues.size() % 2 ? AValues[Middle] : (AValues[Middle - 1] + AValues[Middle]) / 2;
}

// Runs the event loop for AMilliseconds: paints, deferred deletions and queued notifications
// of one run happen here, outside every timed call.
inline void PumpEvents(int AMilliseconds)
{
    QEventLoop Loop;
    QTimer::singleShot(AMilliseconds, &Loop, &QEventLoop::quit);
    Loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the event loop until ACondition holds, looking every millisecond; false when
// ADeadline milliseconds passed first.
template<class F>
bool WaitUntil(F &&ACondition, int ADeadline)
{
    const QDeadlineTimer Deadline(ADeadline);
    while (!ACondition()) {
        if (Deadline.hasExpired())
            return false;
        QEventLoop Loop;
        QTimer::singleShot(1, Qt::PreciseTimer, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    return true;
}

} // namespace BenchTiming

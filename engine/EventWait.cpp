// Waiting for the engine inside a call.
#include "engine/EventWait.h"

#include <QDeadlineTimer>

TEventWait::~TEventWait()
{
    for (const QMetaObject::Connection &Connection : std::as_const(FConnections))
        QObject::disconnect(Connection);
}

TEventWait &TEventWait::PollEvery(int AMilliseconds)
{
    QObject::connect(&FPoll, &QTimer::timeout, &FLoop, [this] { FLoop.quit(); });
    FPoll.start(AMilliseconds);
    return *this;
}

bool TEventWait::Until(const std::function<bool()> &ADone, int ATimeout)
{
    const QDeadlineTimer Deadline(ATimeout, Qt::PreciseTimer);
    QTimer Expiry;
    Expiry.setSingleShot(true);
    Expiry.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Expiry, &QTimer::timeout, &FLoop, [this] { FLoop.quit(); });
    const QEventLoop::ProcessEventsFlags Flags = FPolicy == TInputPolicy::HoldUserInput
                                                     ? QEventLoop::ExcludeUserInputEvents
                                                     : QEventLoop::AllEvents;
    while (!ADone() && !Deadline.hasExpired()) {
        // Started again on every pass: a timer may fire a little before the deadline, and the
        // loop must then still wake when the deadline has passed.
        Expiry.start(int(qMax<qint64>(1, Deadline.remainingTime())));
        FLoop.exec(Flags);
    }
    return ADone();
}

// Waiting for the engine inside a call.
#include "engine/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPointer>

#include <memory>
#include <vector>

// Holds the user's input for a wait that also listens for the Escape key: the loop runs with all
// events, and this filter takes every input event before it reaches a window or a widget.
class TInputHold : public QObject
{
public:
    explicit TInputHold(std::function<void()> AOnEscape) : FOnEscape(std::move(AOnEscape))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TInputHold() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        // The keys go on to where they were typed, in order, once the waiting call is over.
        for (auto &Kept : FKeys)
            if (Kept.Receiver)
                QCoreApplication::postEvent(Kept.Receiver, Kept.Event.release());
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        switch (AEvent->type()) {
        case QEvent::ShortcutOverride:
            // Taken as the widget's own key, so that no shortcut runs inside the wait.
            AEvent->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *Key = static_cast<QKeyEvent *>(AEvent);
            if (Key->key() == Qt::Key_Escape && Key->modifiers() == Qt::NoModifier) {
                if (AEvent->type() == QEvent::KeyPress && !Key->isAutoRepeat() && FOnEscape)
                    FOnEscape();
                return true;
            }
            FKeys.push_back({QPointer<QObject>(AWatched), std::unique_ptr<QEvent>(Key->clone())});
            return true;
        }
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

private:
    struct TKept
    {
        QPointer<QObject> Receiver;
        std::unique_ptr<QEvent> Event;
    };
    std::function<void()> FOnEscape;
    std::vector<TKept> FKeys;
};

TEventWait::~TEventWait()
{
    FHold.reset();
    for (const QMetaObject::Connection &Connection : std::as_const(FConnections))
        QObject::disconnect(Connection);
}

TEventWait &TEventWait::PollEvery(int AMilliseconds)
{
    QObject::connect(&FPoll, &QTimer::timeout, &FLoop, [this] { FLoop.quit(); });
    FPoll.start(AMilliseconds);
    return *this;
}

TEventWait &TEventWait::OnEscape(std::function<void()> AOnEscape)
{
    FOnEscape = std::move(AOnEscape);
    // Input held back stays in the window system's queue, out of anybody's sight; a wait that
    // listens for the Escape key takes it from the loop instead, for as long as the wait lives.
    if (FPolicy == TInputPolicy::HoldUserInput && FOnEscape && !FHold)
        FHold = std::make_shared<TInputHold>([this] {
            FOnEscape();
            FLoop.quit();
        });
    return *this;
}

bool TEventWait::Until(const std::function<bool()> &ADone, int ATimeout)
{
    const QDeadlineTimer Deadline(ATimeout, Qt::PreciseTimer);
    QTimer Expiry;
    Expiry.setSingleShot(true);
    Expiry.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Expiry, &QTimer::timeout, &FLoop, [this] { FLoop.quit(); });
    const QEventLoop::ProcessEventsFlags Flags = FPolicy == TInputPolicy::HoldUserInput && !FHold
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

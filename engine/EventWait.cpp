// Waiting for the engine inside a call.
#include "engine/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>

#include <memory>
#include <vector>

namespace {

// Keys taken from the user while a wait held the input, in the order typed, to be handed on once
// no wait holds it any more; and the hand-overs on their way, which a wait that begins before
// they arrive takes back.
struct TKeptKey
{
    QPointer<QObject> Receiver;
    std::unique_ptr<QKeyEvent> Event;
};
std::vector<TKeptKey> GKeptKeys;
QSet<const QEvent *> GReplays;
int GHolds = 0;

class TReplayedKey : public QKeyEvent
{
public:
    explicit TReplayedKey(const QKeyEvent &AKey) : QKeyEvent(AKey) { GReplays.insert(this); }
    ~TReplayedKey() override { GReplays.remove(this); }
};

void ReplayKeptKeys()
{
    if (GHolds > 0)
        return;
    std::vector<TKeptKey> Keys;
    Keys.swap(GKeptKeys);
    for (TKeptKey &Kept : Keys)
        if (Kept.Receiver)
            QCoreApplication::postEvent(Kept.Receiver, new TReplayedKey(*Kept.Event));
}

} // namespace

// The input hold of one wait. A plain hold leaves the user's input in the window system's queue
// (the loop excludes it) and only takes back the kept keys handed on after an earlier wait, so
// that they never arrive inside a call. A hold that listens for the Escape key runs the loop
// with all events and takes every input event before it reaches a window or a widget: keys are
// kept, the rest (clicks, wheel turns, shortcuts) dropped.
class TInputHold : public QObject
{
public:
    TInputHold()
    {
        ++GHolds;
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TInputHold() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        --GHolds;
        ReplayKeptKeys();
    }
    void SetOnEscape(std::function<void()> AOnEscape) { FOnEscape = std::move(AOnEscape); }
    bool ListensForEscape() const { return bool(FOnEscape); }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        const bool Replay = GReplays.contains(AEvent);
        if (!FOnEscape && !Replay)
            return false;
        switch (AEvent->type()) {
        case QEvent::ShortcutOverride:
            // Taken as the widget's own key, so that no shortcut runs inside the wait.
            AEvent->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *Key = static_cast<QKeyEvent *>(AEvent);
            if (!Replay && Key->key() == Qt::Key_Escape && Key->modifiers() == Qt::NoModifier) {
                if (AEvent->type() == QEvent::KeyPress && !Key->isAutoRepeat())
                    FOnEscape();
                return true;
            }
            GKeptKeys.push_back({QPointer<QObject>(AWatched), std::unique_ptr<QKeyEvent>(Key->clone())});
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
    std::function<void()> FOnEscape;
};

TEventWait::TEventWait(TInputPolicy APolicy)
    : FPolicy(APolicy)
{
    if (FPolicy == TInputPolicy::HoldUserInput)
        FHold = std::make_shared<TInputHold>();
}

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
    // Input held back stays in the window system's queue, out of anybody's sight; a wait that
    // listens for the Escape key takes it from the loop instead, for as long as the wait lives.
    if (FHold && AOnEscape)
        FHold->SetOnEscape([this, AOnEscape = std::move(AOnEscape)] {
            AOnEscape();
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
    const QEventLoop::ProcessEventsFlags Flags = FHold && !FHold->ListensForEscape()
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

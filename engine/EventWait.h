// Waiting for the engine inside a call: one local event loop, with its treatment of the user's
// input chosen where it is used.
#pragma once

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

// What a local wait does with the user's keys and clicks while it runs.
enum class TInputPolicy {
    // They stay queued until the wait ends: nothing the user does runs inside the caller's call.
    HoldUserInput,
    // They are delivered as in the main loop: the caller must be ready to be re-entered (and to
    // find its object destroyed).
    DeliverUserInput,
};

// Runs a local event loop until a condition holds or a deadline passes. The loop checks the
// condition whenever one of the signals given to WakeOn fires, and every PollEvery ms for
// conditions that no signal reports.
class TEventWait
{
public:
    // A wait that treats the user's input as APolicy says.
    explicit TEventWait(TInputPolicy APolicy);

    ~TEventWait();
    TEventWait(const TEventWait &) = delete;
    TEventWait &operator=(const TEventWait &) = delete;

    // Makes the loop check its condition whenever ASender emits ASignal (a pointer to a signal
    // member); the connection ends with the wait. Returns the wait, so that calls chain.
    template <typename Sender, typename Signal>
    TEventWait &WakeOn(const Sender *ASender, Signal ASignal)
    {
        FConnections.append(QObject::connect(ASender, ASignal, &FLoop, [this] { FLoop.quit(); }));
        return *this;
    }
    // Makes the loop also check its condition every AMilliseconds ms. Returns the wait.
    TEventWait &PollEvery(int AMilliseconds);
    // Makes the loop check its condition now (for answers that arrive through a callback).
    void Wake() { FLoop.quit(); }
    // With HoldUserInput: the Escape key calls AOnEscape (and wakes the loop) while the rest of
    // the user's input stays held. The keys are kept in order and handed to where they were
    // typed once no wait holds the input any more; clicks, wheel turns and shortcuts made during
    // the wait are dropped. Returns the wait.
    TEventWait &OnEscape(std::function<void()> AOnEscape);
    // Waits until ADone() holds or ATimeout ms have passed; returns ADone().
    bool Until(const std::function<bool()> &ADone, int ATimeout);

private:
    TInputPolicy FPolicy;
    QEventLoop FLoop;
    QTimer FPoll;
    QList<QMetaObject::Connection> FConnections;
    std::shared_ptr<class TInputHold> FHold;
};

// The application's exception display and the guard that every entry point called by Qt runs
// its body in, so that no exception crosses a Qt frame.
#pragma once

#include <QString>
#include <exception>
#include <functional>

// Shows AMessage to the user. The default shows a message box; an application or a test may
// install its own display.
using TExceptionDisplay = std::function<void(const QString &AMessage)>;
// Installs ADisplay as the application's display; null restores the message box.
void SetApplicationExceptionDisplay(TExceptionDisplay ADisplay);

// Hands an exception that escaped a handler to the application's display: the Message() of an
// Exception, the what() of any other.
void ApplicationShowException(const std::exception &AError);
// Hands AMessage to the application's display (the message box says that an unknown error
// occurred when it is empty).
void ApplicationShowException(const QString &AMessage);

// Runs ABody; an exception that leaves it is shown, and the caller carries on.
template<class F>
void RunGuarded(F &&ABody) noexcept
{
    try {
        ABody();
    } catch (const std::exception &Error) {
        ApplicationShowException(Error);
    } catch (...) {
        ApplicationShowException(QString());
    }
}

// ABody's value, or an empty value when it failed (the failure is shown as by RunGuarded).
template<class F>
auto GuardedValue(F &&ABody) noexcept
{
    decltype(ABody()) Result{};
    RunGuarded([&] { Result = ABody(); });
    return Result;
}

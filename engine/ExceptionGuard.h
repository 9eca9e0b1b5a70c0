// The application's exception display and the guard that every entry point called by Qt runs
// its body in, so that no exception crosses a Qt frame.
#pragma once

#include <QString>
#include <exception>
#include <functional>

// Shows AMessage to the user. The default shows a message box; an application or a test may
// install its own display.
using TExceptionDisplay = std::function<void(const QString &AMessage)>;
void SetApplicationExceptionDisplay(TExceptionDisplay ADisplay);

// Hands an exception that escaped a handler to the application's display.
void ApplicationShowException(const std::exception &AError);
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

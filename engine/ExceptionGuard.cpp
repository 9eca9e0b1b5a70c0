// The application's exception display.
#include "engine/ExceptionGuard.h"

#include "engine/EngineErrors.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {
TExceptionDisplay GDisplay;
bool GShowing = false;
}

void SetApplicationExceptionDisplay(TExceptionDisplay ADisplay)
{
    GDisplay = std::move(ADisplay);
}

void ApplicationShowException(const std::exception &AError)
{
    // An operation stopped on purpose is no failure to tell the user about.
    if (dynamic_cast<const EAbort *>(&AError))
        return;
    if (auto *Ours = dynamic_cast<const Exception *>(&AError))
        ApplicationShowException(Ours->Message());
    else
        ApplicationShowException(QString::fromLocal8Bit(AError.what()));
}

void ApplicationShowException(const QString &AMessage)
{
    if (GDisplay) {
        GDisplay(AMessage);
        return;
    }
    // A failure while the box for an earlier one is open is not stacked on top of it.
    if (GShowing || !qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(AMessage));
        return;
    }
    GShowing = true;
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          AMessage.isEmpty() ? QStringLiteral("An unknown error occurred.") : AMessage);
    GShowing = false;
}

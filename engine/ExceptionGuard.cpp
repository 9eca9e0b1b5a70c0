// The application's exception display.
#include "engine/ExceptionGuard.h"

#include "engine/EngineErrors.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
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
    // The display shows widgets, which live on the GUI thread: a failure met on another thread
    // (a guarded read refused there) is shown from the GUI thread's event loop.
    QCoreApplication *Application = QCoreApplication::instance();
    if (Application && QThread::currentThread() != Application->thread()) {
        QMetaObject::invokeMethod(Application, [AMessage] { ApplicationShowException(AMessage); }, Qt::QueuedConnection);
        return;
    }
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

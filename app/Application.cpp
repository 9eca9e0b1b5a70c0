// TApplication: the application object of the demonstration program.
#include "app/Application.h"

#include "engine/ExceptionGuard.h"

#include <QEvent>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

TApplication::~TApplication()
{
    // Forms go before the application object, in the order they were created.
    for (const QPointer<QWidget> &Form : std::as_const(FForms))
        delete Form.data();
}

int TApplication::Run()
{
    if (!FMainForm)
        return 0;
    // Every top-level window of a desktop session has its own task-bar entry, so
    // MainFormOnTaskBar needs nothing more here.
    FMainForm->show();
    return exec();
}

bool TApplication::notify(QObject *AReceiver, QEvent *AEvent)
{
    bool Result = false;
    RunGuarded([&] { Result = QApplication::notify(AReceiver, AEvent); });
    // A close of the main form that went through ends the program.
    if (AEvent->type() == QEvent::Close && AReceiver == FMainForm && AEvent->isAccepted())
        quit();
    return Result;
}

// The process entry of the demonstration program: the application object, the main form, the loop.
#include "app/Application.h"
#include "app/frmMain.h"

#include "engine/ExceptionGuard.h"

int main(int argc, char **argv)
{
    TApplication Application(argc, argv);
    // A failure during start-up is shown like any other, and the program still ends normally.
    try {
        Application.MainFormOnTaskBar = true;
        Application.CreateForm(Form1);
        Application.Run();
    } catch (const std::exception &Error) {
        ApplicationShowException(Error);
    } catch (...) {
        ApplicationShowException(QString());
    }
    return 0;
}

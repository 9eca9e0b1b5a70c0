// The example program. Without arguments it shows the window. With --batch IN WORD OUT it opens
// IN, bolds WORD, saves to OUT and prints the modified flag each time it changes, then "found" or
// "not found": the package's test runs it that way.
#include "ExampleWindow.h"

#include <editor/ZoHTMLEditor.h>

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    TExampleWindow Window;
    Window.resize(800, 600);
    Window.show();
    const QStringList Arguments = App.arguments();
    if (Arguments.size() == 5 && Arguments.at(1) == QLatin1String("--batch")) {
        Window.SetErrorsToConsole(true);
        QObject::connect(Window.Editor(), &TZoHTMLEditor::modificationChanged, [](bool AModified) {
            std::printf("modified %s\n", AModified ? "true" : "false");
            std::fflush(stdout);
        });
        if (!Window.OpenFile(Arguments.at(2)))
            return 2;
        const bool Found = Window.BoldWord(Arguments.at(3));
        if (!Window.SaveFileAs(Arguments.at(4)))
            return 3;
        std::printf("%s\n", Found ? "found" : "not found");
        return Found ? 0 : 1;
    }
    return App.exec();
}

// Shows a THtmlEdit from the installed package, writes into it and reads it back.
#include <htmledit/HtmlEdit.h>

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    try {
        THtmlEdit Edit;
        Edit.resize(400, 300);
        Edit.show();
        Edit.Write(QStringLiteral("<p>installed</p>"));
        if (!Edit.GetText().contains(QStringLiteral("installed"))) {
            std::fprintf(stderr, "unexpected text: %s\n", qPrintable(Edit.GetText()));
            return 1;
        }
    } catch (const std::exception &Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 2;
    }
    return 0;
}

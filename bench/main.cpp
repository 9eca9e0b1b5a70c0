// The benchmark program: the editors against a bare Qt WebEngine page, as a table of medians.
#include "bench/BarePage.h"
#include "bench/BenchRunner.h"
#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char *argv[])
{
    // A URL scheme is only accepted before the application object exists.
    TBarePage::RegisterScheme();
    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZoHTMLBench"));

    QCommandLineParser Parser;
    Parser.setApplicationDescription(QStringLiteral(
        "Measures the editor controls shown in a window against a bare QWebEnginePage doing the same work."));
    Parser.addHelpOption();
    const QCommandLineOption Large(QStringLiteral("large"), QStringLiteral("Also measure the 10 MB document."));
    const QCommandLineOption Runs(QStringLiteral("runs"), QStringLiteral("Runs per measurement (default 5)."),
                                  QStringLiteral("count"), QStringLiteral("5"));
    const QCommandLineOption LargeRuns(QStringLiteral("large-runs"),
                                       QStringLiteral("Runs per 10 MB measurement (default 3)."),
                                       QStringLiteral("count"), QStringLiteral("3"));
    Parser.addOptions({Large, Runs, LargeRuns});
    Parser.process(Application);

    TBenchOptions Options;
    Options.Large = Parser.isSet(Large);
    Options.Runs = qMax(1, Parser.value(Runs).toInt());
    Options.LargeRuns = qMax(1, Parser.value(LargeRuns).toInt());

    // An error inside an editor's event handler is reported here instead of in a message box
    // that nobody would close.
    int HandlerErrors = 0;
    SetApplicationExceptionDisplay([&HandlerErrors](const QString &AMessage) {
        ++HandlerErrors;
        std::fprintf(stderr, "error in an event handler: %s\n", qPrintable(AMessage));
    });

    try {
        const int Result = TBenchRunner(Options).Run();
        return Result != 0 || HandlerErrors > 0 ? 1 : 0;
    } catch (const std::exception &Error) {
        std::fprintf(stderr, "benchmark failed: %s\n", Error.what());
        return 2;
    }
}

// The benchmark program: the editors against a bare Qt WebEngine page and side by side with Qt's
// own rich text, as tables of medians.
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
        "Measures the editor controls shown in a window against a bare QWebEnginePage doing the same work, "
        "then side by side with QTextEdit and the raw engine."));
    Parser.addHelpOption();
    const QCommandLineOption Large(QStringLiteral("large"), QStringLiteral("Also measure the 10 MB document."));
    const QCommandLineOption Runs(QStringLiteral("runs"), QStringLiteral("Runs per measurement (default 5)."),
                                  QStringLiteral("count"), QStringLiteral("5"));
    const QCommandLineOption LargeRuns(QStringLiteral("large-runs"),
                                       QStringLiteral("Runs per 10 MB measurement (default 3)."),
                                       QStringLiteral("count"), QStringLiteral("3"));
    const QCommandLineOption SideBySide(QStringLiteral("side-by-side"),
                                        QStringLiteral("Run only the side-by-side comparison with QTextEdit."));
    const QCommandLineOption SideRuns(QStringLiteral("side-runs"),
                                      QStringLiteral("Runs per side-by-side measurement (default 3; two fewer at 10 MB)."),
                                      QStringLiteral("count"), QStringLiteral("3"));
    const QCommandLineOption RawDeadline(QStringLiteral("raw-deadline"),
                                         QStringLiteral("Seconds a raw engine formatting run may take "
                                                        "(default 20, with --large 120)."),
                                         QStringLiteral("seconds"));
    const QCommandLineOption KeyAfterFormat(QStringLiteral("key-after-format"),
                                            QStringLiteral("Of the side-by-side comparison, measure only the key "
                                                           "typed after a select-all Bold."));
    Parser.addOptions({Large, Runs, LargeRuns, SideBySide, SideRuns, RawDeadline, KeyAfterFormat});
    Parser.process(Application);

    TBenchOptions Options;
    Options.Large = Parser.isSet(Large);
    Options.Runs = qMax(1, Parser.value(Runs).toInt());
    Options.LargeRuns = qMax(1, Parser.value(LargeRuns).toInt());
    Options.SideBySideOnly = Parser.isSet(SideBySide);
    Options.KeyAfterFormatOnly = Parser.isSet(KeyAfterFormat);
    Options.SideRuns = qMax(1, Parser.value(SideRuns).toInt());
    // The raw engine's formatting is quadratic: at 1 MB it takes 20 s to minutes on this kind of
    // machine; the shorter default keeps a run without --large within about five minutes.
    const int RawSeconds = Parser.isSet(RawDeadline) ? Parser.value(RawDeadline).toInt() : Options.Large ? 120 : 20;
    Options.RawDeadline = qMax(1, RawSeconds) * 1000;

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

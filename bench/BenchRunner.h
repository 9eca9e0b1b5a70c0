// TBenchRunner: runs every measurement of the benchmark and prints the table of results.
#pragma once

#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <functional>
#include <memory>

class TBarePage;
class TEditorSubject;
class TWindowSubject;

struct TBenchOptions
{
    int Runs = 5;          // runs per measurement, the median is reported
    int LargeRuns = 3;     // runs of the 10 MB measurements
    int RoundTrips = 51;   // engine round trips measured
    bool Large = false;    // include the 10 MB document
    bool SideBySideOnly = false; // measure only the side-by-side comparison
    bool KeyAfterFormatOnly = false; // of the comparison, only the key after a select-all format
    int SideRuns = 3;            // runs of the side-by-side measurements (two fewer at 10 MB)
    int RawDeadline = 20000;     // ms a raw engine formatting run of the comparison may take
};

// Measures the editors, each shown in a window as a user has it, against a bare
// Qt WebEngine page doing the same work in the same run, and prints for each operation the
// median times, their ratio and the ratio it should stay within; beside them, the same bare
// page shown in a view, whose ratio tells what being on screen costs. Every timed call is one call
// of an editor's public interface; checks and settling happen outside the timed calls. Then the
// side-by-side comparison with Qt's own rich text (TSideBySide) runs on the same documents.
class TBenchRunner
{
public:
    explicit TBenchRunner(const TBenchOptions &AOptions);
    ~TBenchRunner();
    // Runs everything; the result is the process's exit code (0: every check passed).
    int Run();

private:
    // The editors against the bare page, as one table.
    void MeasureAgainstBarePage();

    struct TResult
    {
        QString Operation;
        double Editor = 0;
        double Bare = 0;
        double Shown = 0;
        double Target = 0; // the highest acceptable ratio over the bare page; 0 for none
        bool TargetShown = false; // the target holds against the shown bare page
    };
    // The times of one operation: the editor, the bare page, and the bare page shown in a view.
    struct TSeries
    {
        QVector<double> Editor, Bare, Shown;
    };
    void MeasureStartUp(const QString &AOperation, const std::function<std::unique_ptr<TWindowSubject>()> &ACreate);
    void MeasureLoadAndSave(qint64 ASize, int ARuns, double ATarget);
    void MeasureRoundTrip();
    void MeasureStateRefresh();
    // A quick operation, timed over many runs against one bare script.
    void MeasureQuick(const QString &AOperation, const std::function<void(TEditorSubject &)> &AEditorWork,
                      const QString &ABareScript, double ATarget);
    void MeasureCommand(const QString &AOperation, const std::function<void(TEditorSubject &)> &AEditorCommand,
                        const QString &ABareScript, const QString &ACheck);
    void MeasureHtmlEditStreams(qint64 ASize, int ARuns);

    QString DocumentFile(qint64 ASize);
    QString OutputFile(const QString &AName) const;
    // Adds AOperation's medians to the table; with ATargetShown its target ratio is over the
    // shown bare page instead of the viewless one.
    void Report(const QString &AOperation, const TSeries &ASeries, double ATarget, bool ATargetShown = false);
    // Times AWork on the bare page and then on the shown bare page.
    void TimeBare(TSeries &ASeries, TBarePage &ABare, TBarePage &AShown, const std::function<void(TBarePage &)> &AWork);
    void Check(bool ACondition, const QString &AWhat);
    // Both pages hold a document with the same number of elements.
    void CheckSameDocument(TWindowSubject &AEditor, TBarePage &ABare, const QString &AWhat);
    void PrintTable() const;
    void PrintFailures() const;

    TBenchOptions FOptions;
    QTemporaryDir FDir;
    QHash<qint64, QString> FFiles;
    QVector<TResult> FResults;
    QStringList FFailures;
};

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
};

// Measures the editors, each shown in a window as a user has it, against a bare
// Qt WebEngine page doing the same work in the same run, and prints for each operation the
// median times, their ratio and the ratio it should stay within. Every timed call is one call
// of an editor's public interface; checks and settling happen outside the timed calls.
class TBenchRunner
{
public:
    explicit TBenchRunner(const TBenchOptions &AOptions);
    ~TBenchRunner();
    // Runs everything; the result is the process's exit code (0: every check passed).
    int Run();

private:
    struct TResult
    {
        QString Operation;
        double Editor = 0;
        double Bare = 0;
        double Target = 0; // the highest acceptable ratio; 0 for none
    };
    void MeasureStartUp(const QString &AOperation, const std::function<std::unique_ptr<TWindowSubject>()> &ACreate);
    void MeasureLoadAndSave(qint64 ASize, int ARuns, double ATarget);
    void MeasureRoundTrip();
    void MeasureCommand(const QString &AOperation, const std::function<void(TEditorSubject &)> &AEditorCommand,
                        const QString &ABareScript, const QString &ACheck);
    void MeasureHtmlEditStreams(qint64 ASize, int ARuns);

    QString DocumentFile(qint64 ASize);
    QString OutputFile(const QString &AName) const;
    void Report(const QString &AOperation, const QVector<double> &AEditor, const QVector<double> &ABare,
                double ATarget);
    void Check(bool ACondition, const QString &AWhat);
    void PrintTable() const;

    TBenchOptions FOptions;
    QTemporaryDir FDir;
    QHash<qint64, QString> FFiles;
    QVector<TResult> FResults;
    QStringList FFailures;
};

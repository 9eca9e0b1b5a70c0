// TSideBySide: the editors side by side with Qt's own rich text and the bare engine.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

class TSideSubject;

struct TSideOptions
{
    int Runs = 3;                // runs per measurement at 100 KB and 1 MB; 10 MB takes two fewer
    bool Large = false;          // include the 10 MB document
    int RawDeadline = 20000;     // ms a raw engine formatting run may take before it is abandoned
    int OperationBudget = 20000; // ms of runs after which an operation is not run again
    int Keys = 15;               // key presses timed per subject and size
    int KeyDeadline = 10000;     // ms one key press may take
    bool KeyAfterFormatOnly = false; // measure only the key after a select-all format
};

// Measures, first, each subject's start-up to an editable document; then, for each document
// size, Qt's QTextEdit, the bare engine in a shown view, and the two controls (TZoHTMLEditor,
// THtmlEdit) shown in windows of the same size, doing the same jobs: load and lay out,
// serialise, the floor of formatting everything (one style given to the whole body and the
// layout forced, in the subject's own page), select all and format, refresh the tool bar's
// states with everything selected, type a key with the state tracking on (and the time the
// agent's own handlers spent per key, as the agent counts it in the page), and the memory of
// the whole process tree with the document loaded and typed into. Prints one table per size
// with medians, each control's figure against the base its target names (QTextEdit, its own
// floor, the raw engine, the other control) and the target (MET/MISSED). A missed target is
// reported, not failed; a control raising an error or a result that does not show in the
// document is a failure.
class TSideBySide
{
public:
    // The file name of a generated document of exactly ASize bytes.
    using TDocumentSource = std::function<QString(qint64 ASize)>;

    TSideBySide(const TSideOptions &AOptions, TDocumentSource ADocuments);
    ~TSideBySide();

    // Measures every size and prints its table; the failures found.
    QStringList Run();

private:
    enum TSubject { sTextEdit, sRaw, sEditor, sHtmlEdit, SubjectCount };
    enum TRow { rLoad, rSerialise, rFloor, rBold, rCenter, rList, rState, rTyping, rKeyAfterFormat, rOwnCost,
                rResident, rProportional, RowCount };
    // The figures of one subject for one operation.
    struct TCell
    {
        QVector<double> Samples;
        double Limit = 0; // a run blew this deadline (ms): the figure is "more than" it
        QString Error;    // the operation raised this
    };
    using TTable = std::array<std::array<TCell, SubjectCount>, RowCount>;

    static std::unique_ptr<TSideSubject> Create(TSubject ASubject);
    // Ends the subject's renderer (stuck in a command) and makes the subject afresh.
    static void Restart(std::unique_ptr<TSideSubject> &ASubject, TSubject AKind);
    void MeasureSubject(TSubject AKind, qint64 ASize, TTable &ATable);
    void MeasureFormat(std::unique_ptr<TSideSubject> &ASubject, TSubject AKind, int ACommand, TCell &ACell,
                       const QString &AWhat);
    // Nothing selected and the page settled: the start of every select-all measurement.
    void StartUnselected(TSideSubject &ASubject);
    void MeasureFloor(TSideSubject &ASubject, TCell &ACell);
    void MeasureTyping(TSideSubject &ASubject, TCell &ACell, TCell &AOwnCost);
    // The first key press after a select-all Bold, typed where a click put the caret.
    void MeasureKeyAfterFormat(std::unique_ptr<TSideSubject> &ASubject, TSubject AKind, const QString &ADocument,
                               TCell &ACell);
    // Each subject's start-up to an editable document, as a table of its own.
    void MeasureStartUp();
    void PrintTable(qint64 ASize, const TTable &ATable) const;
    // Every sample of AKind at ASize, one line per row.
    void PrintSamples(TSubject AKind, qint64 ASize, const TTable &ATable) const;
    void Check(bool ACondition, const QString &AWhat);

    TSideOptions FOptions;
    TDocumentSource FDocuments;
    QStringList FFailures;
};

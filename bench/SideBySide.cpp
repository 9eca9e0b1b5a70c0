// The side-by-side comparison of the editors with Qt's own rich text and the bare engine.
#include "bench/SideBySide.h"

#include "bench/BenchIO.h"
#include "bench/BenchTiming.h"
#include "bench/EditorSubject.h"
#include "bench/HtmlEditSubject.h"
#include "bench/ProcessMemory.h"
#include "bench/RawEngineSubject.h"
#include "bench/SideSubject.h"
#include "bench/TextEditSubject.h"

#include <csignal>
#include <numeric>
#include <sys/types.h>

using namespace BenchIO;
using BenchTiming::Median;
using BenchTiming::PumpEvents;
using BenchTiming::Time;

namespace {

// The order must follow rBold, rCenter, rList: MeasureSubject finds a command's row as rBold +
// index, so index 2 has to be the list command. Its loop also counts to 3 by hand.
const TSideCommand Commands[] = {TSideCommand::Bold, TSideCommand::JustifyCenter, TSideCommand::InsertUnorderedList};

// Indexed by TSubject, so the order is that of the enumeration: QTextEdit at 0, THtmlEdit at 3.
const char *const SubjectNames[] = {"QTextEdit", "raw engine", "TZoHTMLEditor", "THtmlEdit"};

// Indexed by TRow; a row added to or moved in the enumeration needs the same change here, or
// figures print under another operation's name.
const char *const RowNames[] = {"load and lay out",
                                "serialise",
                                "floor: select all, restyle body, layout",
                                "select all + Bold",
                                "select all + JustifyCenter",
                                "select all + InsertUnorderedList",
                                "state refresh, all selected",
                                "typing latency (key to refresh)",
                                "key after select all + Bold",
                                "our own cost per key press",
                                "memory RSS, all processes (MB)",
                                "memory PSS, all processes (MB)"};

// What a control's figure is held against: nothing, a ratio over a base (QTextEdit, the
// control's own floor, the raw engine, TZoHTMLEditor), at most a margin over the raw engine,
// or an absolute bound.
struct TTarget
{
    enum TKind { None, OverTextEdit, OverFloor, OverRaw, OverEditor, AboveRaw, Absolute } Kind = None;
    double Value = 0;

    // For these kinds PrintTable compares value / base with Value. AboveRaw compares the
    // difference from the raw engine instead, and Absolute the control's own median.
    bool IsRatio() const { return Kind == OverTextEdit || Kind == OverFloor || Kind == OverRaw || Kind == OverEditor; }
    // Words the target for the last but one column: {OverFloor, 1.2} gives "<= 1.2 x own floor",
    // and {AboveRaw, 150} on a memory row gives "<= raw engine + 150 MB". Only the last two kinds
    // carry a unit, as ratios have none.
    QString Text(bool AMegabytes) const
    {
        const QString Unit = AMegabytes ? QStringLiteral("MB") : QStringLiteral("ms");
        switch (Kind) {
        case OverTextEdit: return QStringLiteral("<= %1 x QTextEdit").arg(Value, 0, 'f', 1);
        case OverFloor: return QStringLiteral("<= %1 x own floor").arg(Value, 0, 'f', 1);
        case OverRaw: return QStringLiteral("<= %1 x raw engine").arg(Value, 0, 'f', 1);
        case OverEditor: return QStringLiteral("<= %1 x TZoHTMLEditor").arg(Value, 0, 'f', 1);
        case AboveRaw: return QStringLiteral("<= raw engine + %1 %2").arg(Value).arg(Unit);
        case Absolute: return QStringLiteral("<= %1 %2").arg(Value).arg(Unit);
        case None: break;
        }
        return QStringLiteral("-");
    }
};

double Seconds(double AMilliseconds)
{
    return AMilliseconds / 1000;
}

} // namespace

TSideBySide::TSideBySide(const TSideOptions &AOptions, TDocumentSource ADocuments)
    : FOptions(AOptions)
    , FDocuments(std::move(ADocuments))
{
}

TSideBySide::~TSideBySide() = default;

// A new subject of the given kind, owned by the caller. Only the SubjectCount marker yields null,
// so callers that loop below it use the result unchecked.
std::unique_ptr<TSideSubject> TSideBySide::Create(TSubject ASubject)
{
    switch (ASubject) {
    case sTextEdit: return std::make_unique<TTextEditSubject>();
    case sRaw: return std::make_unique<TRawEngineSubject>();
    case sEditor: return std::make_unique<TEditorSubject>();
    case sHtmlEdit: return std::make_unique<THtmlEditSubject>();
    case SubjectCount: break;
    }
    return nullptr;
}

void TSideBySide::Restart(std::unique_ptr<TSideSubject> &ASubject, TSubject AKind)
{
    // The subject is the one that knows its renderer, so the id is read before the subject is
    // destroyed.
    const qint64 Renderer = ASubject->RendererPid();
    // The test matters: kill with 0 signals the caller's whole process group and with -1 every
    // process it may signal, which would end the benchmark itself.
    if (Renderer > 0)
        ::kill(pid_t(Renderer), SIGKILL);
    ASubject.reset();
    PumpEvents(500);
    // The new subject holds no document. Callers go on only with steps that load one first.
    ASubject = Create(AKind);
    ASubject->Settle();
}

// A failed check is printed at once and kept for the result of Run; the measuring goes on, so one
// run can gather several failures.
void TSideBySide::Check(bool ACondition, const QString &AWhat)
{
    if (ACondition)
        return;
    FFailures << AWhat;
    Print(QStringLiteral("CHECK FAILED: %1").arg(AWhat));
}

// Times one select-all format and adds it to ACell. The subject is passed as a reference to its
// owner because a missed deadline replaces the object; a plain reference to the subject taken
// before the call would dangle after it.
void TSideBySide::MeasureFormat(std::unique_ptr<TSideSubject> &ASubject, TSubject AKind, int ACommand,
                                TCell &ACell, const QString &AWhat)
{
    const TSideCommand Command = Commands[ACommand];
    // Collapsing the selection first keeps its cost out of the time and makes the selecting part
    // of what is timed in each run.
    StartUnselected(*ASubject);
    bool Finished = false;
    const double Elapsed = Time([&] { Finished = ASubject->SelectAllAndFormat(Command, FOptions.RawDeadline); });
    if (!Finished) {
        // A limit above 0 stops MeasureSubject from running this command again at this size and
        // makes the table print, for 20000 ms, "> 20 s" in place of a median. On the Bold row it
        // also rules out the key-after-format measurement.
        ACell.Limit = FOptions.RawDeadline;
        Print(QStringLiteral("  %1 gave no answer within %2 s; not run again").arg(AWhat).arg(Seconds(FOptions.RawDeadline)));
        Restart(ASubject, AKind);
        return;
    }
    ACell.Samples << Elapsed;
    // Coverage is read only after the first finished run of a cell, and outside the timed call, so
    // the check never adds to a sample.
    if (ACell.Samples.size() == 1) {
        // The result must be in the document: a command that formats nothing would be fast.
        const double Covered = ASubject->Coverage(Command);
        Print(QStringLiteral("  %1: %2 % of the visible text formatted").arg(AWhat).arg(Covered * 100, 0, 'f', 1));
        // Lists cannot take the text inside tables; the other two reach every character.
        Check(Covered >= (Command == TSideCommand::InsertUnorderedList ? 0.5 : 0.95),
              QStringLiteral("%1 formats the whole document (%2 %)").arg(AWhat).arg(Covered * 100, 0, 'f', 1));
    }
    ASubject->Settle();
}

void TSideBySide::StartUnselected(TSideSubject &ASubject)
{
    QVariant Collapsed;
    ASubject.RunPageScript(SideScripts::CollapseSelection(), &Collapsed);
    ASubject.Settle();
}

// Gives the lower bound that OverFloor targets divide by: selecting the body and restyling it are
// timed as one figure, without the editor's own command code.
void TSideBySide::MeasureFloor(TSideSubject &ASubject, TCell &ACell)
{
    StartUnselected(ASubject);
    QVariant Selected, Height;
    const double Elapsed = Time([&] {
        ASubject.RunPageScript(SideScripts::SelectAllBody(), &Selected);
        ASubject.RunPageScript(SideScripts::RestyleBody(), &Height);
    });
    // A subject whose page script returns no height gets no sample; its floor cell stays empty and
    // prints as "-".
    if (!Height.isValid())
        return;
    ACell.Samples << Elapsed;
    // The command that follows finds the document as loaded again, laid out.
    QVariant Restored;
    ASubject.RunPageScript(SideScripts::RestoreBody(), &Restored);
    ASubject.Settle();
}

void TSideBySide::MeasureTyping(TSideSubject &ASubject, TCell &ACell, TCell &AOwnCost)
{
    // The agent counts the time its own handlers take; each key's share is read after the key's
    // late notifications (the selection's change) have run.
    const auto OwnTime = [&ASubject](bool &AKnown) {
        // The script returns a list of two, of which the first item is the running total used
        // here. Any other answer means that the subject keeps no such count, and AKnown turns
        // false.
        QVariant Costs;
        AKnown = ASubject.RunPageScript(SideScripts::OwnCosts(), &Costs) && Costs.toList().size() == 2;
        return AKnown ? Costs.toList().at(0).toDouble() : 0.0;
    };
    ASubject.PrepareTyping();
    PumpEvents(300);
    bool Counted = false;
    // The total so far is the starting point, so time spent before the first key is not charged to
    // it. With 12.4 before and 13.1 after a key, that key's sample is 0.7.
    double Before = OwnTime(Counted);
    // Keys count from 1 because the number is handed to TypeKey as the amount typed so far; the
    // raw engine builds its check of the text before the caret from it.
    for (int Key = 1; Key <= FOptions.Keys; ++Key) {
        bool Typed = false;
        const double Elapsed = Time([&] { Typed = ASubject.TypeKey(Key, FOptions.KeyDeadline); });
        if (!Typed) {
            // One late key ends the series. Samples already taken remain and are still listed by
            // PrintSamples, but the limit makes the table show the cell as over its deadline.
            ACell.Limit = FOptions.KeyDeadline;
            return;
        }
        ACell.Samples << Elapsed;
        // Painting and late notifications of one key stay out of the next one's time.
        PumpEvents(60);
        if (Counted) {
            const double After = OwnTime(Counted);
            AOwnCost.Samples << After - Before;
            // Moving the base forward makes the next sample hold one key's share and not the sum
            // since the first.
            Before = After;
        }
    }
}

void TSideBySide::MeasureKeyAfterFormat(std::unique_ptr<TSideSubject> &ASubject, TSubject AKind,
                                        const QString &ADocument, TCell &ACell)
{
    // A select-all format leaves the whole document laid out and selected: the key that follows
    // pays for whatever the format left the engine to do, as a user who clicks and types at once.
    ASubject->LoadDocument(ADocument);
    // The load is settled before the format begins, so that none of its leftover work is mistaken
    // for work the format left behind.
    ASubject->Settle();
    ASubject->Activate();
    StartUnselected(*ASubject);
    // The Bold is only preparation here and is not timed. Its deadline still counts: a miss marks
    // this cell, which ends the caller's loop, and the stuck subject is replaced.
    if (!ASubject->SelectAllAndFormat(TSideCommand::Bold, FOptions.RawDeadline)) {
        ACell.Limit = FOptions.RawDeadline;
        Restart(ASubject, AKind);
        return;
    }
    // No Settle or PumpEvents stands between the format and the key. Either would let the engine
    // finish the pending work untimed, and that work is what this row is meant to show.
    ASubject->PrepareTyping();
    bool Typed = false;
    const double Elapsed = Time([&] { Typed = ASubject->TypeKey(1, FOptions.KeyDeadline); });
    if (!Typed) {
        ACell.Limit = FOptions.KeyDeadline;
        return;
    }
    ACell.Samples << Elapsed;
    PumpEvents(60);
}

void TSideBySide::MeasureStartUp()
{
    // The first page of the process starts the engine itself; no subject pays that here.
    for (int Subject = 0; Subject < SubjectCount; ++Subject) {
        // The temporary subject lives until the end of the statement, so it is settled and then
        // destroyed before the next one is made.
        Create(TSubject(Subject))->Settle();
        PumpEvents(300);
    }
    std::array<QVector<double>, SubjectCount> Samples;
    // Start-up is run at least three times even when fewer runs are asked for: Runs = 1 gives 3,
    // Runs = 5 gives 5.
    const int Runs = qMax(3, FOptions.Runs);
    for (int Run = 0; Run < Runs; ++Run) {
        // Each run goes through all the subjects in turn, so a slow spell of the machine falls on
        // all of them rather than on one subject's whole series.
        for (int Subject = 0; Subject < SubjectCount; ++Subject) {
            std::unique_ptr<TSideSubject> Created;
            try {
                // Created is declared outside the timed function, so the sample covers
                // construction alone; settling and destruction follow untimed.
                Samples[Subject] << Time([&] { Created = Create(TSubject(Subject)); });
            } catch (const std::exception &Error) {
                Check(false, QStringLiteral("%1 starts: %2").arg(QString::fromLatin1(SubjectNames[Subject]),
                                                                  QString::fromUtf8(Error.what())));
                // One subject that cannot start ends the start-up part without a table, since the
                // ratios need every column. Run carries on with the document sizes.
                return;
            }
            Created->Settle();
            Created.reset();
            PumpEvents(300);
        }
    }
    // The raw engine's start-up is a bare page shown in a view: loaded blank and in design mode.
    const double Shown = Median(Samples[sRaw]);
    // The largest ratio to the bare page that still counts as met: 214 ms against 200 ms is 1.07
    // and MET, 230 ms is 1.15 and MISSED.
    const double Target = 1.1;
    Print(QString());
    Print(QStringLiteral("start-up to an editable blank document, shown (medians of %1 runs, ms)").arg(Runs));
    // The heading and the row below use the same field widths and must be changed together. A
    // negative width pads on the right, which aligns the text to the left.
    Print(QStringLiteral("%1 %2 %3 %4 %5  %6 %7").arg(QStringLiteral("operation"), -33)
              .arg(QStringLiteral("QTextEdit"), 10).arg(QStringLiteral("shown bare"), 10)
              .arg(QStringLiteral("TZoHTMLEditor"), 13).arg(QStringLiteral("THtmlEdit"), 10)
              .arg(QStringLiteral("target"), -24).arg(QStringLiteral("TZoHTMLEditor / THtmlEdit")));
    QString Verdicts[2];
    for (int Index = 0; Index < 2; ++Index) {
        // A zero base gives ratio 0 instead of a division by zero, and the test for Ratio > 0
        // below turns that into MISSED.
        const double Ratio = Shown > 0 ? Median(Samples[Index == 0 ? sEditor : sHtmlEdit]) / Shown : 0;
        Verdicts[Index] = QStringLiteral("%1 %2").arg(Ratio, 0, 'f', 2)
                              .arg(Ratio > 0 && Ratio <= Target ? QStringLiteral("MET") : QStringLiteral("MISSED"));
    }
    Print(QStringLiteral("%1 %2 %3 %4 %5  %6 %7").arg(QStringLiteral("start-up"), -33)
              .arg(Milliseconds(Median(Samples[sTextEdit])), 10).arg(Milliseconds(Shown), 10)
              .arg(Milliseconds(Median(Samples[sEditor])), 13).arg(Milliseconds(Median(Samples[sHtmlEdit])), 10)
              .arg(QStringLiteral("<= %1 x shown bare page").arg(Target, 0, 'f', 1), -24)
              .arg(QStringLiteral("%1 / %2").arg(Verdicts[0], Verdicts[1])));
}

// Fills the column of AKind in ATable: loads, serialisation, states, floor and formats first, then
// the key after a format, typing and memory. An exception is booked on the row being measured and
// the rows after it stay empty, while the other subjects are still measured.
void TSideBySide::MeasureSubject(TSubject AKind, qint64 ASize, TTable &ATable)
{
    const QString Document = FDocuments(ASize);
    // With 3 runs asked for, a 10 MB document gets 1; the lower bound keeps 1 when fewer than 3
    // are asked for.
    const int Runs = ASize >= 10 * MB ? qMax(1, FOptions.Runs - 2) : FOptions.Runs;
    const QString Subject = QString::fromLatin1(SubjectNames[AKind]);
    const auto What = [&](TRow ARow) {
        return QStringLiteral("%1 %2, %3").arg(Subject, SizeLabel(ASize), QString::fromLatin1(RowNames[ARow]));
    };
    const auto CellOf = [&](TRow ARow) -> TCell & { return ATable[ARow][AKind]; };
    // Time already spent on a cell, held against the budget. With 20000 ms allowed and Bold taking
    // 12000 ms, the first two runs go ahead (0 and 12000 spent) and the third is skipped at 24000.
    const auto Spent = [](const TCell &ACell) {
        return std::accumulate(ACell.Samples.begin(), ACell.Samples.end(), 0.0);
    };

    // The step in progress, set before each measurement because the handler at the end uses it to
    // choose the cell and the wording of the failure.
    TRow Current = rLoad;
    std::unique_ptr<TSideSubject> Measured;
    try {
        Measured = Create(AKind);
        Measured->Settle();
        for (int Run = 0; Run < Runs && !FOptions.KeyAfterFormatOnly; ++Run) {
            for (int Command = 0; Command < 3; ++Command) {
                const TRow Row = TRow(rBold + Command);
                const bool Format = CellOf(Row).Limit == 0 && Spent(CellOf(Row)) < FOptions.OperationBudget;
                // The first command of a run also measures the states; the others load only to format.
                if (Command > 0 && !Format)
                    continue;
                // Every command starts from the freshly loaded document, whose load and
                // serialisation are measured on the way.
                Current = rLoad;
                // One load and one serialisation per command, not per run: three runs of three
                // commands give nine samples for each of these rows.
                CellOf(rLoad).Samples << Time([&] { Measured->LoadDocument(Document); });
                Measured->Settle();
                Measured->Activate();
                Current = rSerialise;
                QString Serialised;
                CellOf(rSerialise).Samples << Time([&] { Serialised = Measured->SerialiseDocument(); });
                if (Run == 0 && Command == 0)
                    Check(Serialised.size() > ASize / 4, QStringLiteral("%1 gives the document (%2 characters)")
                                                             .arg(What(rSerialise)).arg(Serialised.size()));
                // Drops the text of the whole document before the next measurements start.
                Serialised.clear();
                if (Command == 0) {
                    Current = rState;
                    // The selection is made and settled first, so the refreshes time only the
                    // reading of states.
                    Measured->SelectEverything();
                    Measured->Settle();
                    for (int Refresh = 0; Refresh < 5; ++Refresh) {
                        CellOf(rState).Samples << Time([&] { Measured->RefreshState(); });
                        // The controls keep the states they read until the event loop runs.
                        PumpEvents(30);
                    }
                    Current = rFloor;
                    // The floor is measured before the format, while the document is still as
                    // loaded; MeasureFloor puts the body back for the command that follows.
                    MeasureFloor(*Measured, CellOf(rFloor));
                }
                if (Format) {
                    Current = Row;
                    // Measured may own a new, empty subject after this call, which is why every
                    // pass begins with a load.
                    MeasureFormat(Measured, AKind, Command, CellOf(Row), What(Row));
                }
            }
        }
        // The raw engine's select-all Bold that blew its deadline is not run again.
        Current = rKeyAfterFormat;
        // In the KeyAfterFormatOnly mode the loop above does not run, so Bold's limit is still 0
        // and this measurement goes ahead.
        for (int Run = 0; Run < Runs && CellOf(rBold).Limit == 0 && CellOf(rKeyAfterFormat).Limit == 0; ++Run)
            MeasureKeyAfterFormat(Measured, AKind, Document, CellOf(rKeyAfterFormat));
        if (CellOf(rKeyAfterFormat).Limit > 0)
            Print(QStringLiteral("  %1: no result within %2 s")
                      .arg(What(rKeyAfterFormat)).arg(Seconds(CellOf(rKeyAfterFormat).Limit)));

        if (FOptions.KeyAfterFormatOnly) {
            Measured.reset();
            PumpEvents(1000);
            PrintSamples(AKind, ASize, ATable);
            return;
        }
        Current = rTyping;
        // The formatting and the keys above changed the document, so typing and memory start from
        // a fresh load.
        Measured->LoadDocument(Document);
        Measured->Settle();
        MeasureTyping(*Measured, CellOf(rTyping), CellOf(rOwnCost));
        if (CellOf(rTyping).Limit > 0)
            Print(QStringLiteral("  %1: a key press showed no result within %2 s")
                      .arg(What(rTyping)).arg(Seconds(FOptions.KeyDeadline)));

        // The document stays loaded; the renderers and the engine's caches have settled.
        Current = rResident;
        PumpEvents(1000);
        // The figure covers the whole process tree, the benchmark included, and not the subject's
        // share alone. Run prints the tree's size before any subject exists for comparison.
        const TProcessMemory Memory = TProcessMemory::OfProcessTree();
        CellOf(rResident).Samples << Memory.Resident;
        // The proportional sum leaves out each process whose figure could not be read. A partial
        // sum would look too small, so the cell then stays empty.
        if (Memory.HasProportional)
            CellOf(rProportional).Samples << Memory.Proportional;
    } catch (const std::exception &Error) {
        CellOf(Current).Error = QString::fromUtf8(Error.what());
        Check(false, QStringLiteral("%1 failed: %2").arg(What(Current), CellOf(Current).Error));
        // Measured is still null when Create itself threw. Otherwise the renderer may be busy with
        // the failed step, and it is ended before the subject is destroyed.
        if (Measured && Measured->RendererPid() > 0)
            ::kill(pid_t(Measured->RendererPid()), SIGKILL);
    }
    // The subject has to be gone before the next one is measured, or its processes would count in
    // the next one's memory.
    Measured.reset();
    PumpEvents(1000);
    PrintSamples(AKind, ASize, ATable);
}

void TSideBySide::PrintSamples(TSubject AKind, qint64 ASize, const TTable &ATable) const
{
    for (int Row = 0; Row < RowCount; ++Row) {
        // Rows without samples are left out, but a row that met its deadline or an error later
        // still lists the samples it had gathered.
        const TCell &Cell = ATable[Row][AKind];
        QStringList Texts;
        for (double Sample : Cell.Samples)
            Texts << Milliseconds(Sample);
        if (!Texts.isEmpty())
            Print(QStringLiteral("  %1 %2, %3 [%4]").arg(QString::fromLatin1(SubjectNames[AKind]), SizeLabel(ASize),
                                                      QString::fromLatin1(RowNames[Row]), Texts.join(QLatin1Char(' '))));
    }
}

void TSideBySide::PrintTable(qint64 ASize, const TTable &ATable) const
{
    // The target of control AEditor (0: TZoHTMLEditor, 1: THtmlEdit) for ARow.
    const auto TargetOf = [ASize](int ARow, int AEditor) {
        TTarget Target;
        // A 100 KB document is neither Medium nor Large, so only serialisation, typing and the
        // agent's own cost have a target there. The floor, the key after a format and PSS have
        // none at any size.
        const bool Large = ASize >= 10 * MB, Medium = ASize >= MB && !Large;
        switch (ARow) {
        case rBold: case rCenter: case rList:
            if (ASize >= MB)
                Target = {TTarget::OverFloor, 1.2};
            break;
        case rState:
            if (Medium)
                Target = {TTarget::Absolute, 16};
            else if (Large)
                Target = {TTarget::Absolute, 100};
            break;
        case rLoad:
            if (Large)
                Target = {TTarget::OverTextEdit, 0.7};
            break;
        case rSerialise:
            // The two controls have different bases here: TZoHTMLEditor may take half of
            // QTextEdit's time, THtmlEdit 1.2 times that of TZoHTMLEditor.
            Target = AEditor == 0 ? TTarget{TTarget::OverTextEdit, 0.5} : TTarget{TTarget::OverEditor, 1.2};
            break;
        case rTyping: Target = {TTarget::AboveRaw, 1}; break;
        case rOwnCost:
            if (!Large)
                Target = {TTarget::Absolute, 1};
            break;
        case rResident:
            if (Large)
                Target = {TTarget::Absolute, 1500};
            else if (Medium)
                Target = {TTarget::AboveRaw, 150};
            break;
        }
        return Target;
    };
    const auto Megabytes = [](int ARow) { return ARow == rResident || ARow == rProportional; };
    // An empty cell is neither failed nor known. That difference decides between "MISSED" and "?"
    // below.
    const auto Failed = [](const TCell &ACell) { return !ACell.Error.isEmpty() || ACell.Limit > 0; };
    const auto Known = [&](const TCell &ACell) { return !Failed(ACell) && !ACell.Samples.isEmpty(); };
    const auto CellText = [&](int ARow, const TCell &ACell) {
        // The order matters: a cell with an error or a limit can also hold samples, and their
        // median would hide the failure.
        if (!ACell.Error.isEmpty())
            return QStringLiteral("error");
        if (ACell.Limit > 0)
            return QStringLiteral("> %1 s").arg(Seconds(ACell.Limit));
        if (ACell.Samples.isEmpty())
            return QStringLiteral("-");
        const double Value = Median(ACell.Samples);
        if (Megabytes(ARow))
            return QString::number(Value, 'f', 0);
        return ARow == rOwnCost ? QString::number(Value, 'f', 2) : Milliseconds(Value);
    };

    Print(QString());
    Print(QStringLiteral("side by side, %1 document (medians; ms unless marked MB)").arg(SizeLabel(ASize)));
    Print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8 %9").arg(QStringLiteral("operation"), -36)
              .arg(QStringLiteral("QTextEdit"), 10).arg(QStringLiteral("raw engine"), 10)
              .arg(QStringLiteral("TZoHTMLEditor"), 13).arg(QStringLiteral("THtmlEdit"), 10)
              .arg(QStringLiteral("Zo vs base"), 10).arg(QStringLiteral("HE vs base"), 10)
              .arg(QStringLiteral("target"), -44).arg(QStringLiteral("TZoHTMLEditor / THtmlEdit")));
    for (int Row = 0; Row < RowCount; ++Row) {
        if (FOptions.KeyAfterFormatOnly && Row != rKeyAfterFormat)
            continue;
        const auto &Cells = ATable[Row];
        // Gives 0 for an empty cell so that Median is not called without samples; Known and
        // BaseValue > 0 keep that 0 from being used as a figure.
        const auto MedianOf = [](const TCell &ACell) { return ACell.Samples.isEmpty() ? 0 : Median(ACell.Samples); };
        QString Against[2], Verdicts[2], Targets[2];
        for (int Index = 0; Index < 2; ++Index) {
            const TSubject Kind = Index == 0 ? sEditor : sHtmlEdit;
            const TCell &Cell = Cells[Kind];
            const TTarget Target = TargetOf(Row, Index);
            Targets[Index] = Target.Text(Megabytes(Row));
            // The figure the target holds the control's against: by default QTextEdit's.
            const TCell *Base = &Cells[sTextEdit];
            if (Target.Kind == TTarget::OverFloor)
                Base = &ATable[rFloor][Kind];
            else if (Target.Kind == TTarget::OverRaw || Target.Kind == TTarget::AboveRaw)
                Base = &Cells[sRaw];
            else if (Target.Kind == TTarget::OverEditor)
                Base = &Cells[sEditor];
            const double Value = MedianOf(Cell), BaseValue = MedianOf(*Base);
            // Both figures must be known and the base above zero, which also guards the division
            // below.
            const bool Comparable = Known(Cell) && Known(*Base) && BaseValue > 0;
            double Measure = Value;
            if (Target.Kind == TTarget::AboveRaw) {
                // The margin over the raw engine: 12.8 ms against 12.0 ms shows a difference of
                // 0.8, within a target of 1.
                Measure = Value - BaseValue;
                Against[Index] = Comparable ? QStringLiteral("%1%2").arg(Measure >= 0 ? "+" : "")
                                                  .arg(Megabytes(Row) ? QString::number(Measure, 'f', 0)
                                                                      : Milliseconds(Measure))
                                            : QStringLiteral("-");
            } else {
                // Rows with an absolute target or none still show the ratio to QTextEdit, but only
                // for information: Measure stays the plain median unless the target is itself a
                // ratio.
                const double Ratio = Comparable ? Value / BaseValue : 0;
                Against[Index] = Comparable ? QString::number(Ratio, 'f', 2) : QStringLiteral("-");
                if (Target.IsRatio())
                    Measure = Ratio;
            }
            // The order of the tests sets the meaning: no target gives "-", a deadline or error in
            // the control's own cell is MISSED, and a figure or base that is lacking gives "?". A
            // base that failed therefore does not count against the control.
            if (Target.Kind == TTarget::None)
                Verdicts[Index] = QStringLiteral("-");
            else if (Failed(Cell))
                Verdicts[Index] = QStringLiteral("MISSED");
            else if (!Known(Cell) || (Target.Kind != TTarget::Absolute && !Comparable))
                Verdicts[Index] = QStringLiteral("?");
            else
                Verdicts[Index] = Measure <= Target.Value ? QStringLiteral("MET") : QStringLiteral("MISSED");
        }
        // The targets differ only on the serialise row, where both are printed.
        const QString Target = Targets[0] == Targets[1] ? Targets[0]
                                                        : QStringLiteral("%1 / %2").arg(Targets[0], Targets[1]);
        Print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8 %9").arg(QString::fromLatin1(RowNames[Row]), -36)
                  .arg(CellText(Row, Cells[sTextEdit]), 10).arg(CellText(Row, Cells[sRaw]), 10)
                  .arg(CellText(Row, Cells[sEditor]), 13).arg(CellText(Row, Cells[sHtmlEdit]), 10)
                  .arg(Against[0], 10).arg(Against[1], 10).arg(Target, -44)
                  .arg(QStringLiteral("%1 / %2").arg(Verdicts[0], Verdicts[1])));
    }
}

QStringList TSideBySide::Run()
{
    Print(QString());
    Print(QStringLiteral("Side by side: QTextEdit, the raw engine (a shown QWebEnginePage in design mode), "
                         "TZoHTMLEditor and THtmlEdit, each shown at 1024x768; median of %1 runs (%2 at 10 MB), "
                         "raw engine formatting deadline %3 s")
              .arg(FOptions.Runs).arg(qMax(1, FOptions.Runs - 2)).arg(Seconds(FOptions.RawDeadline)));
    PrintLoadAverage();
    if (!FOptions.KeyAfterFormatOnly)
        MeasureStartUp();
    QVector<qint64> Sizes{100 * KB, 1 * MB};
    if (FOptions.Large)
        Sizes << 10 * MB;
    for (qint64 Size : Sizes) {
        FDocuments(Size);
        // Each size has its own table, so a deadline missed at 1 MB does not keep the operation
        // from being tried at 10 MB.
        TTable Table;
        const TProcessMemory Idle = TProcessMemory::OfProcessTree();
        Print(QStringLiteral("%1: %2 processes hold %3 MB RSS before any subject exists")
                  .arg(SizeLabel(Size)).arg(Idle.Processes).arg(Idle.Resident, 0, 'f', 0));
        for (int Subject = 0; Subject < SubjectCount; ++Subject)
            MeasureSubject(TSubject(Subject), Size, Table);
        PrintTable(Size, Table);
        PrintLoadAverage();
    }
    // Holds what Check recorded, never a MISSED verdict; an empty list means that no check failed.
    return FFailures;
}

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

const TSideCommand Commands[] = {TSideCommand::Bold, TSideCommand::JustifyCenter, TSideCommand::InsertUnorderedList};

const char *const SubjectNames[] = {"QTextEdit", "raw engine", "TZoHTMLEditor", "THtmlEdit"};

const char *const RowNames[] = {"load and lay out",
                                "serialise",
                                "select all + Bold",
                                "select all + JustifyCenter",
                                "select all + InsertUnorderedList",
                                "state refresh, all selected",
                                "typing latency (key to refresh)",
                                "memory RSS, all processes (MB)",
                                "memory PSS, all processes (MB)"};

// What a figure is held against: nothing, a ratio over QTextEdit, or an absolute bound.
struct TTarget
{
    enum { None, Ratio, Absolute } Kind = None;
    double Value = 0;

    QString Text(bool AMegabytes) const
    {
        if (Kind == Ratio)
            return QStringLiteral("<= %1 x QTextEdit").arg(Value, 0, 'f', 1);
        if (Kind == Absolute)
            return QStringLiteral("<= %1 %2").arg(Value).arg(AMegabytes ? QStringLiteral("MB") : QStringLiteral("ms"));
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
    const qint64 Renderer = ASubject->RendererPid();
    if (Renderer > 0)
        ::kill(pid_t(Renderer), SIGKILL);
    ASubject.reset();
    PumpEvents(500);
    ASubject = Create(AKind);
    ASubject->Settle();
}

void TSideBySide::Check(bool ACondition, const QString &AWhat)
{
    if (ACondition)
        return;
    FFailures << AWhat;
    Print(QStringLiteral("CHECK FAILED: %1").arg(AWhat));
}

void TSideBySide::MeasureFormat(std::unique_ptr<TSideSubject> &ASubject, TSubject AKind, int ACommand,
                                TCell &ACell, const QString &AWhat)
{
    const TSideCommand Command = Commands[ACommand];
    bool Finished = false;
    const double Elapsed = Time([&] { Finished = ASubject->SelectAllAndFormat(Command, FOptions.RawDeadline); });
    if (!Finished) {
        ACell.Limit = FOptions.RawDeadline;
        Print(QStringLiteral("  %1 gave no answer within %2 s; not run again").arg(AWhat).arg(Seconds(FOptions.RawDeadline)));
        Restart(ASubject, AKind);
        return;
    }
    ACell.Samples << Elapsed;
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

void TSideBySide::MeasureTyping(TSideSubject &ASubject, TCell &ACell)
{
    ASubject.PrepareTyping();
    PumpEvents(300);
    for (int Key = 1; Key <= FOptions.Keys; ++Key) {
        bool Typed = false;
        const double Elapsed = Time([&] { Typed = ASubject.TypeKey(Key, FOptions.KeyDeadline); });
        if (!Typed) {
            ACell.Limit = FOptions.KeyDeadline;
            return;
        }
        ACell.Samples << Elapsed;
        // Painting and late notifications of one key stay out of the next one's time.
        PumpEvents(60);
    }
}

void TSideBySide::MeasureSubject(TSubject AKind, qint64 ASize, TTable &ATable)
{
    const QString Document = FDocuments(ASize);
    const int Runs = ASize >= 10 * MB ? qMax(1, FOptions.Runs - 2) : FOptions.Runs;
    const QString Subject = QString::fromLatin1(SubjectNames[AKind]);
    const auto What = [&](TRow ARow) {
        return QStringLiteral("%1 %2, %3").arg(Subject, SizeLabel(ASize), QString::fromLatin1(RowNames[ARow]));
    };
    const auto CellOf = [&](TRow ARow) -> TCell & { return ATable[ARow][AKind]; };
    const auto Spent = [](const TCell &ACell) {
        return std::accumulate(ACell.Samples.begin(), ACell.Samples.end(), 0.0);
    };

    TRow Current = rLoad;
    std::unique_ptr<TSideSubject> Measured;
    try {
        Measured = Create(AKind);
        Measured->Settle();
        for (int Run = 0; Run < Runs; ++Run) {
            for (int Command = 0; Command < 3; ++Command) {
                const TRow Row = TRow(rBold + Command);
                const bool Format = CellOf(Row).Limit == 0 && Spent(CellOf(Row)) < FOptions.OperationBudget;
                // The first command of a run also measures the states; the others load only to format.
                if (Command > 0 && !Format)
                    continue;
                // Every command starts from the freshly loaded document, whose load and
                // serialisation are measured on the way.
                Current = rLoad;
                CellOf(rLoad).Samples << Time([&] { Measured->LoadDocument(Document); });
                Measured->Settle();
                Measured->Activate();
                Current = rSerialise;
                QString Serialised;
                CellOf(rSerialise).Samples << Time([&] { Serialised = Measured->SerialiseDocument(); });
                if (Run == 0 && Command == 0)
                    Check(Serialised.size() > ASize / 4, QStringLiteral("%1 gives the document (%2 characters)")
                                                             .arg(What(rSerialise)).arg(Serialised.size()));
                Serialised.clear();
                if (Command == 0) {
                    Current = rState;
                    Measured->SelectEverything();
                    Measured->Settle();
                    for (int Refresh = 0; Refresh < 5; ++Refresh) {
                        CellOf(rState).Samples << Time([&] { Measured->RefreshState(); });
                        // The controls keep the states they read until the event loop runs.
                        PumpEvents(30);
                    }
                }
                if (Format) {
                    Current = Row;
                    MeasureFormat(Measured, AKind, Command, CellOf(Row), What(Row));
                }
            }
        }
        Current = rTyping;
        Measured->LoadDocument(Document);
        Measured->Settle();
        MeasureTyping(*Measured, CellOf(rTyping));
        if (CellOf(rTyping).Limit > 0)
            Print(QStringLiteral("  %1: a key press showed no result within %2 s")
                      .arg(What(rTyping)).arg(Seconds(FOptions.KeyDeadline)));

        // The document stays loaded; the renderers and the engine's caches have settled.
        Current = rResident;
        PumpEvents(1000);
        const TProcessMemory Memory = TProcessMemory::OfProcessTree();
        CellOf(rResident).Samples << Memory.Resident;
        if (Memory.HasProportional)
            CellOf(rProportional).Samples << Memory.Proportional;
    } catch (const std::exception &Error) {
        CellOf(Current).Error = QString::fromUtf8(Error.what());
        Check(false, QStringLiteral("%1 failed: %2").arg(What(Current), CellOf(Current).Error));
        if (Measured && Measured->RendererPid() > 0)
            ::kill(pid_t(Measured->RendererPid()), SIGKILL);
    }
    Measured.reset();
    PumpEvents(1000);

    for (int Row = 0; Row < RowCount; ++Row) {
        const TCell &Cell = ATable[Row][AKind];
        QStringList Texts;
        for (double Sample : Cell.Samples)
            Texts << Milliseconds(Sample);
        if (!Texts.isEmpty())
            Print(QStringLiteral("  %1 [%2]").arg(What(TRow(Row)), Texts.join(QLatin1Char(' '))));
    }
}

void TSideBySide::PrintTable(qint64 ASize, const TTable &ATable) const
{
    const auto TargetOf = [ASize](int ARow) {
        TTarget Target;
        const bool Large = ASize >= 10 * MB, Medium = ASize >= MB && !Large;
        switch (ARow) {
        case rBold: case rCenter: case rList:
            if (ASize >= MB)
                Target = {TTarget::Ratio, 1.0};
            break;
        case rState:
            if (Medium)
                Target = {TTarget::Absolute, 16};
            else if (Large)
                Target = {TTarget::Absolute, 100};
            break;
        case rLoad:
            if (Large)
                Target = {TTarget::Ratio, 0.7};
            break;
        case rSerialise: Target = {TTarget::Ratio, 0.5}; break;
        case rTyping: Target = {TTarget::Absolute, 16}; break;
        case rResident:
            if (Large)
                Target = {TTarget::Absolute, 1500};
            break;
        }
        return Target;
    };
    const auto Megabytes = [](int ARow) { return ARow == rResident || ARow == rProportional; };
    const auto Failed = [](const TCell &ACell) { return !ACell.Error.isEmpty() || ACell.Limit > 0; };
    const auto CellText = [&](int ARow, const TCell &ACell) {
        if (!ACell.Error.isEmpty())
            return QStringLiteral("error");
        if (ACell.Limit > 0)
            return QStringLiteral("> %1 s").arg(Seconds(ACell.Limit));
        if (ACell.Samples.isEmpty())
            return QStringLiteral("-");
        const double Value = Median(ACell.Samples);
        return Megabytes(ARow) ? QString::number(Value, 'f', 0) : Milliseconds(Value);
    };

    Print(QString());
    Print(QStringLiteral("side by side, %1 document (medians; ms unless marked MB)").arg(SizeLabel(ASize)));
    Print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8 %9").arg(QStringLiteral("operation"), -33)
              .arg(QStringLiteral("QTextEdit"), 10).arg(QStringLiteral("raw engine"), 10)
              .arg(QStringLiteral("TZoHTMLEditor"), 13).arg(QStringLiteral("THtmlEdit"), 10)
              .arg(QStringLiteral("ratio Zo/QTE"), 12).arg(QStringLiteral("ratio HE/QTE"), 12)
              .arg(QStringLiteral("target"), -20).arg(QStringLiteral("TZoHTMLEditor / THtmlEdit")));
    for (int Row = 0; Row < RowCount; ++Row) {
        const auto &Cells = ATable[Row];
        const TTarget Target = TargetOf(Row);
        const double Base = Cells[sTextEdit].Samples.isEmpty() ? 0 : Median(Cells[sTextEdit].Samples);
        QString Ratios[2], Verdicts[2];
        for (int Index = 0; Index < 2; ++Index) {
            const TCell &Cell = Cells[Index == 0 ? sEditor : sHtmlEdit];
            const double Value = Cell.Samples.isEmpty() ? 0 : Median(Cell.Samples);
            const bool Known = !Failed(Cell) && !Cell.Samples.isEmpty();
            const double Ratio = Known && Base > 0 ? Value / Base : 0;
            Ratios[Index] = Known && Base > 0 ? QString::number(Ratio, 'f', 2) : QStringLiteral("-");
            if (Target.Kind == TTarget::None)
                Verdicts[Index] = QStringLiteral("-");
            else if (Failed(Cell))
                Verdicts[Index] = QStringLiteral("MISSED");
            else if (!Known || (Target.Kind == TTarget::Ratio && Base <= 0))
                Verdicts[Index] = QStringLiteral("?");
            else
                Verdicts[Index] = (Target.Kind == TTarget::Ratio ? Ratio : Value) <= Target.Value
                                      ? QStringLiteral("MET") : QStringLiteral("MISSED");
        }
        Print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8 %9").arg(QString::fromLatin1(RowNames[Row]), -33)
                  .arg(CellText(Row, Cells[sTextEdit]), 10).arg(CellText(Row, Cells[sRaw]), 10)
                  .arg(CellText(Row, Cells[sEditor]), 13).arg(CellText(Row, Cells[sHtmlEdit]), 10)
                  .arg(Ratios[0], 12).arg(Ratios[1], 12).arg(Target.Text(Megabytes(Row)), -20)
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
    QVector<qint64> Sizes{100 * KB, 1 * MB};
    if (FOptions.Large)
        Sizes << 10 * MB;
    for (qint64 Size : Sizes) {
        FDocuments(Size);
        TTable Table;
        const TProcessMemory Idle = TProcessMemory::OfProcessTree();
        Print(QStringLiteral("%1: %2 processes hold %3 MB RSS before any subject exists")
                  .arg(SizeLabel(Size)).arg(Idle.Processes).arg(Idle.Resident, 0, 'f', 0));
        for (int Subject = 0; Subject < SubjectCount; ++Subject)
            MeasureSubject(TSubject(Subject), Size, Table);
        PrintTable(Size, Table);
        PrintLoadAverage();
    }
    return FFailures;
}

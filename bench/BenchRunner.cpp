// Runs the benchmark's measurements and prints the table of results.
#include "bench/BenchRunner.h"

#include "bench/BarePage.h"
#include "bench/BenchIO.h"
#include "bench/BenchTiming.h"
#include "bench/DocumentGenerator.h"
#include "bench/EditorSubject.h"
#include "bench/HtmlEditSubject.h"
#include "bench/SideBySide.h"
#include "engine/EngineErrors.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>
#include <cstdio>
#include <memory>

using namespace BenchIO;
using BenchTiming::PumpEvents;
using BenchTiming::Time;

namespace {

// Times the same work in an editor, in an unshown bare page and in a shown one, and compares the
// medians. Each measurement collects a TSeries, and Report turns it into a row of FResults for
// PrintTable. Check gathers failures in FFailures without stopping the run, so that a comparison
// of unequal work is noticed. DocumentFile makes each test document once and hands it to the
// measurements and to the side-by-side run. Run ties this together and returns the exit code.
void WriteFile(const QString &AFileName, const QByteArray &ABytes)
{
    QFile File(AFileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, File.errorString()));
    if (File.write(ABytes) != ABytes.size())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, File.errorString()));
}

// A script argument as JSON, the way the engine layer passes its arguments too.
QString Json(const QString &AText)
{
    // A JSON document holds an array or an object, so the text travels as a one-element array
    // whose brackets are then cut off: a"b becomes ["a\"b"], and mid(1, 6) leaves "a\"b" with its
    // quotes, ready to stand in a script as a literal.
    const QByteArray Array = QJsonDocument(QJsonArray{AText}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(Array.mid(1, Array.size() - 2));
}

// The last expression is the script's value: the length of the selected text, so a result above 0
// shows that the selection took hold. Design mode is set here again because each load brings a new
// document.
const QString SelectBody = QStringLiteral(
    "document.designMode = 'on'; getSelection().selectAllChildren(document.body); getSelection().toString().length");

} // namespace

TBenchRunner::TBenchRunner(const TBenchOptions &AOptions)
    : FOptions(AOptions)
{
}

TBenchRunner::~TBenchRunner() = default;

// The size in bytes is the key: the first call for a size generates, checks and prints the
// document, later calls return the stored name. Measurements call this before they start timing,
// so the generation never counts.
QString TBenchRunner::DocumentFile(qint64 ASize)
{
    auto Found = FFiles.constFind(ASize);
    if (Found != FFiles.constEnd())
        return *Found;
    const QString FileName = FDir.filePath(QStringLiteral("document-%1.html").arg(ASize));
    TDocumentGenerator().WriteFile(FileName, ASize);
    const QByteArray Bytes = ReadFile(FileName);
    // A wrong size is recorded as a failure, but the file is still used.
    Check(Bytes.size() == ASize, QStringLiteral("the %1 document has exactly %2 bytes").arg(SizeLabel(ASize)).arg(ASize));
    // Twelve hex digits of the hash are enough to see whether two runs measured the same document.
    Print(QStringLiteral("document %1: %2 bytes, sha1 %3").arg(SizeLabel(ASize)).arg(Bytes.size())
              .arg(QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha1).toHex().left(12))));
    FFiles.insert(ASize, FileName);
    return FileName;
}

QString TBenchRunner::OutputFile(const QString &AName) const
{
    return FDir.filePath(AName);
}

// Does not throw: the failure is printed at once, repeated by PrintFailures at the end, and makes
// Run return 1.
void TBenchRunner::Check(bool ACondition, const QString &AWhat)
{
    if (ACondition)
        return;
    FFailures << AWhat;
    Print(QStringLiteral("CHECK FAILED: %1").arg(AWhat));
}

// Compares the number of elements on both sides. The lower bound of 10 catches the case where
// neither side loaded anything: two blank documents with just html, head and body would agree at
// 3.
void TBenchRunner::CheckSameDocument(TWindowSubject &AEditor, TBarePage &ABare, const QString &AWhat)
{
    const QString CountElements = QStringLiteral("document.getElementsByTagName('*').length");
    const int Elements = ABare.Evaluate(CountElements).toInt();
    Check(Elements > 10 && AEditor.Evaluate(CountElements).toInt() == Elements, AWhat);
}

// The table gets the medians, while the single values are printed straight away so that outliers
// can be seen. An ATarget of 0 means that no target applies; ATargetShown holds the editor against
// the shown page instead of the unshown one.
void TBenchRunner::Report(const QString &AOperation, const TSeries &ASeries, double ATarget, bool ATargetShown)
{
    FResults << TResult{AOperation, BenchTiming::Median(ASeries.Editor), BenchTiming::Median(ASeries.Bare),
                        BenchTiming::Median(ASeries.Shown), ATarget, ATargetShown};
    const auto Join = [](const QVector<double> &AValues) {
        QStringList Texts;
        for (double Value : AValues)
            Texts << Milliseconds(Value);
        return Texts.join(QLatin1Char(' '));
    };
    Print(QStringLiteral("  %1: editor [%2] bare [%3] shown bare [%4] ms")
              .arg(AOperation, Join(ASeries.Editor), Join(ASeries.Bare), Join(ASeries.Shown)));
}

// Times the same work on both bare pages, one value for each series. The shown page settles only
// after its timing has ended, so its painting neither counts here nor runs into the next
// measurement.
void TBenchRunner::TimeBare(TSeries &ASeries, TBarePage &ABare, TBarePage &AShown,
                            const std::function<void(TBarePage &)> &AWork)
{
    ASeries.Bare << Time([&] { AWork(ABare); });
    ASeries.Shown << Time([&] { AWork(AShown); });
    AShown.Settle();
}

// Each run builds an editor, an unshown page and a shown page in turn and destroys each before the
// next is built. Only the construction is timed; destroying and pumping events lie between the
// timings.
void TBenchRunner::MeasureStartUp(const QString &AOperation,
                                  const std::function<std::unique_ptr<TWindowSubject>()> &ACreate)
{
    // The first page of the process starts the engine itself; no side pays that here.
    ACreate()->Settle();
    // A temporary that is destroyed at the end of the statement: it is built only to warm up the
    // engine, as is the shown one after it.
    TBarePage();
    TBarePage(true);
    PumpEvents(300);

    TSeries Series;
    for (int Run = 0; Run < FOptions.Runs; ++Run) {
        std::unique_ptr<TWindowSubject> Subject;
        Series.Editor << Time([&] { Subject = ACreate(); });
        // Reaching design mode is part of what is timed, so an editor that returned earlier would
        // look faster than it is.
        Check(Subject->Evaluate(QStringLiteral("document.designMode")).toString() == QLatin1String("on"),
              QStringLiteral("%1 ends in design mode").arg(AOperation));
        Subject->Settle();
        // Destroyed here rather than at the end of the scope, so that the events its end leaves
        // behind are handled before a bare page is timed.
        Subject.reset();
        PumpEvents(300);
        for (bool Shown : {false, true}) {
            std::unique_ptr<TBarePage> Page;
            (Shown ? Series.Shown : Series.Bare) << Time([&] { Page = std::make_unique<TBarePage>(Shown); });
            Page.reset();
            PumpEvents(300);
        }
    }
    // A viewless page costs less only because it paints nothing: the editors are held against
    // the shown one.
    Report(AOperation, Series, 1.1, true);
}

// One editor and two bare pages serve all runs, so their start-up stays out of the figures. Each
// run loads the document and then saves what was just loaded, which makes the load a precondition
// of the save.
void TBenchRunner::MeasureLoadAndSave(qint64 ASize, int ARuns, double ATarget)
{
    const QString Document = DocumentFile(ASize);
    const QString EditorOutput = OutputFile(QStringLiteral("editor-saved.html"));
    const QString BareOutput = OutputFile(QStringLiteral("bare-saved.html"));
    TEditorSubject Editor;
    Editor.Settle();
    TBarePage Bare, Shown(true);

    TSeries Load, Save;
    for (int Run = 0; Run < ARuns; ++Run) {
        Load.Editor << Time([&] { Editor.LoadFromFile(Document); });
        Editor.Settle();
        // The file is read inside the timed work because LoadFromFile has to read it too.
        TimeBare(Load, Bare, Shown, [&](TBarePage &APage) { APage.LoadBytes(ReadFile(Document)); });
        // The document is the same in every run, so comparing once is enough.
        if (Run == 0)
            CheckSameDocument(Editor, Bare, QStringLiteral("the editor and the bare page load the same %1 document")
                                                .arg(SizeLabel(ASize)));

        Save.Editor << Time([&] { Editor.SaveToFile(EditorOutput); });
        // Both bare pages write to the same file, so the size compared below is that of the shown
        // page, which writes last.
        TimeBare(Save, Bare, Shown,
                 [&](TBarePage &APage) { WriteFile(BareOutput, APage.SerializeDocument().toUtf8()); });
        if (Run == 0) {
            const qint64 EditorBytes = QFileInfo(EditorOutput).size(), BareBytes = QFileInfo(BareOutput).size();
            Check(EditorBytes == BareBytes, QStringLiteral("the editor saves as many bytes as one serialisation "
                                                          "of the %1 document (%2 and %3)")
                                                .arg(SizeLabel(ASize)).arg(EditorBytes).arg(BareBytes));
        }
        PumpEvents(100);
    }
    Report(QStringLiteral("load %1 (LoadFromFile)").arg(SizeLabel(ASize)), Load, ATarget);
    Report(QStringLiteral("save %1 (SaveToFile)").arg(SizeLabel(ASize)), Save, ATarget);
}

void TBenchRunner::MeasureRoundTrip()
{
    // The target 0 keeps this as a plain figure: the table shows "-" for it.
    MeasureQuick(QStringLiteral("one engine round trip (queryCommandState)"),
                 [](TEditorSubject &AEditor) { AEditor.QueryBold(); },
                 QStringLiteral("document.queryCommandState('bold')"), 0);
}

void TBenchRunner::MeasureStateRefresh()
{
    // The bare page answers the eight states the editor tracks in one round trip.
    MeasureQuick(QStringLiteral("command-state refresh (eight states)"),
                 [](TEditorSubject &AEditor) { AEditor.RefreshCommandState(); },
                 QStringLiteral("['Bold','Underline','Italic','JustifyLeft','JustifyRight','JustifyCenter',"
                                "'insertunorderedlist','insertorderedlist'].map(n => document.queryCommandState(n))"),
                 2.0);
}

// For operations too short to judge from a few runs. Five unrecorded rounds warm up both sides,
// then RoundTrips rounds are timed. The three sides take turns within a round, so a change in the
// machine's load falls on all of them and not on one series.
void TBenchRunner::MeasureQuick(const QString &AOperation, const std::function<void(TEditorSubject &)> &AEditorWork,
                                const QString &ABareScript, double ATarget)
{
    TEditorSubject Editor;
    Editor.Settle();
    TBarePage Bare, Shown(true);
    const auto Query = [&ABareScript](TBarePage &APage) { APage.Evaluate(ABareScript); };
    for (int Run = 0; Run < 5; ++Run) {
        AEditorWork(Editor);
        Query(Bare);
        Query(Shown);
    }
    TSeries Series;
    for (int Run = 0; Run < FOptions.RoundTrips; ++Run) {
        Series.Editor << Time([&] { AEditorWork(Editor); });
        Series.Bare << Time([&] { Query(Bare); });
        Series.Shown << Time([&] { Query(Shown); });
    }
    Report(AOperation, Series, ATarget);
}

// Measures a command that changes the document, which is why every run reloads it on all sides: a
// second run over an already changed body would do different work. ABareScript is the bare page's
// counterpart of AEditorCommand, and ACheck is a script whose value must come out equal on both
// sides.
void TBenchRunner::MeasureCommand(const QString &AOperation,
                                  const std::function<void(TEditorSubject &)> &AEditorCommand,
                                  const QString &ABareScript, const QString &ACheck)
{
    const QString Document = DocumentFile(100 * KB);
    const QByteArray Bytes = ReadFile(Document);
    TEditorSubject Editor;
    TBarePage Bare, Shown(true);
    TSeries Series;
    // Every run starts from the freshly loaded document with the whole body selected.
    for (int Run = 0; Run < FOptions.Runs; ++Run) {
        Editor.LoadFromFile(Document);
        Editor.Edit();
        // A command on an empty selection would have little to do and give a misleadingly small
        // time.
        Check(Editor.Evaluate(SelectBody).toInt() > 0, QStringLiteral("the editor's body is selected"));
        Editor.Settle();
        Series.Editor << Time([&] { AEditorCommand(Editor); });
        Editor.Settle();

        // Both bare pages are loaded and selected before either is timed, so that only the command
        // itself falls within TimeBare.
        for (TBarePage *Page : {&Bare, &Shown}) {
            Page->LoadBytes(Bytes);
            Check(Page->Evaluate(SelectBody).toInt() > 0, QStringLiteral("the bare page's body is selected"));
        }
        PumpEvents(150);
        TimeBare(Series, Bare, Shown, [&](TBarePage &APage) { APage.Evaluate(ABareScript); });
        // Must come after both commands and before the next load, which would wipe out the result
        // that ACheck looks at.
        if (Run == 0) {
            const QVariant EditorResult = Editor.Evaluate(ACheck), BareResult = Bare.Evaluate(ACheck);
            Check(EditorResult == BareResult, QStringLiteral("%1 gives the same result in the editor and the bare page "
                                                             "(%2 and %3 for %4)")
                                                  .arg(AOperation, EditorResult.toString(), BareResult.toString(), ACheck));
        }
    }
    Report(AOperation, Series, 1.2);
}

// The stream counterpart of MeasureLoadAndSave. The bare page does the same conversions within its
// timed work: bytes to text to a script on loading, and text to bytes on saving.
void TBenchRunner::MeasureHtmlEditStreams(qint64 ASize, int ARuns)
{
    const QString Text = QString::fromUtf8(ReadFile(DocumentFile(ASize)));
    // The component's stream format: UTF-16LE without a byte-order mark.
    const QByteArray Utf16(reinterpret_cast<const char *>(Text.utf16()), Text.size() * qsizetype(sizeof(char16_t)));
    THtmlEditSubject Editor;
    Editor.Settle();
    TBarePage Bare, Shown(true);

    TSeries Load, Save;
    for (int Run = 0; Run < ARuns; ++Run) {
        // A new buffer for each run starts at position 0.
        QBuffer Input;
        Input.setData(Utf16);
        Input.open(QIODevice::ReadOnly);
        Load.Editor << Time([&] { Editor.LoadFromStream(&Input); });
        Editor.Settle();
        TimeBare(Load, Bare, Shown, [&](TBarePage &APage) {
            // The editor and the bare page timed before have read from the same buffer, so each
            // page has to go back to the start.
            Input.seek(0);
            const QByteArray Bytes = Input.readAll();
            // The length is counted in 16-bit units, half the number of bytes: 2,000 bytes give
            // 1,000 units.
            const QString Written = QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData()),
                                                       Bytes.size() / qsizetype(sizeof(char16_t)));
            // The text goes in as a JSON literal, so quotes and line breaks in the document cannot
            // end the script's string early.
            APage.Evaluate(QStringLiteral("(function(t){document.open(); document.write(t); return true;})(%1)")
                               .arg(Json(Written)));
        });
        if (Run == 0)
            CheckSameDocument(Editor, Bare, QStringLiteral("THtmlEdit and the bare page write the same %1 document")
                                                .arg(SizeLabel(ASize)));

        QBuffer EditorOutput, BareOutput;
        EditorOutput.open(QIODevice::WriteOnly);
        Save.Editor << Time([&] { Editor.SaveToStream(&EditorOutput); });
        TimeBare(Save, Bare, Shown, [&](TBarePage &APage) {
            const QString Body = APage.Evaluate(QStringLiteral("document.body.outerHTML")).toString();
            // Both bare pages use this buffer in turn. It is closed first because an open QBuffer
            // refuses setData, and emptied so that its size is that of one body and not of two.
            BareOutput.close();
            BareOutput.setData(QByteArray());
            BareOutput.open(QIODevice::WriteOnly);
            BareOutput.write(reinterpret_cast<const char *>(Body.utf16()), Body.size() * qsizetype(sizeof(char16_t)));
        });
        // BareOutput holds the shown page's body here, since TimeBare runs that page last.
        if (Run == 0)
            Check(EditorOutput.size() == BareOutput.size(),
                  QStringLiteral("THtmlEdit saves as many bytes as one serialisation of the %1 body (%2 and %3)")
                      .arg(SizeLabel(ASize)).arg(EditorOutput.size()).arg(BareOutput.size()));
        PumpEvents(100);
    }
    Report(QStringLiteral("THtmlEdit LoadFromStream %1").arg(SizeLabel(ASize)), Load, 1.2);
    Report(QStringLiteral("THtmlEdit SaveToStream %1").arg(SizeLabel(ASize)), Save, 1.2);
}

// A negative field width aligns to the left and a positive one to the right; the heading and the
// rows must keep the same widths for the columns to line up.
void TBenchRunner::PrintTable() const
{
    Print(QString());
    Print(QStringLiteral("%1 %2 %3 %4  %5 %6 %7").arg(QStringLiteral("operation (median)"), -46)
              .arg(QStringLiteral("editor ms"), 10).arg(QStringLiteral("bare ms"), 10)
              .arg(QStringLiteral("ratio"), 6).arg(QStringLiteral("target"), -20)
              .arg(QStringLiteral("shown bare ms"), 13).arg(QStringLiteral("ratio"), 6));
    for (const TResult &Result : FResults) {
        // A median of 0 gives the ratio 0 instead of a division by zero.
        const double Ratio = Result.Bare > 0 ? Result.Editor / Result.Bare : 0;
        const double ShownRatio = Result.Shown > 0 ? Result.Editor / Result.Shown : 0;
        // The target is judged by one of the two ratios, though both are printed. With an editor
        // at 115 ms, a shown page at 100 ms and a target of 1.1 for the shown page, the ratio is
        // 1.15 and the cell reads "<= 1.10 shown MISSED".
        const double Held = Result.TargetShown ? ShownRatio : Ratio;
        QString Target = QStringLiteral("-");
        if (Result.Target > 0)
            Target = QStringLiteral("<= %1%2 %3").arg(Result.Target, 0, 'f', 2)
                         .arg(Result.TargetShown ? QStringLiteral(" shown") : QString())
                         .arg(Held <= Result.Target ? QStringLiteral("met") : QStringLiteral("MISSED"));
        Print(QStringLiteral("%1 %2 %3 %4  %5 %6 %7").arg(Result.Operation, -46).arg(Milliseconds(Result.Editor), 10)
                  .arg(Milliseconds(Result.Bare), 10).arg(Ratio, 6, 'f', 2).arg(Target, -20)
                  .arg(Milliseconds(Result.Shown), 13).arg(ShownRatio, 6, 'f', 2));
    }
}

void TBenchRunner::PrintFailures() const
{
    if (FFailures.isEmpty())
        return;
    Print(QString());
    Print(QStringLiteral("%1 check(s) failed:").arg(FFailures.size()));
    for (const QString &Failure : FFailures)
        Print(QStringLiteral("  ") + Failure);
}

// Returns 0 when no check failed and 1 otherwise. A missed target is only shown in the table and
// does not change the result.
int TBenchRunner::Run()
{
    // The documents and the saved outputs all live in this folder, so nothing can be measured
    // without it.
    if (!FDir.isValid())
        throw EFCreateError(QStringLiteral("Cannot create a temporary folder for the benchmark documents"));
    Print(QStringLiteral("ZoHTML benchmark: TZoHTMLEditor and THtmlEdit shown in a window versus a bare "
                         "QWebEnginePage; median of %1 runs (%2 for 10 MB)").arg(FOptions.Runs).arg(FOptions.LargeRuns));
    PrintLoadAverage();
    // Either of the two options leaves out the bare page's part, including its table.
    if (!FOptions.SideBySideOnly && !FOptions.KeyAfterFormatOnly)
        MeasureAgainstBarePage();

    TSideOptions Side;
    Side.Runs = FOptions.SideRuns;
    Side.Large = FOptions.Large;
    Side.RawDeadline = FOptions.RawDeadline;
    Side.KeyAfterFormatOnly = FOptions.KeyAfterFormatOnly;
    // The callback gives the side-by-side run the same cached documents, and the failures it
    // returns count towards the exit code like those of Check.
    FFailures << TSideBySide(Side, [this](qint64 ASize) { return DocumentFile(ASize); }).Run();

    PrintFailures();
    PrintLoadAverage();
    return FFailures.isEmpty() ? 0 : 1;
}

// The order matters only at the end: the table has to follow the last Report, as it prints what
// FResults holds by then.
void TBenchRunner::MeasureAgainstBarePage()
{
    QVector<qint64> Sizes{100 * KB, 1 * MB};
    if (FOptions.Large)
        Sizes << 10 * MB;

    MeasureStartUp(QStringLiteral("start-up to an editable blank document"),
                   [] { return std::make_unique<TEditorSubject>(); });
    MeasureStartUp(QStringLiteral("THtmlEdit start-up to its editable document"),
                   [] { return std::make_unique<THtmlEditSubject>(); });
    // With these sizes, 100 KB is run Runs times without a target, 1 MB Runs times against 1.1,
    // and 10 MB LargeRuns times against 1.1.
    for (qint64 Size : Sizes)
        MeasureLoadAndSave(Size, Size >= 10 * MB ? FOptions.LargeRuns : FOptions.Runs, Size >= MB ? 1.1 : 0);
    MeasureRoundTrip();
    MeasureStateRefresh();
    MeasureCommand(QStringLiteral("Bold over a selected 100 KB body"), [](TEditorSubject &AEditor) { AEditor.Bold(); },
                   QStringLiteral("document.execCommand('bold', false, null)"),
                   QStringLiteral("document.getElementsByTagName('b').length"));

    // The bare page's counterpart of InsertTable(20, 50): 50 rows of 20 cells, 1,000 cells in all.
    // The check counts the td elements, so a call with a different number of cells would fail it.
    QString Table = QStringLiteral("<table border=1 cellspacing=0 style=\"border-collapse:collapse\" bordercolor=\"#000000\">");
    for (int Row = 0; Row < 50; ++Row)
        Table += QStringLiteral("<tr>") + QStringLiteral("<td>&nbsp;</td>").repeated(20) + QStringLiteral("</tr>");
    Table += QStringLiteral("</table>");
    MeasureCommand(QStringLiteral("InsertTable(20, 50) over a selected 100 KB body"),
                   [](TEditorSubject &AEditor) { AEditor.InsertTable(20, 50); },
                   QStringLiteral("document.execCommand('insertHTML', false, %1)").arg(Json(Table)),
                   QStringLiteral("document.getElementsByTagName('td').length"));
    MeasureCommand(QStringLiteral("FontName over a selected 100 KB body"),
                   [](TEditorSubject &AEditor) { AEditor.FontName(QStringLiteral("Arial")); },
                   QStringLiteral("document.execCommand('fontName', false, '\"Arial\"')"),
                   QStringLiteral("document.querySelectorAll('font[face=\"Arial\"]').length"));

    // The 100 KB document is left out here; the streams are measured from 1 MB upwards.
    for (qint64 Size : Sizes)
        if (Size >= MB)
            MeasureHtmlEditStreams(Size, Size >= 10 * MB ? FOptions.LargeRuns : FOptions.Runs);

    PrintTable();
}

// The agent's own formatting against the engine's commands on generated documents and
// selections: for every command, the same text, the same look of every character, the same
// state, and an Undo and Redo that give back exactly the document before and after.
//
// The default run takes, of seeds 1-40, the fewest whose cases together hold every structure the
// forty hold (and the seeds that showed the engine's faults); ZO_FULL_CHECKS=1 runs all forty.
// ZO_FORMAT_SEEDS=N runs N seeds per command (a longer check); ZO_FORMAT_FIRST_SEED=S starts at S;
// ZO_FORMAT_SHOW=N prints the first N disagreements of a command (default 5); ZO_FORMAT_ALL=1
// prints the known ones too.
#include "FormatFixture.h"
#include "TestSupport.h"

#include "engine/EngineErrors.h"
#include "engine/WebBrowser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace TestSupport;

namespace {
// Gives ADefault when the variable is unset, empty or not a whole number, so ZO_FORMAT_SHOW=abc
// still means 5. Zero and negative numbers are passed on as they are.
int EnvironmentNumber(const char *AName, int ADefault)
{
    bool Ok = false;
    const int Value = qEnvironmentVariableIntValue(AName, &Ok);
    return Ok ? Value : ADefault;
}

// Both the size of the pool the default run chooses from and the number of seeds in a full run
// when ZO_FORMAT_SEEDS gives none.
constexpr int FullSeeds = 40;
// Seeds whose cases show faults of the engine's command that the verdict has to tell from a
// disagreement (README, "Checked against the engine"): they stay in every run.
const QList<int> FaultSeeds{4, 14, 15, 30, 38};
}

// The generated cases of the default run (seeds 1-40) where the agent's result still differs
// from the engine's in what the reader sees, and neither result is plainly at fault: open work,
// listed so that every other case must agree and a fix shows at once.
const QHash<QString, QList<int>> &KnownDisagreements()
{
    // The key is the command as spelled in sameAsTheEngine_data and the value its seeds: an entry
    // of "Bold" with 7 would excuse seed 7 for Bold alone. A command without an entry gets an
    // empty list, so while the map is empty no difference is excused.
    static const QHash<QString, QList<int>> Known{};
    return Known;
}

// A case runs twice in one page, first in mode "engine" with threshold -1, then in mode "own" with
// threshold 0. The script object __zoDiff keeps what each mode made under the mode's name, and its
// verdict compares the two afterwards. The C++ side only drives the commands, checks Undo and
// Redo, and sorts the verdicts.
class TestFormatDiff : public QObject
{
    Q_OBJECT

private:
    // Made before the browser and released after it, so that it is there for the browser's whole
    // life.
    std::unique_ptr<TFallbackCounter> FFallbacks;
    std::unique_ptr<TWebBrowser> FBrowser;
    // The source of the case script, kept so that InstallCases can put it into the page again.
    QString FCases;
    // The seeds every command runs on.
    QList<int> FSeeds;

    IHTMLDocument2Ptr Doc() { return Supports<IHTMLDocument2>(FBrowser->Document()); }
    QString Call(const QString &AScript) { return Evaluate(FBrowser.get(), AScript).toString(); }
    bool Check(const QString &AScript) { return Evaluate(FBrowser.get(), AScript).toBool(); }
    void InstallCases()
    {
        // The script object belongs to the page's window, and a newly loaded page would lack it.
        // The test functions therefore call this before a case; when the object is still there, it
        // and its stored results are left alone.
        if (!Check(QStringLiteral("!!window.__zoDiff")))
            Evaluate(FBrowser.get(), FCases);
    }

    // Runs one command on one seed in one mode; returns an empty string or what went wrong.
    // AHtml set: that document, wholly selected, instead of the seed's.
    QString RunMode(int ASeed, const char *AMode, int AThreshold, const QString &ACommand, const QVariant &AValue,
                    bool AToggles, QString &ADocument, const QString &AHtml = {})
    {
        // True only for the engine run, which the callers make first; the own run passes false.
        const QString Fresh = QLatin1String(AThreshold < 0 ? "true" : "false");
        // For AHtml, the text is put into a one-element JSON array, and the brackets are cut off
        // the compact output. What remains is a quoted script string with its quotes and line
        // breaks escaped: a "b" becomes ["a \"b\""] and then "a \"b\"".
        const QString Prepared =
            AHtml.isEmpty()
                ? Call(QStringLiteral("__zoDiff.prepare(%1, %2, %3)").arg(ASeed).arg(AThreshold).arg(Fresh))
                : Call(QStringLiteral("__zoDiff.prepareDocument(0, %1, %2, %3)")
                           .arg(QString::fromUtf8(QJsonDocument(QJsonArray{AHtml}).toJson(QJsonDocument::Compact))
                                    .mid(1).chopped(1))
                           .arg(AThreshold)
                           .arg(Fresh));
        // Only the engine run reports the document, for use in failure messages; callers pass a
        // throwaway string for the own run.
        if (AThreshold < 0)
            ADocument = Prepared;
        // Read straight after the command, while its result and selection stand. For a command
        // that does not toggle, queryCommandState is not called and the state stays false in both
        // modes.
        bool State = false;
        try {
            Doc()->execCommand(ACommand, false, AValue);
            State = AToggles && Doc()->queryCommandState(ACommand);
        } catch (const std::exception &AError) {
            // An exception becomes this case's failure text, so the remaining seeds still run.
            // Nothing is recorded for the mode then, which is why the callers ask for no verdict
            // after a failure.
            return QStringLiteral("%1 raised: %2").arg(QLatin1String(AMode), QString::fromUtf8(AError.what()));
        }
        // Has to come before the Undo: it hands over the result and state of this mode, and
        // isResult below measures the Redo against that result.
        Call(QStringLiteral("__zoDiff.after('%1', %2, '%3')").arg(QLatin1String(AMode), State ? "true" : "false", ACommand));
        // A single Undo must bring back the original, so a command that left two steps in the
        // history fails here.
        Doc()->execCommand(QStringLiteral("Undo"), false, {});
        if (!Check(QStringLiteral("__zoDiff.isOriginal()")))
            return QStringLiteral("%1: Undo did not give back the original: %2")
                .arg(QLatin1String(AMode), BodyHTML(FBrowser.get()));
        Doc()->execCommand(QStringLiteral("Redo"), false, {});
        if (!Check(QStringLiteral("__zoDiff.isResult('%1')").arg(QLatin1String(AMode))))
            return QStringLiteral("%1: Redo did not give the result again: %2\nexpected: %3")
                .arg(QLatin1String(AMode), BodyHTML(FBrowser.get()),
                     Call(QStringLiteral("__zoDiff.html('%1')").arg(QLatin1String(AMode))));
        // Empty means that the command, Undo and Redo worked in this mode. Whether the two modes
        // agree is for the verdict to say.
        return {};
    }

    // Needs the case script in the page, since the script works out the default choice. A failed
    // check here returns from this function only, so it is called as the last step of
    // initTestCase.
    void ChooseSeeds()
    {
        FSeeds.clear();
        // ZO_FORMAT_SEEDS counts as soon as it is set, ZO_FULL_CHECKS only with a number other
        // than 0. ZO_FORMAT_FIRST_SEED has no effect without one of them. With a first seed of 41
        // and 10 seeds, the run takes 41 to 50; with ZO_FULL_CHECKS=1 alone it takes 1 to 40.
        if (qEnvironmentVariableIsSet("ZO_FORMAT_SEEDS") || qEnvironmentVariableIntValue("ZO_FULL_CHECKS")) {
            const int First = EnvironmentNumber("ZO_FORMAT_FIRST_SEED", 1);
            for (int Seed = First; Seed < First + EnvironmentNumber("ZO_FORMAT_SEEDS", FullSeeds); ++Seed)
                FSeeds << Seed;
            return;
        }
        // Two lists for the script call: the pool of seeds 1 to 40 to choose from, and the fault
        // seeds 4, 14, 15, 30 and 38 that must be part of the choice.
        QStringList All, Kept;
        for (int Seed = 1; Seed <= FullSeeds; ++Seed)
            All << QString::number(Seed);
        for (const int Seed : FaultSeeds)
            Kept << QString::number(Seed);
        const QJsonObject Cover = QJsonDocument::fromJson(
            Call(QStringLiteral("__zoDiff.coveringSeeds([%1], [%2])").arg(All.join(','), Kept.join(','))).toUtf8()).object();
        for (const QJsonValue &Seed : Cover.value(QLatin1String("seeds")).toArray())
            FSeeds << Seed.toInt();
        // An answer that is not valid JSON or lacks "seeds" leaves FSeeds empty, and
        // sameAsTheEngine would then pass without running a case. The kept seeds give the lowest
        // count a good answer can have.
        QVERIFY2(FSeeds.size() >= FaultSeeds.size(), qPrintable(QJsonDocument(Cover).toJson()));
        qInfo().noquote() << "seeds" << FSeeds << "hold all" << Cover.value(QLatin1String("structures")).toInt()
                          << "structures of seeds 1-" << FullSeeds;
    }

private slots:
    void initTestCase()
    {
        // Read from the resources built into the test program, so it does not depend on the
        // working directory.
        QFile Cases(QStringLiteral(":/tests/FormatCases.js"));
        QVERIFY(Cases.open(QIODevice::ReadOnly));
        FCases = QString::fromUtf8(Cases.readAll());
        FFallbacks = std::make_unique<TFallbackCounter>();
        FBrowser = OpenBrowser({800, 600});
        QVERIFY(FBrowser);
        // The page has to be loaded before InstallCases, as the script is stored in that page's
        // window, and ChooseSeeds in turn calls the script.
        LoadDesignDocument(FBrowser.get(), "<p>start</p>", -1);
        InstallCases();
        ChooseSeeds();
    }
    void cleanupTestCase()
    {
        // The browser goes first, so that messages arriving up to its end are in the list when it
        // is compared.
        FBrowser.reset();
        // The agent's own pass never failed over to the engine on these documents.
        QCOMPARE(TFallbackCounter::Messages(), QStringList());
        FFallbacks.reset();
    }

    // Structures of real pages that once made the agent fail or differ from the engine, each
    // wholly selected.
    void structuresSameAsTheEngine_data()
    {
        // Toggles tells RunMode to read the command's state as well, so it is true for commands
        // that can be on or off, such as Bold, lists and alignment, and false for those that only
        // act, such as Indent or RemoveFormat.
        QTest::addColumn<QString>("Html");
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QVariant>("Value");
        QTest::addColumn<bool>("Toggles");
        // The parser keeps this paragraph inside the span, so the commands meet a block within an
        // inline element, with loose text before and after it.
        const QString SpanAroundParagraph =
            QStringLiteral("<p>one two</p><div><span>before <p>inside paragraph</p> after</span></div>");
        QTest::addRow("paragraph inside a span, bold") << SpanAroundParagraph << QStringLiteral("Bold") << QVariant() << true;
        QTest::addRow("paragraph inside a span, italic") << SpanAroundParagraph << QStringLiteral("Italic") << QVariant() << true;
        QTest::addRow("paragraph inside a span, colour")
            << SpanAroundParagraph << QStringLiteral("ForeColor") << QVariant(0x0000FF) << false;
        QTest::addRow("paragraph inside a span, size") << SpanAroundParagraph << QStringLiteral("FontSize") << QVariant(5) << false;
        // The closing paragraph keeps the table from being the last thing in the document. Rows
        // further down cover a table that does end it, where the selection has no text after the
        // table to end in.
        const QString Table = QStringLiteral("<table border=\"1\"><tr><td>alpha</td><td>bravo</td></tr></table><p>padding</p>");
        QTest::addRow("table, indent") << Table << QStringLiteral("Indent") << QVariant() << false;
        QTest::addRow("table, bullets") << Table << QStringLiteral("InsertUnorderedList") << QVariant() << true;
        QTest::addRow("table, numbers") << Table << QStringLiteral("InsertOrderedList") << QVariant() << true;
        QTest::addRow("nested list of the other kind")
            << QStringLiteral("<ul><li>victor<ul><li>whiskey</li></ul></li></ul><p>padding</p>")
            << QStringLiteral("InsertOrderedList") << QVariant() << true;
        QTest::addRow("empty aligned paragraph in a list")
            << QStringLiteral("tango <p align=\"right\"></p><p>padding</p>") << QStringLiteral("InsertUnorderedList")
            << QVariant() << true;
        QTest::addRow("empty item outdented")
            << QStringLiteral("<ul><li></li></ul><p>padding</p>") << QStringLiteral("Outdent") << QVariant() << false;
        QTest::addRow("colour over a link")
            << QStringLiteral("<p>go <a href=\"https://example.invalid/\">to the link</a> now</p>")
            << QStringLiteral("ForeColor") << QVariant(0x0000FF) << false;
        QTest::addRow("colour on a link that fills its paragraph")
            << QStringLiteral("<p>go</p><p><a href=\"https://example.invalid/\">link text</a></p>")
            << QStringLiteral("ForeColor") << QVariant(0x0000FF) << false;
        QTest::addRow("size of a lowered paragraph")
            << QStringLiteral("<p>x</p><p><sub>ab</sub></p>") << QStringLiteral("FontSize") << QVariant(5) << false;
        QTest::addRow("underline off where the selection starts underlined")
            << QStringLiteral("<p><u>ab</u> cd</p>") << QStringLiteral("Underline") << QVariant() << true;
        // Removing display: none along with the other formatting would bring text into view that
        // the reader did not see before. The second span mixes it with a colour in one style
        // attribute.
        QTest::addRow("remove format keeps hidden text hidden")
            << QStringLiteral("<p>x <span style=\"display: none\">h</span> y <span style=\"display: none; color: red\">h</span></p>")
            << QStringLiteral("RemoveFormat") << QVariant() << false;
        QTest::addRow("remove format over a struck part of a highlighted span")
            << QStringLiteral("<p>x <span style=\"background-color: yellow\">a <img src=\"x.png\" width=\"8\" height=\"8\"> b "
                              "<s>c</s> d</span></p>")
            << QStringLiteral("RemoveFormat") << QVariant() << false;
        QTest::addRow("indented paragraph and a plain one to a list")
            << QStringLiteral("<blockquote><p>q1</p></blockquote><p>q2</p>") << QStringLiteral("InsertOrderedList")
            << QVariant() << true;
        QTest::addRow("paragraph inside a span in a quote, indent")
            << QStringLiteral("<blockquote><div><span>a1 <p>b2</p> c3</span></div></blockquote>") << QStringLiteral("Indent")
            << QVariant() << false;
        QTest::addRow("bold over a table that ends the document")
            << QStringLiteral("<p><b>bold</b></p><table border=\"1\"><tr><td>plain</td></tr></table>") << QStringLiteral("Bold")
            << QVariant() << true;
        QTest::addRow("lowering a button") << QStringLiteral("<p>a <button>c</button> d</p>") << QStringLiteral("Subscript")
                                           << QVariant() << true;
        QTest::addRow("colour around uneditable text")
            << QStringLiteral("<p>a <font color=\"#ff0000\"><span contenteditable=\"false\">locked</span> b</font></p>")
            << QStringLiteral("ForeColor") << QVariant(0x0080FF) << false;
        QTest::addRow("uneditable part ending a paragraph, indent")
            << QStringLiteral("<ol><li>one</li></ol><p>two <span contenteditable=\"false\">locked</span></p>three<br>")
            << QStringLiteral("Indent") << QVariant() << false;
        QTest::addRow("uneditable part inside bold, indent")
            << QStringLiteral("<p>one <b>two <span contenteditable=\"false\">locked</span> three</b></p><p>four</p>")
            << QStringLiteral("Indent") << QVariant() << false;
        QTest::addRow("line break inside a struck element, centre")
            << QStringLiteral("<div><s>x<br>y</s>z</div><p>w</p>") << QStringLiteral("JustifyCenter") << QVariant() << true;
        QTest::addRow("nested item outdented")
            << QStringLiteral("<ol><li>a1<ol><li>b2</li></ol></li></ol><p>c3</p>") << QStringLiteral("Outdent") << QVariant()
            << false;
        QTest::addRow("nested bulleted list and a numbered one to bullets")
            << QStringLiteral("<ul><li>a1<ul><li>b2</li><li>c3</li></ul></li></ul><ol><li>d4</li></ol>")
            << QStringLiteral("InsertUnorderedList") << QVariant() << true;
        QTest::addRow("remove format over a table that ends the document")
            << QStringLiteral("<p><b>bold</b></p><table border=\"1\"><tr><td><b>cell</b> <font color=\"#0000ff\">blue</font></td></tr></table>")
            << QStringLiteral("RemoveFormat") << QVariant() << false;
    }
    void structuresSameAsTheEngine()
    {
        QFETCH(QString, Html);
        QFETCH(QString, Command);
        QFETCH(QVariant, Value);
        QFETCH(bool, Toggles);
        InstallCases();
        // The message list is shared by the whole run, so only its growth during this row counts.
        // cleanupTestCase checks the full list once more at the end.
        const qsizetype Fallbacks = TFallbackCounter::Messages().size();
        QString Document, Ignored;
        QString Failure = RunMode(0, "engine", -1, Command, Value, Toggles, Document, Html);
        // Skipped when the engine run failed, since the verdict needs both results and the first
        // failure is the one to report.
        if (Failure.isEmpty())
            Failure = RunMode(0, "own", 0, Command, Value, Toggles, Ignored, Html);
        QVERIFY2(Failure.isEmpty(), qPrintable(Failure));
        // The agent's own pass ran through, without falling back to the engine's command.
        QCOMPARE(TFallbackCounter::Messages().size(), Fallbacks);
        const QJsonObject Verdict =
            QJsonDocument::fromJson(Call(QStringLiteral("__zoDiff.verdict('%1')").arg(Command)).toUtf8()).object();
        const QString Engine = Call(QStringLiteral("__zoDiff.html('engine')")),
                      Own = Call(QStringLiteral("__zoDiff.html('own')"));
        // Only "differ" fails the row. The kind "engine", where the engine's own result is at
        // fault, passes here as it does in sameAsTheEngine.
        QVERIFY2(Verdict.value(QLatin1String("kind")).toString() != QLatin1String("differ"),
                 qPrintable(Verdict.value(QLatin1String("detail")).toString() + QStringLiteral("\nengine: ") + Engine
                            + QStringLiteral("\nown:    ") + Own));
    }

    void sameAsTheEngine_data()
    {
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QVariant>("Value");
        QTest::addColumn<bool>("Toggles");
        // The command serves as the row's name too, so one command can be run alone, as with
        // sameAsTheEngine:Bold on the command line.
        const auto Row = [](const char *ACommand, const QVariant &AValue, bool AToggles) {
            QTest::addRow("%s", ACommand) << QString::fromLatin1(ACommand) << AValue << AToggles;
        };
        for (const char *Toggle : {"Bold", "Italic", "Underline", "StrikeThrough", "Subscript", "Superscript"})
            Row(Toggle, {}, true);
        Row("ForeColor", QVariant(0x0080FF), false);
        Row("BackColor", QVariant(0x00FFFF), false);
        Row("FontName", QVariant(QStringLiteral("Courier New")), false);
        Row("FontSize", QVariant(5), false);
        Row("RemoveFormat", {}, false);
        Row("InsertOrderedList", {}, true);
        Row("InsertUnorderedList", {}, true);
        Row("Indent", {}, false);
        Row("Outdent", {}, false);
        for (const char *Justify : {"JustifyLeft", "JustifyCenter", "JustifyRight", "JustifyFull"})
            Row(Justify, {}, true);
    }
    void sameAsTheEngine()
    {
        QFETCH(QString, Command);
        QFETCH(QVariant, Value);
        QFETCH(bool, Toggles);
        const qsizetype Seeds = FSeeds.size();
        // With ZO_FORMAT_ALL set the list is treated as empty, so the known cases are not just
        // printed but also counted as failures.
        const QList<int> Known =
            qEnvironmentVariableIsSet("ZO_FORMAT_ALL") ? QList<int>() : KnownDisagreements().value(Command);
        // Each seed raises exactly one of Agree, EngineFault, StillKnown or the size of Failures,
        // so the four add up to the number of cases. NowAgree is kept beside them and may hold a
        // seed that is already counted.
        int Agree = 0, EngineFault = 0, StillKnown = 0;
        QStringList Failures, NowAgree;
        // The loop collects failures instead of checking as it goes, so one bad seed does not hide
        // the rest.
        for (const int Seed : FSeeds) {
            InstallCases();
            QString Document, Ignored;
            QString Failure = RunMode(Seed, "engine", -1, Command, Value, Toggles, Document);
            if (Failure.isEmpty())
                Failure = RunMode(Seed, "own", 0, Command, Value, Toggles, Ignored);
            // Stands when RunMode failed and no verdict was asked for. An exception or a broken
            // Undo thus counts as a disagreement, with RunMode's message as its detail, and a
            // listed seed is excused for it too.
            QString Kind = QStringLiteral("differ");
            if (Failure.isEmpty()) {
                const QJsonObject Verdict =
                    QJsonDocument::fromJson(Call(QStringLiteral("__zoDiff.verdict('%1')").arg(Command)).toUtf8()).object();
                Kind = Verdict.value(QLatin1String("kind")).toString();
                Failure = Verdict.value(QLatin1String("detail")).toString();
            }
            const bool Listed = Known.contains(Seed);
            // The kind "engine" takes a seed off the list as well as "agree". If Bold listed seed
            // 7 and it now agreed, Agree would go up and 7 would also land here, which fails the
            // test at the end.
            if (Kind != QLatin1String("differ") && Listed)
                NowAgree << QString::number(Seed);
            // A kind other than "agree" and "engine", even an empty one from an unreadable
            // verdict, ends in the last two branches. In the failure text the seed is filled in
            // first and the other four parts in one call, so percent signs in a document are not
            // taken for place marks.
            if (Kind == QLatin1String("agree"))
                ++Agree;
            else if (Kind == QLatin1String("engine"))
                ++EngineFault;
            else if (Listed)
                ++StillKnown;
            else
                Failures << QStringLiteral("seed %1: %2\n  case: %3\n  engine: %4\n  own:    %5")
                                .arg(Seed)
                                .arg(Failure, Document, Call(QStringLiteral("__zoDiff.html('engine')")),
                                     Call(QStringLiteral("__zoDiff.html('own')")));
        }
        // Printed before the checks, so the counts are in the log whether the command passes or
        // not.
        qInfo().noquote() << Command << ": " << Seeds << "cases," << Agree << "agree," << EngineFault
                          << "differ where the engine's own result loses formatting or text," << StillKnown
                          << "known disagreements," << Failures.size() << "new disagreements";
        // Limits only what is printed; the check below still counts all failures. With
        // ZO_FORMAT_SHOW=0 none are shown, and with -1 all of them.
        for (const QString &Failure : Failures.mid(0, EnvironmentNumber("ZO_FORMAT_SHOW", 5)))
            qWarning().noquote() << Failure;
        // A failed check returns at once, so outdated list entries are reported only when there
        // are no new disagreements.
        QVERIFY2(Failures.isEmpty(), qPrintable(QStringLiteral("%1 of %2 cases disagree").arg(Failures.size()).arg(Seeds)));
        // A listed case that agrees now comes off the list, so that the list stays true.
        QVERIFY2(NowAgree.isEmpty(), qPrintable(QStringLiteral("agree now, take them off the list: ") + NowAgree.join(' ')));
    }
};

// The test class is declared in this source file, so the moc output for it has to be included
// here, after the class.
QTEST_MAIN(TestFormatDiff)
#include "tst_formatdiff.moc"

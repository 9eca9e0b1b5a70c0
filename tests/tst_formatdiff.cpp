// The agent's own formatting against the engine's commands on generated documents and
// selections: for every command, the same text, the same look of every character, the same
// state, and an Undo and Redo that give back exactly the document before and after.
//
// ZO_FORMAT_SEEDS=N runs N seeds per command (a longer check); ZO_FORMAT_FIRST_SEED=S starts at S;
// ZO_FORMAT_SHOW=N prints the first N disagreements of a command (default 5).
#include "TestSupport.h"

#include "engine/EngineErrors.h"
#include "engine/WebBrowser.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace TestSupport;

namespace {
// Warnings the agent writes when its own pass failed and the engine's command ran instead.
int GFallbacks = 0;
QtMessageHandler GPreviousHandler = nullptr;
void CountFallbacks(QtMsgType AType, const QMessageLogContext &AContext, const QString &AMessage)
{
    if (AType == QtWarningMsg && AMessage.contains(QLatin1String("Formatting fallback")))
        ++GFallbacks;
    GPreviousHandler(AType, AContext, AMessage);
}

int EnvironmentNumber(const char *AName, int ADefault)
{
    bool Ok = false;
    const int Value = qEnvironmentVariableIntValue(AName, &Ok);
    return Ok ? Value : ADefault;
}
}

class TestFormatDiff : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TWebBrowser> FBrowser;
    QString FCases;

    IHTMLDocument2Ptr Doc() { return Supports<IHTMLDocument2>(FBrowser->Document()); }
    QString Call(const QString &AScript) { return Evaluate(FBrowser.get(), AScript).toString(); }
    bool Check(const QString &AScript) { return Evaluate(FBrowser.get(), AScript).toBool(); }
    void InstallCases()
    {
        if (!Check(QStringLiteral("!!window.__zoDiff")))
            Evaluate(FBrowser.get(), FCases);
    }

    // Runs one command on one seed in one mode; returns an empty string or what went wrong.
    QString RunMode(int ASeed, const char *AMode, int AThreshold, const QString &ACommand, const QVariant &AValue,
                    bool AToggles, QString &ADocument)
    {
        const QString Prepared = Call(QStringLiteral("__zoDiff.prepare(%1, %2, %3)")
                                          .arg(ASeed).arg(AThreshold).arg(AThreshold < 0 ? "true" : "false"));
        if (AThreshold < 0)
            ADocument = Prepared;
        bool State = false;
        try {
            Doc()->execCommand(ACommand, false, AValue);
            State = AToggles && Doc()->queryCommandState(ACommand);
        } catch (const std::exception &AError) {
            return QStringLiteral("%1 raised: %2").arg(QLatin1String(AMode), QString::fromUtf8(AError.what()));
        }
        Call(QStringLiteral("__zoDiff.after('%1', %2, '%3')").arg(QLatin1String(AMode), State ? "true" : "false", ACommand));
        Doc()->execCommand(QStringLiteral("Undo"), false, {});
        if (!Check(QStringLiteral("__zoDiff.isOriginal()")))
            return QStringLiteral("%1: Undo did not give back the original: %2")
                .arg(QLatin1String(AMode), BodyHTML(FBrowser.get()));
        Doc()->execCommand(QStringLiteral("Redo"), false, {});
        if (!Check(QStringLiteral("__zoDiff.isResult('%1')").arg(QLatin1String(AMode))))
            return QStringLiteral("%1: Redo did not give the result again: %2\nexpected: %3")
                .arg(QLatin1String(AMode), BodyHTML(FBrowser.get()),
                     Call(QStringLiteral("__zoDiff.html('%1')").arg(QLatin1String(AMode))));
        return {};
    }

private slots:
    void initTestCase()
    {
        QFile Cases(QStringLiteral(":/tests/FormatCases.js"));
        QVERIFY(Cases.open(QIODevice::ReadOnly));
        FCases = QString::fromUtf8(Cases.readAll());
        GPreviousHandler = qInstallMessageHandler(CountFallbacks);
        FBrowser = std::make_unique<TWebBrowser>();
        FBrowser->resize(800, 600);
        FBrowser->Navigate(QStringLiteral("about:blank"));
        QVERIFY(WaitForDocument(FBrowser.get()));
        LoadDesignDocument(FBrowser.get(), "<p>start</p>", -1);
        InstallCases();
    }
    void cleanupTestCase()
    {
        FBrowser.reset();
        qInstallMessageHandler(GPreviousHandler);
        // The agent's own pass never failed over to the engine on these documents.
        QCOMPARE(GFallbacks, 0);
    }

    void sameAsTheEngine_data()
    {
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QVariant>("Value");
        QTest::addColumn<bool>("Toggles");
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
        const int Seeds = EnvironmentNumber("ZO_FORMAT_SEEDS", 40);
        const int First = EnvironmentNumber("ZO_FORMAT_FIRST_SEED", 1);
        int Agree = 0, EngineFault = 0;
        QStringList Failures;
        for (int Seed = First; Seed < First + Seeds; ++Seed) {
            InstallCases();
            QString Document, Ignored;
            QString Failure = RunMode(Seed, "engine", -1, Command, Value, Toggles, Document);
            if (Failure.isEmpty())
                Failure = RunMode(Seed, "own", 0, Command, Value, Toggles, Ignored);
            QString Kind = QStringLiteral("differ");
            if (Failure.isEmpty()) {
                const QJsonObject Verdict =
                    QJsonDocument::fromJson(Call(QStringLiteral("__zoDiff.verdict('%1')").arg(Command)).toUtf8()).object();
                Kind = Verdict.value(QLatin1String("kind")).toString();
                Failure = Verdict.value(QLatin1String("detail")).toString();
            }
            if (Kind == QLatin1String("agree"))
                ++Agree;
            else if (Kind == QLatin1String("engine"))
                ++EngineFault;
            else
                Failures << QStringLiteral("seed %1: %2\n  case: %3\n  engine: %4\n  own:    %5")
                                .arg(Seed)
                                .arg(Failure, Document, Call(QStringLiteral("__zoDiff.html('engine')")),
                                     Call(QStringLiteral("__zoDiff.html('own')")));
        }
        qInfo().noquote() << Command << ": " << Seeds << "cases," << Agree << "agree," << EngineFault
                          << "differ where the engine's own result loses formatting or text," << Failures.size()
                          << "disagree";
        for (const QString &Failure : Failures.mid(0, EnvironmentNumber("ZO_FORMAT_SHOW", 5)))
            qWarning().noquote() << Failure;
        QVERIFY2(Failures.isEmpty(), qPrintable(QStringLiteral("%1 of %2 cases disagree").arg(Failures.size()).arg(Seeds)));
    }
};

QTEST_MAIN(TestFormatDiff)
#include "tst_formatdiff.moc"

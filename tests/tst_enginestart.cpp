// Starting the engine where it cannot run: as root with its sandbox on, the engine ends the
// process as it starts. The first editor's construction must raise an error that a program can
// catch and that says what to set. Each case runs in a child process (this program with
// --start-editor), whose environment the test chooses.
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/EngineErrors.h"
#include "htmledit/HtmlEdit.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char StartEditor[] = "--start-editor";

// The child: creates the editor named by AKind ("control" or "htmledit") and waits for its
// document. Prints "started" (exit 0), or "refused: <message>" (exit 3) for the engine's refusal;
// any other failure exits 4.
int StartEditorInChild(int AArgc, char **AArgv, const char *AKind)
{
    QApplication App(AArgc, AArgv);
    try {
        if (std::strcmp(AKind, "control") == 0) {
            TZoHTMLEditor Editor;
            if (!TestSupport::WaitForDocument(Editor.HTMLEditor()))
                return 4;
        } else {
            THtmlEdit Edit;
        }
        std::printf("started\n");
        return 0;
    } catch (const EEngineStartError &Error) {
        std::printf("refused: %s\n", Error.what());
        return 3;
    } catch (const std::exception &Error) {
        std::printf("failed: %s\n", Error.what());
        return 4;
    }
}

} // namespace

class TestEngineStart : public QObject
{
    Q_OBJECT

private slots:
    void rootNeedsTheSandboxOff_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("variable"); // QTWEBENGINE_DISABLE_SANDBOX; "unset" leaves it out
        QTest::addColumn<QString>("flags");    // QTWEBENGINE_CHROMIUM_FLAGS
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("starts");
        const QString Flags = QStringLiteral("--disable-gpu --disable-logging");
        QTest::newRow("TZoHTMLEditor, sandbox on") << "control" << "unset" << Flags << QStringList() << false;
        QTest::newRow("THtmlEdit, sandbox on") << "htmledit" << "unset" << Flags << QStringList() << false;
        // The engine takes the variable as set whatever its value.
        QTest::newRow("variable 1") << "control" << "1" << Flags << QStringList() << true;
        QTest::newRow("variable empty") << "htmledit" << "" << Flags << QStringList() << true;
        QTest::newRow("--no-sandbox in the flags") << "control" << "unset" << Flags + QStringLiteral(" --no-sandbox")
                                                   << QStringList() << true;
        // The engine's check does not read its command-line arguments.
        QTest::newRow("--no-sandbox on the command line")
            << "htmledit" << "unset" << Flags << QStringList{QStringLiteral("--webEngineArgs"), QStringLiteral("--no-sandbox")}
            << false;
    }
    void rootNeedsTheSandboxOff()
    {
        QFETCH(QString, kind);
        QFETCH(QString, variable);
        QFETCH(QString, flags);
        QFETCH(QStringList, arguments);
        QFETCH(bool, starts);
        if (geteuid() != 0)
            QSKIP("The engine's sandbox refuses only the super-user");
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        if (variable != QLatin1String("unset"))
            Environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), variable);
        Environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), flags);
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess Child;
        Child.setProcessEnvironment(Environment);
        Child.setProcessChannelMode(QProcess::MergedChannels);
        Child.start(QCoreApplication::applicationFilePath(), QStringList{QLatin1String(StartEditor), kind} + arguments);
        QVERIFY(Child.waitForFinished(120000));
        const QString Output = QString::fromLocal8Bit(Child.readAll());
        if (starts) {
            QVERIFY2(Child.exitStatus() == QProcess::NormalExit && Child.exitCode() == 0, qPrintable(Output));
            QVERIFY(Output.contains(QLatin1String("started")));
            return;
        }
        // Caught in the program, before the engine could end it; the message says what to set.
        QVERIFY2(Child.exitStatus() == QProcess::NormalExit && Child.exitCode() == 3, qPrintable(Output));
        QVERIFY2(Output.contains(QLatin1String("refused: ")) && Output.contains(QLatin1String("root"))
                     && Output.contains(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX=1")),
                 qPrintable(Output));
        QVERIFY(!Output.contains(QLatin1String("started")));
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], StartEditor) == 0)
        return StartEditorInChild(argc, argv, argv[2]);
    QApplication App(argc, argv);
    TestEngineStart Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_enginestart.moc"

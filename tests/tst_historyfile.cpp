// The history log: byte-exact appends, activation and file switching, the lock that keeps a second
// log off an active log's file (also across processes), open and write failures, form loading.
#include "TestSupport.h"

#include "engine/EngineErrors.h"
#include "htmledit/HistoryFile.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace TestSupport;

namespace {

// Child mode: tries to activate a log on the file and reports how that went in the exit code.
enum { ChildOpened = 10, ChildRefused = 11, ChildOtherError = 12 };
int RunChild(const QString &APath)
{
    THistoryFile Log;
    Log.SetFilename(APath);
    try {
        Log.SetActive(true);
        return ChildOpened;
    } catch (const EFOpenError &Error) {
        QTextStream(stdout) << Error.Message();
        return ChildRefused;
    } catch (...) {
        return ChildOtherError;
    }
}

} // namespace

class TestHistoryFile : public QObject
{
    Q_OBJECT

private:
    int FCount = 0;
    QString NewPath() { return TempDir() + QStringLiteral("/log%1.txt").arg(++FCount); }

private slots:
    void appendsToAnExistingFile()
    {
        const QString Path = NewPath();
        QVERIFY(WriteFile(Path, "old"));
        THistoryFile Log;
        Log.SetFilename(Path);
        Log.SetActive(true);
        Log.Write(QStringLiteral("abc"));
        QCOMPARE(ReadFile(Path), QByteArray("old\x61\x00\x62\x00\x63\x00", 9));
    }

    void newFileHoldsTheEntriesOnly()
    {
        const QString Path = NewPath();
        THistoryFile Log;
        Log.SetFilename(Path);
        QVERIFY(!QFile::exists(Path)); // an inactive log creates nothing
        Log.SetActive(true);
        QVERIFY(QFile::exists(Path));
        Log.Write(QStringLiteral("a"));
        Log.Write(QStringLiteral("b"));
        Log.Write(QString::fromUtf8("\u00e9\u20ac"));
        QCOMPARE(ReadFile(Path), QByteArray("\x61\x00\x62\x00\xe9\x00\xac\x20", 8));
    }

    void ignoredWritesLeaveTheFileUnchanged()
    {
        const QString Path = NewPath();
        QVERIFY(WriteFile(Path, "keep"));
        THistoryFile Log;
        Log.SetFilename(Path);
        Log.Write(QStringLiteral("inactive"));
        Log.SetActive(true);
        Log.SetActive(true); // opened once: a second open would be refused by the first one's lock
        Log.Write(QString());
        Log.SetActive(false);
        Log.SetActive(false);
        Log.Write(QStringLiteral("inactive again"));
        QCOMPARE(ReadFile(Path), QByteArray("keep"));
    }

    void switchingFilenameWhileActiveContinuesInTheNewFile()
    {
        const QString First = NewPath(), Second = NewPath();
        THistoryFile Log;
        Log.SetFilename(First);
        Log.SetActive(true);
        Log.Write(QStringLiteral("1"));
        Log.SetFilename(Second);
        Log.Write(QStringLiteral("2"));
        QCOMPARE(ReadFile(First), QByteArray("1\0", 2));
        QCOMPARE(ReadFile(Second), QByteArray("2\0", 2));
        // The first file is released.
        THistoryFile Other;
        Other.SetFilename(First);
        Other.SetActive(true);
        QVERIFY(Other.Active());
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("Path");
        QTest::addRow("empty name") << QString();
        QTest::addRow("missing folder") << TempDir() + QStringLiteral("/no/such/folder/log.txt");
        QTest::addRow("a folder") << TempDir();
    }
    void openFailures()
    {
        QFETCH(QString, Path);
        THistoryFile Log;
        Log.SetFilename(Path);
        try {
            Log.SetActive(true);
            QFAIL("activation did not fail");
        } catch (const EStreamError &Error) {
            QVERIFY2(Error.Message().contains(QLatin1Char('"') + Path), qPrintable(Error.Message()));
        }
        QVERIFY(Log.Active());
        Log.Write(QStringLiteral("goes nowhere")); // raises nothing, writes nothing
        Log.SetActive(false);
        QVERIFY(!Log.Active());
    }

    void emptyNameIsACreateError()
    {
        THistoryFile Log;
        QVERIFY_THROWS_EXCEPTION(EFCreateError, Log.SetActive(true));
    }

    void failingWriteRaisesAndStaysActive()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        THistoryFile Log;
        Log.SetFilename(QStringLiteral("/dev/full"));
        Log.SetActive(true);
        QVERIFY_THROWS_EXCEPTION(EWriteError, Log.Write(QStringLiteral("abc")));
        QVERIFY(Log.Active());
    }

    void fullDiskLeavesOnlyWholeEntries()
    {
        TSmallDisk Disk("64k");
        if (Disk.Path().isEmpty())
            QSKIP(qPrintable(Disk.Reason()));
        const QString Path = Disk.Path() + QStringLiteral("/history.log");
        THistoryFile Log;
        Log.SetFilename(Path);
        Log.SetActive(true);
        // 20,000 bytes each: the disk takes a few whole ones, then part of the next.
        const QByteArray EntryBytes = QByteArray("e\0", 2).repeated(10000);
        const QString Entry(10000, QLatin1Char('e'));
        int Written = 0;
        QString Message;
        for (; Written < 10 && Message.isEmpty(); ++Written) {
            try {
                Log.Write(Entry);
            } catch (const EWriteError &Error) {
                Message = Error.Message();
                --Written;
            }
        }
        QVERIFY2(Written > 0 && Written < 10, qPrintable(QString::number(Written)));
        QVERIFY2(Message.contains(Path) && Message.contains(QLatin1String("No space left on device")), qPrintable(Message));
        QVERIFY(Log.Active());
        QCOMPARE(ReadFile(Path), EntryBytes.repeated(Written));
        // The log goes on: an entry that fits follows the last whole one directly.
        Log.Write(QStringLiteral("ok"));
        QCOMPARE(ReadFile(Path), EntryBytes.repeated(Written) + QByteArray("o\0k\0", 4));
    }

    void secondLogOnTheSameFileIsRefused()
    {
        const QString Path = NewPath();
        auto Log = std::make_unique<THistoryFile>();
        Log->SetFilename(Path);
        Log->SetActive(true);
        Log->Write(QStringLiteral("x"));

        THistoryFile Second;
        Second.SetFilename(Path);
        try {
            Second.SetActive(true);
            QFAIL("a second log opened the file");
        } catch (const EFOpenError &Error) {
            QVERIFY2(Error.Message().contains(Path), qPrintable(Error.Message()));
        }
        Second.Write(QStringLiteral("y"));

        QProcess Child;
        Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--try-log"), Path});
        QVERIFY(Child.waitForFinished(60000));
        QCOMPARE(Child.exitCode(), int(ChildRefused));
        QVERIFY(Child.readAllStandardOutput().contains(Path.toUtf8()));

        // A plain reader still reads.
        QCOMPARE(ReadFile(Path), QByteArray("x\0", 2));

        // Once the first log is gone, the file is free again: destroying an active log closes it.
        Log.reset();
        Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--try-log"), Path});
        QVERIFY(Child.waitForFinished(60000));
        QCOMPARE(Child.exitCode(), int(ChildOpened));
    }

    void baseClassIsAbstract()
    {
        THistoryBase Base;
        QVERIFY_THROWS_EXCEPTION(EAbstractError, Base.Write(QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(EAbstractError, Base.SetActive(true));
    }

    void storedActiveLogOpensAfterItsFilename()
    {
        // A form loader sets the stored properties in declaration order: Active first.
        const QString Path = NewPath();
        THistoryFile Log;
        Log.BeginLoad();
        QVERIFY(Log.setProperty("Active", true));
        QVERIFY(Log.setProperty("Filename", Path));
        QVERIFY(!QFile::exists(Path));
        Log.EndLoad();
        QVERIFY(Log.Active());
        Log.Write(QStringLiteral("z"));
        QCOMPARE(ReadFile(Path), QByteArray("z\0", 2));
    }

    void reloadingAnActiveLog()
    {
        // Properties loaded onto a log that is already writing: the same file stays usable (its
        // own lock does not refuse it), a new file takes over, and a log switched off releases
        // its file.
        const QString First = NewPath(), Second = NewPath();
        THistoryFile Log;
        Log.SetFilename(First);
        Log.SetActive(true);
        Log.BeginLoad();
        QVERIFY(Log.setProperty("Active", true));
        QVERIFY(Log.setProperty("Filename", First));
        Log.EndLoad();
        Log.Write(QStringLiteral("1"));
        Log.BeginLoad();
        QVERIFY(Log.setProperty("Filename", Second));
        Log.EndLoad();
        Log.Write(QStringLiteral("2"));
        QCOMPARE(ReadFile(First), QByteArray("1\0", 2));
        QCOMPARE(ReadFile(Second), QByteArray("2\0", 2));

        Log.BeginLoad();
        QVERIFY(Log.setProperty("Active", false));
        Log.EndLoad();
        THistoryFile Other;
        Other.SetFilename(Second);
        Other.SetActive(true);
        QVERIFY(Other.Active());
    }

    void propertyWriteFailureGoesToTheErrorDisplay()
    {
        CaptureErrors();
        CapturedErrors().clear();
        THistoryFile Log;
        QVERIFY(Log.setProperty("Active", true)); // no file name: the open fails
        QCOMPARE(CapturedErrors().size(), 1);
        QVERIFY2(CapturedErrors().first().startsWith(QLatin1String("Cannot create file")), qPrintable(CapturedErrors().first()));
        QVERIFY(Log.Active());
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--try-log") == 0) {
        QCoreApplication App(argc, argv);
        return RunChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication App(argc, argv);
    TestHistoryFile Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_historyfile.moc"

// Both editors' file loads and saves at their limits, against the real engine: what is not a
// regular file, a file over the size limit, a read that fails and a full disk each give an error
// naming the file and why, and the shown document and the old file stay as they were.
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"
#include "engine/EngineInterfaces.h"
#include "engine/MarkupDepth.h"
#include "htmledit/HtmlEdit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <sys/stat.h>

using namespace TestSupport;

namespace {

// The kind is a test data column as well as the switch inside TSubject, so a row carries the
// editor it runs against and one test body serves both.
enum class TKind { ZoHTMLEditor, HtmlEdit };

// One of the two editors behind the few calls these tests make. THtmlEdit keeps its documents as
// UTF-16LE, the control hands the file's bytes to the engine as they are.
class TSubject
{
public:
    // Builds one editor and leaves the other pointer null. Most calls below tell the kind by
    // asking which pointer is set, so a change that filled both would send Show, Load and Save to
    // the control while Ready answered for THtmlEdit.
    explicit TSubject(TKind AKind) : FKind(AKind)
    {
        if (AKind == TKind::ZoHTMLEditor) {
            FEditor = std::make_unique<TZoHTMLEditor>();
            FEditor->resize(640, 480);
            FEditor->show();
        } else {
            FEdit = std::make_unique<THtmlEdit>();
            FEdit->resize(640, 480);
            FEdit->show();
        }
    }
    // THtmlEdit counts as ready at once; the control is waited for until its engine has a
    // document. The order of the test matters: with FEdit set, the null FEditor is not touched.
    bool Ready() { return FEdit || WaitForDocument(FEditor->HTMLEditor()); }
    // The two editor classes have no common pointer type the conditional could pick by itself, so
    // one branch is cast to QObject and the other converts to it.
    QObject *Object() const { return FEditor ? static_cast<QObject *>(FEditor.get()) : FEdit.get(); }
    // THtmlEdit is itself a browser, while the control holds one inside; tests that evaluate
    // script need the browser in either case.
    TWebBrowser *Browser() const { return FEditor ? FEditor->HTMLEditor() : FEdit.get(); }
    // Gives the bytes to put in a file so that this editor reads AHTML back from it. The choice
    // matters for the limits too: they count bytes, and the same text takes about twice as many
    // for THtmlEdit.
    QByteArray FileBytes(const QString &AHTML) const
    {
        return FKind == TKind::HtmlEdit ? Utf16LE(AHTML) : AHTML.toUtf8();
    }
    void Show(const QString &AHTML)
    {
        if (FEditor)
            FEditor->Edit(AHTML, false);
        else
            FEdit->Write(AHTML);
    }
    void Load(const QString &APath)
    {
        if (FEditor)
            FEditor->LoadFromFile(APath);
        else
            FEdit->LoadFromFile(APath);
    }
    // Loads AHTML from memory: the control through Edit, THtmlEdit through a stream.
    void LoadText(const QString &AHTML)
    {
        // For the control this is the same call as Show, so a refused text comes out of Edit
        // itself as an exception.
        if (FEditor) {
            FEditor->Edit(AHTML, false);
            return;
        }
        // The data is set before the buffer is opened, because QBuffer ignores setData on an open
        // device. The buffer is local, so it must be read to its end before LoadFromStream
        // returns.
        QBuffer Stream;
        Stream.setData(Utf16LE(AHTML));
        Stream.open(QIODevice::ReadOnly);
        FEdit->LoadFromStream(&Stream);
    }
    void Save(const QString &APath)
    {
        if (FEditor)
            FEditor->SaveToFile(APath);
        else
            FEdit->SaveToFile(APath);
    }
    void SaveTo(QIODevice *AStream)
    {
        if (FEditor)
            FEditor->SaveToStream(AStream);
        else
            FEdit->SaveToStream(AStream);
    }
    // Set by name through Qt's property system, which lets one line serve two unrelated classes. A
    // name the class does not declare would merely add a dynamic property: the limit would stay as
    // it was, and the size rows would fail because their load goes through.
    void SetMaxLoadSize(qint64 AValue) { Object()->setProperty("MaxLoadSize", AValue); }
    QString Body() { return BodyHTML(Browser()); }

private:
    TKind FKind;
    // One of these two is set for the whole life of the subject, the other stays null.
    std::unique_ptr<TZoHTMLEditor> FEditor;
    std::unique_ptr<THtmlEdit> FEdit;
};

// Nested(2) is "<div><div>deep</div></div>". At 100,000 levels that is 11 characters a level and 4
// for the word, 1,100,004 in all: far deeper than usual markup, yet small as a file.
QString Nested(int ADepth)
{
    return QStringLiteral("<div>").repeated(ADepth) + QStringLiteral("deep") + QStringLiteral("</div>").repeated(ADepth);
}

// A file of 120,000 paragraphs (5 MB): long enough for the engine that a test can act while it
// loads, and over the size from which the control tells its progress. Empty when it cannot be
// written.
QString WriteManyParagraphs(const QString &AName)
{
    // Each line has 40 characters besides its number, so the file comes to about 5.4 million
    // bytes. The last paragraph is number 119999, which a test looks for to know that the file
    // arrived to its end.
    const QString Path = TempDir() + QLatin1Char('/') + AName;
    QByteArray Markup;
    for (int Index = 0; Index < 120000; ++Index)
        Markup += "<p>paragraph " + QByteArray::number(Index) + " of the large document</p>\n";
    // The bytes are plain single-byte text, which suits the control. THtmlEdit needs UTF-16LE, so
    // its cancel test builds its own markup.
    return WriteFile(Path, Markup) ? Path : QString();
}

// For tests whose rows differ in nothing but the editor. The table needs its single "kind" column
// before this is called.
void AddBothEditors(const char *ACase)
{
    QTest::addRow("TZoHTMLEditor, %s", ACase) << TKind::ZoHTMLEditor;
    QTest::addRow("THtmlEdit, %s", ACase) << TKind::HtmlEdit;
}

} // namespace

// The tests build their editor inside the test body, so a lowered limit or a stopped load ends
// with its row. The files in the temporary folder do have fixed names, and a later row writes over
// them.
class TestLoads : public QObject
{
    Q_OBJECT

private slots:
    void refusedLoadsKeepTheDocument_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("openError");
        QTest::addColumn<QString>("reason");

        const QString Fifo = TempDir() + QStringLiteral("/no-writer.fifo");
        // mkfifo fails when the path already exists, so a pipe left from an earlier call is taken
        // as it is.
        QVERIFY(QFile::exists(Fifo) || ::mkfifo(QFile::encodeName(Fifo).constData(), 0600) == 0);
        // The folder has the name of a page, so the refusal has to come from what the path is and
        // not from how it is called.
        const QString Folder = TempDir() + QStringLiteral("/folder.html");
        QVERIFY(QDir().mkpath(Folder));
        const QString Large = TempDir() + QStringLiteral("/large.html");
        // 2000 bytes against the row's limit of 1000: both numbers must appear in the message.
        // Blanks are enough, since the refusal comes before any markup matters.
        QVERIFY(WriteFile(Large, QByteArray(2000, ' ')));
        const qint64 Default = FileRead::DefaultMaxLoadSize;
        const struct
        {
            const char *Name;
            QString Path;
            qint64 Limit;
            bool OpenError;
            QString Reason;
        } Cases[] = {
            // Opening it would wait for a writer that never comes.
            {"named pipe without a writer", Fifo, Default, true, QStringLiteral("named pipe (FIFO)")},
            // Endless: read whole it would take all memory.
            {"/dev/zero", QStringLiteral("/dev/zero"), Default, true, QStringLiteral("character device")},
            {"folder", Folder, Default, true, QStringLiteral("folder")},
            {"over the size limit", Large, 1000, true,
             QStringLiteral("2000 bytes, more than the load limit of 1000 bytes (MaxLoadSize)")},
            // A file the kernel lists as regular whose read fails with EIO: its first page is
            // the process's unmapped page zero. Readable by any user, the super-user too.
            {"read fails", QStringLiteral("/proc/self/mem"), Default, false, QStringLiteral("Input/output error")},
        };
        // Five cases for two editors give ten rows; the two nesting rows below are added by hand,
        // because there each editor needs a file of its own.
        for (const auto &Case : Cases)
            for (const TKind Kind : {TKind::ZoHTMLEditor, TKind::HtmlEdit})
                QTest::addRow("%s, %s", Kind == TKind::ZoHTMLEditor ? "TZoHTMLEditor" : "THtmlEdit", Case.Name)
                    << Kind << Case.Path << Case.Limit << Case.OpenError << Case.Reason;
        // The engine would take about a minute over it, the user waiting.
        const QString Deep8 = TempDir() + QStringLiteral("/deep8.html"), Deep16 = TempDir() + QStringLiteral("/deep16.html");
        // One file for each encoding: the nesting is counted in the text as the editor reads it,
        // and UTF-16 bytes taken as single-byte markup count as depth 0, as a row of markupDepth
        // shows.
        QVERIFY(WriteFile(Deep8, Nested(100000).toUtf8()));
        QVERIFY(WriteFile(Deep16, Utf16LE(Nested(100000))));
        // The limit comes from the engine's constant, so the expected message follows when it
        // changes. openError is false in these rows: the file opens and is read, and its content
        // is what gets refused.
        const QString TooDeep = QStringLiteral("more than %1 levels deep").arg(MarkupDepth::Limit);
        QTest::addRow("TZoHTMLEditor, nested 100,000 deep") << TKind::ZoHTMLEditor << Deep8 << Default << false << TooDeep;
        QTest::addRow("THtmlEdit, nested 100,000 deep") << TKind::HtmlEdit << Deep16 << Default << false << TooDeep;
    }
    void refusedLoadsKeepTheDocument()
    {
        QFETCH(TKind, kind);
        QFETCH(QString, path);
        QFETCH(qint64, limit);
        QFETCH(bool, openError);
        QFETCH(QString, reason);
        TSubject Subject(kind);
        QVERIFY(Subject.Ready());
        Subject.Show(QStringLiteral("<p>kept document</p>"));
        // The body is read back from the engine instead of being compared with the markup given,
        // as the engine may write it differently. The check after it rules out an empty body,
        // which would make the final comparison pass for nothing.
        const QString Before = Subject.Body();
        QVERIFY2(Before.contains(QStringLiteral("kept document")), qPrintable(Before));
        // Set after Show, so that the limit bears on the load under test and not on the document
        // that is to be kept.
        Subject.SetMaxLoadSize(limit);
        try {
            Subject.Load(path);
            // QFAIL records the failure and returns from the function, so neither handler below
            // sees it.
            QFAIL("the load did not fail");
        } catch (const EFOpenError &Error) {
            // The exception's class is part of the expected result. EFOpenError stands for a file
            // turned away before its content is read, EReadError for a failing read or refused
            // content; the openError column says which one the row wants.
            QVERIFY2(openError, qPrintable(Error.Message()));
            QVERIFY2(Error.Message().contains(QFileInfo(path).absoluteFilePath()), qPrintable(Error.Message()));
            QVERIFY2(Error.Message().contains(reason), qPrintable(Error.Message()));
        } catch (const EReadError &Error) {
            QVERIFY2(!openError, qPrintable(Error.Message()));
            QVERIFY2(Error.Message().contains(path), qPrintable(Error.Message()));
            QVERIFY2(Error.Message().contains(reason), qPrintable(Error.Message()));
        }
        // An exact comparison: a load that blanked the page first, or wrote part of the new one,
        // would show here even though it threw the right error.
        QCOMPARE(Subject.Body(), Before);
    }

    void refusedTextKeepsTheDocument_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QString>("html");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("reason");
        // The same two limits as for files, but for text that comes from memory.
        for (const TKind Kind : {TKind::ZoHTMLEditor, TKind::HtmlEdit}) {
            const char *Editor = Kind == TKind::ZoHTMLEditor ? "TZoHTMLEditor" : "THtmlEdit";
            QTest::addRow("%s, nested 100,000 deep", Editor)
                << Kind << Nested(100000) << FileRead::DefaultMaxLoadSize << QStringLiteral("levels deep");
            // 600 characters are 600 bytes for the control and about twice that for THtmlEdit,
            // over 500 either way. As the size differs between the editors, the expected reason
            // names the limit alone.
            QTest::addRow("%s, over the size limit", Editor)
                << Kind << QString(600, QLatin1Char('x')) << qint64(500) << QStringLiteral("load limit of 500 bytes");
        }
    }
    void refusedTextKeepsTheDocument()
    {
        QFETCH(TKind, kind);
        QFETCH(QString, html);
        QFETCH(qint64, limit);
        QFETCH(QString, reason);
        TSubject Subject(kind);
        QVERIFY(Subject.Ready());
        Subject.Show(QStringLiteral("<p>kept document</p>"));
        const QString Before = Subject.Body();
        Subject.SetMaxLoadSize(limit);
        try {
            Subject.LoadText(html);
            QFAIL("the load did not fail");
        } catch (const EReadError &Error) {
            QVERIFY2(Error.Message().contains(reason), qPrintable(Error.Message()));
        }
        QCOMPARE(Subject.Body(), Before);
    }

    void heavyValidDocumentsLoad_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("expected");
        for (const TKind Kind : {TKind::ZoHTMLEditor, TKind::HtmlEdit}) {
            const char *Editor = Kind == TKind::ZoHTMLEditor ? "TZoHTMLEditor" : "THtmlEdit";
            // As deep as a load accepts; the engine itself keeps 512 levels of it.
            QTest::addRow("%s, nested to the limit", Editor)
                << Kind << Nested(MarkupDepth::Limit) << QStringLiteral("document.querySelectorAll('div').length")
                << MarkupDepth::Limit;
            // Many elements, but flat: a picture has no end tag and adds no level, so this row
            // must pass the depth check however long it gets. Without a source there is nothing to
            // fetch.
            QTest::addRow("%s, 100,000 pictures", Editor)
                << Kind << QStringLiteral("<img>").repeated(100000) << QStringLiteral("document.images.length") << 100000;
        }
    }
    void heavyValidDocumentsLoad()
    {
        QFETCH(TKind, kind);
        QFETCH(QString, html);
        QFETCH(QString, count);
        QFETCH(int, expected);
        TSubject Subject(kind);
        QVERIFY(Subject.Ready());
        const QString Path = TempDir() + QStringLiteral("/heavy.html");
        // Written in the row's own encoding under one name for all rows, each replacing the file
        // of the row before.
        QVERIFY(WriteFile(Path, Subject.FileBytes(html)));
        Subject.Load(Path);
        // The count is asked of the engine's finished document, so it shows that every element was
        // parsed and not just that the load returned.
        QCOMPARE(Evaluate(Subject.Browser(), count).toInt(), expected);
    }

    void markupDepth_data()
    {
        QTest::addColumn<QByteArray>("markup");
        QTest::addColumn<int>("depth");
        // div, span and b make 3. The second div stands beside the first and starts again at 1, so
        // the deepest point counts and not the number of elements.
        QTest::addRow("nested elements") << QByteArray("<div><span><b>x</b></span></div><div></div>") << 3;
        // Only the div counts. img, br and hr have no content, and the element closed by "/>" adds
        // no level either.
        QTest::addRow("void and self-closed elements") << QByteArray("<div><img src=a><br><hr/><x-y/></div>") << 1;
        // 2 is ul and the table inside it. li, p, tr and td may go without an end tag, so counting
        // their start tags would make a long flat list look deep.
        QTest::addRow("end tags left out") << QByteArray("<ul><li>a<li>b<p>c<p>d<table><tr><td>e</table></ul>") << 2;
        // The tags inside the comment and the script are text, and so is "a<b" in the style sheet.
        // The one real div at the end gives 1.
        QTest::addRow("tags in comments and scripts")
            << QByteArray("<!-- <div><div> --><script>'<div><div>'</script><style>a<b{}</style><div></div>") << 1;
        // The ">" in the quoted title must not end the tag. The div and the i inside it give 2.
        QTest::addRow("'>' inside an attribute") << QByteArray("<div title=\"a>b\"><i>x</i></div>") << 2;
        // DIV and Div nest to 2, and the end tags close them whatever their case, so the last div
        // is back at 1.
        QTest::addRow("letter case") << QByteArray("<DIV><Div>x</DIV></div><div></div>") << 2;
        // In UTF-16LE a zero byte follows each "<", so no tag name is recognised and the bytes
        // count as 0. The text has to be decoded before its depth means anything.
        QTest::addRow("UTF-16 bytes") << Utf16LE(QStringLiteral("<div><div></div></div>")) << 0;
    }
    void markupDepth()
    {
        QFETCH(QByteArray, markup);
        QFETCH(int, depth);
        QCOMPARE(MarkupDepth::Deepest(markup), depth);
        // The overload for text must agree with the one for bytes. fromLatin1 turns each byte into
        // one character, so the UTF-16 row keeps its zeros here and again gives 0.
        QCOMPARE(MarkupDepth::Deepest(QString::fromLatin1(markup)), markup.contains('\0') ? 0 : depth);
    }

    void failingReadOfTheApplicationsFileIsReported()
    {
        // The control hands the stream to the engine, which reads it after the blank page came:
        // the document is gone, but the load must not pass for an empty document.
        TSubject Subject(TKind::ZoHTMLEditor);
        QVERIFY(Subject.Ready());
        // The test opens the file itself and that succeeds, so the control cannot refuse it
        // beforehand; the failure appears at the first read.
        QFile File(QStringLiteral("/proc/self/mem"));
        QVERIFY(File.open(QIODevice::ReadOnly));
        auto *Editor = qobject_cast<TZoHTMLEditor *>(Subject.Object());
        try {
            Editor->LoadFromStream(&File);
            QFAIL("the load did not fail");
        } catch (const EReadError &Error) {
            // The stream is a QFile, which is how the message can name a path although the control
            // was handed just a stream.
            QVERIFY2(Error.Message().contains(QLatin1String("/proc/self/mem")), qPrintable(Error.Message()));
            QVERIFY2(Error.Message().contains(QLatin1String("Input/output error")), qPrintable(Error.Message()));
        }
    }

    void fileAtTheLimitLoads_data()
    {
        QTest::addColumn<TKind>("kind");
        AddBothEditors("exactly the limit");
    }
    void fileAtTheLimitLoads()
    {
        QFETCH(TKind, kind);
        TSubject Subject(kind);
        QVERIFY(Subject.Ready());
        const QString Path = TempDir() + QStringLiteral("/at-limit.html");
        const QByteArray Bytes = Subject.FileBytes(QStringLiteral("<p>within the limit</p>"));
        QVERIFY(WriteFile(Path, Bytes));
        // The limit is the file's exact size in bytes and the load must go through: the limit
        // itself is still allowed, and only a larger file is refused.
        Subject.SetMaxLoadSize(Bytes.size());
        Subject.Load(Path);
        QVERIFY2(Subject.Body().contains(QStringLiteral("within the limit")), qPrintable(Subject.Body()));
    }

    void relativeLinksResolveBesideTheLoadedFile()
    {
        // The control reads the file whole before the engine sees it; the document still finds
        // its pictures in its own folder.
        TSubject Subject(TKind::ZoHTMLEditor);
        QVERIFY(Subject.Ready());
        const QString Folder = TempDir() + QStringLiteral("/with-picture");
        QVERIFY(QDir().mkpath(Folder));
        // 7 is a width to recognise: the engine reports a natural width of 0 for a picture that
        // has not loaded.
        QImage Picture(7, 3, QImage::Format_RGB32);
        Picture.fill(Qt::red);
        QVERIFY(Picture.save(Folder + QStringLiteral("/picture.png")));
        QVERIFY(WriteFile(Folder + QStringLiteral("/page.html"), "<p>text <img src=\"picture.png\"></p>"));
        Subject.Load(Folder + QStringLiteral("/page.html"));
        // Load returns without waiting for pictures, so the width is asked again until it is 7 or
        // 20 seconds have passed.
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(Subject.Browser(), QStringLiteral("document.images[0].naturalWidth")).toInt(), 7,
                                  20000);
    }

    void largeFileLoadReportsProgress_data()
    {
        QTest::addColumn<TKind>("kind");
        AddBothEditors("9 MB");
    }
    void largeFileLoadReportsProgress()
    {
        QFETCH(TKind, kind);
        TSubject Subject(kind);
        QVERIFY(Subject.Ready());
        const QString Path = TempDir() + QStringLiteral("/progress.html");
        // Mostly a comment: large on disk, quick for the engine.
        const QByteArray Filler(kind == TKind::HtmlEdit ? 4500000 : 9000000, 'c');
        // 4,500,000 characters at two bytes each or 9,000,000 at one: about 9 MB on disk for
        // either editor.
        QVERIFY(WriteFile(Path, Subject.FileBytes(QStringLiteral("<p>large</p><!--") + QString::fromLatin1(Filler)
                                                  + QStringLiteral("-->"))));
        // The signal is named by text because Object gives a plain QObject. The spy has to be
        // there before the load, which has sent all its progress by the time it returns.
        QSignalSpy Progress(Subject.Object(), SIGNAL(loadProgress(int)));
        Subject.Load(Path);
        QVERIFY2(Subject.Body().contains(QStringLiteral("large")), qPrintable(Subject.Body().left(200)));
        QVERIFY(Progress.size() >= 2);
        QList<int> Values;
        for (const QList<QVariant> &Signal : Progress)
            Values << Signal.at(0).toInt();
        // Progress may repeat a value but must not go back.
        QVERIFY2(std::is_sorted(Values.begin(), Values.end()), qPrintable(QString::number(Values.size())));
        // The first half of the scale belongs to reading, the second to the engine. A first value
        // above 50 would mean that nothing was told until the file was in memory.
        QVERIFY2(Values.first() <= 50, qPrintable(QString::number(Values.first()))); // told while reading
        QCOMPARE(Values.last(), 100);
    }

    void cancelledLoadBringsBackTheDocument_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("typed");
        // whileReading chooses the half of the progress scale in which the cancel falls.
        QTest::addColumn<bool>("whileReading");
        QTest::addRow("Escape key, unsaved typing") << true << true << false;
        QTest::addRow("Escape key, as loaded") << true << false << false;
        QTest::addRow("CancelLoad, unsaved typing") << false << true << false;
        QTest::addRow("CancelLoad while the file is read") << false << true << true;
    }
    void cancelledLoadBringsBackTheDocument()
    {
        QFETCH(bool, escape);
        QFETCH(bool, typed);
        QFETCH(bool, whileReading);
        CaptureErrors();
        // The captured errors are shared between tests, so they are emptied here for the check
        // further down to speak of this row alone.
        CapturedErrors().clear();
        TZoHTMLEditor Editor;
        Editor.resize(640, 480);
        Editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Editor));
        TWebBrowser *Browser = Editor.HTMLEditor();
        QVERIFY(WaitForDocument(Browser));
        const QString Before = TempDir() + QStringLiteral("/before.html");
        QVERIFY(WriteFile(Before, "<p>before</p>"));
        Editor.LoadFromFile(Before);
        Editor.Edit();
        if (typed) {
            // Typed through the widget and not set by a call, so the document is truly edited by
            // the user. Keys reach the engine with a delay, which is why the text and the modified
            // flag are both waited for.
            QVERIFY(PlaceCaretAfter(Browser, QStringLiteral("before")));
            QWidget *Keys = FocusForTyping(Browser);
            QVERIFY(Keys);
            QTest::keyClicks(Keys, QStringLiteral(" typed"));
            QTRY_VERIFY2(BodyHTML(Browser).contains(QStringLiteral("before typed")), qPrintable(BodyHTML(Browser)));
            QTRY_VERIFY(Editor.IsModified());
        }
        const QString Expected = typed ? QStringLiteral("before typed") : QStringLiteral("before");
        QTRY_VERIFY(BodyHTML(Browser).contains(Expected));

        // Many paragraphs: the engine needs a while for them, long enough to be stopped.
        const QString Large = WriteManyParagraphs(QStringLiteral("large-to-cancel.html"));
        QVERIFY(!Large.isEmpty());
        bool Cancelled = false;
        // Runs inside LoadFromFile each time progress is told, so the cancel comes from within the
        // load it stops.
        connect(&Editor, &TZoHTMLEditor::loadProgress, &Editor, [&](int AProgress) {
            // Reading is the first half; above it the engine is loading.
            if (Cancelled || (whileReading ? AProgress >= 50 : AProgress <= 50))
                return;
            // A value of 30 cancels in the reading row and 70 in the others; exactly 50 does
            // neither. The flag is set before the cancel, so it happens once, and it lets the
            // later load run undisturbed.
            Cancelled = true;
            if (escape)
                QTest::keyClick(Browser, Qt::Key_Escape);
            else
                Editor.CancelLoad();
        });
        QString Error;
        try {
            Editor.LoadFromFile(Large);
        } catch (const EAbort &Abort) {
            Error = Abort.Message();
        }
        // Checked first, to tell a load that ended before the cancel could be sent from one that
        // ignored it.
        QVERIFY(Cancelled);
        QVERIFY2(Error.contains(QStringLiteral("was cancelled")) && Error.contains(QStringLiteral("large-to-cancel.html")),
                 qPrintable(Error));
        const QString Body = BodyHTML(Browser);
        QVERIFY2(Body.contains(Expected) && !Body.contains(QStringLiteral("paragraph")), qPrintable(Body.left(300)));
        // The flag comes back with the document: still modified after unsaved typing, still
        // unmodified when the text was as loaded.
        QCOMPARE(Editor.IsModified(), typed);
        // The document brought back must be editable again, not merely shown.
        QCOMPARE(Supports<IHTMLDocument2>(Browser->Document())->designMode(), QStringLiteral("On"));
        // Nothing failed: the application's display says nothing.
        RunGuarded([] { throw EAbort::LoadCancelled(QStringLiteral("x")); });
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join(QLatin1Char('\n'))));

        // The control goes on: typing, and a later load.
        QVERIFY(PlaceCaretAfter(Browser, Expected));
        QWidget *Keys = FocusForTyping(Browser);
        QVERIFY(Keys);
        QTest::keyClicks(Keys, QStringLiteral(" more"));
        QTRY_VERIFY(BodyHTML(Browser).contains(Expected + QStringLiteral(" more")));
        Editor.LoadFromFile(Before);
        QTRY_VERIFY(BodyHTML(Browser).contains(QStringLiteral("<p>before</p>")));
        QVERIFY(!Editor.IsModified());
    }

    void cancelledWriteBringsBackTheDocument_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addRow("Escape key") << true;
        QTest::addRow("CancelLoad") << false;
    }
    void cancelledWriteBringsBackTheDocument()
    {
        // THtmlEdit writes a file into its document in pieces: a cancel between two of them
        // brings back the document before the load, typing and its modified flag included.
        QFETCH(bool, escape);
        THtmlEdit Edit;
        Edit.resize(640, 480);
        Edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Edit));
        Edit.Write(QStringLiteral("<p>before</p>"));
        // Write may leave its own mark, so the flag is cleared here; what is seen set below then
        // comes from the typing.
        Edit.SetModified(false);
        QVERIFY(PlaceCaretAfter(&Edit, QStringLiteral("before")));
        QWidget *Keys = FocusForTyping(&Edit);
        QVERIFY(Keys);
        QTest::keyClicks(Keys, QStringLiteral(" typed"));
        QTRY_VERIFY2(Edit.GetHTML().contains(QStringLiteral("before typed")), qPrintable(Edit.GetHTML()));
        QTRY_VERIFY(Edit.IsModified());

        const QString Large = TempDir() + QStringLiteral("/large-to-cancel-16.html");
        // Built as text and encoded when written, since THtmlEdit reads UTF-16LE. It is about 5.4
        // million characters, twice that in bytes.
        QString Markup;
        for (int Index = 0; Index < 120000; ++Index)
            Markup += QStringLiteral("<p>paragraph %1 of the large document</p>\n").arg(Index);
        QVERIFY(WriteFile(Large, Utf16LE(Markup)));
        bool Cancelled = false;
        connect(&Edit, &THtmlEdit::loadProgress, &Edit, [&](int AProgress) {
            // Above 50 the pieces are being written; the key comes during the next one's call.
            if (Cancelled || AProgress <= 50 || AProgress >= 100)
                return;
            // Reached for values from 51 to 99, while pieces are still to be written.
            Cancelled = true;
            // The key is queued so that it arrives from the event loop during the next piece, as a
            // user's would; CancelLoad is called right here, between two pieces.
            if (escape)
                QTimer::singleShot(0, &Edit, [&Edit] { QTest::keyClick(&Edit, Qt::Key_Escape); });
            else
                Edit.CancelLoad();
        });
        QString Error;
        try {
            Edit.LoadFromFile(Large);
        } catch (const EAbort &Abort) {
            Error = Abort.Message();
        }
        QVERIFY(Cancelled);
        QVERIFY2(Error.contains(QStringLiteral("was cancelled")), qPrintable(Error));
        const QString Body = Edit.GetHTML();
        QVERIFY2(Body.contains(QStringLiteral("before typed")) && !Body.contains(QStringLiteral("paragraph")),
                 qPrintable(Body.left(300)));
        QVERIFY(Edit.IsModified());
        // The editor goes on: a later load of the same file lands whole.
        Edit.LoadFromFile(Large);
        QVERIFY(Edit.GetHTML().contains(QStringLiteral("paragraph 119999 of")));
    }

    void inputDuringALoadWaitsForIt()
    {
        // Keys typed while a load holds the window reach their widget after it, in order, and no
        // shortcut runs inside the load.
        QWidget Window;
        auto *Layout = new QVBoxLayout(&Window);
        auto *Line = new QLineEdit(&Window);
        auto *Editor = new TZoHTMLEditor(&Window);
        Layout->addWidget(Line);
        Layout->addWidget(Editor);
        int Shortcuts = 0;
        auto *Shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+K")), &Window);
        // An application-wide shortcut would fire whichever widget has the focus, so if it keeps
        // quiet during the load, that is because the load held the input back.
        Shortcut->setContext(Qt::ApplicationShortcut);
        connect(Shortcut, &QShortcut::activated, &Window, [&] { ++Shortcuts; });
        Window.resize(640, 480);
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        QVERIFY(WaitForDocument(Editor->HTMLEditor()));
        Line->setFocus();
        QTRY_VERIFY(Line->hasFocus());
        const QString Large = WriteManyParagraphs(QStringLiteral("large-with-input.html"));
        QVERIFY(!Large.isEmpty());
        bool Typed = false;
        // Neither start value can pass for a good result: the text must turn out empty and the
        // count 0, and both are set inside the handler.
        QString SeenDuringLoad = QStringLiteral("<not typed>");
        int ShortcutsDuringLoad = -1;
        connect(Editor, &TZoHTMLEditor::loadProgress, &Window, [&](int AProgress) {
            if (Typed || AProgress <= 50)
                return;
            Typed = true;
            QTest::keyClicks(Line, QStringLiteral("abc"));
            QTest::keyClick(Line, Qt::Key_K, Qt::ControlModifier);
            // Noted while the load is still running. Checks made after it could not tell held keys
            // from keys that arrived at once.
            SeenDuringLoad = Line->text();
            ShortcutsDuringLoad = Shortcuts;
        });
        Editor->LoadFromFile(Large);
        QVERIFY(Typed);
        QCOMPARE(SeenDuringLoad, QString());
        QCOMPARE(ShortcutsDuringLoad, 0);
        // The held keys are delivered once the event loop runs again, so the text is waited for.
        QTRY_COMPARE(Line->text(), QStringLiteral("abc"));
        QVERIFY(BodyHTML(Editor->HTMLEditor()).contains(QStringLiteral("paragraph 119999 ")));
    }

    void saveOnAFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<bool>("stream");
        for (const TKind Kind : {TKind::ZoHTMLEditor, TKind::HtmlEdit}) {
            const char *Editor = Kind == TKind::ZoHTMLEditor ? "TZoHTMLEditor" : "THtmlEdit";
            QTest::addRow("%s, SaveToFile", Editor) << Kind << false;
            // The application's own file: it is the application's to keep, the error still says
            // which file and why.
            QTest::addRow("%s, SaveToStream into a file", Editor) << Kind << true;
        }
    }
    void saveOnAFullDiskKeepsTheOldFile()
    {
        QFETCH(TKind, kind);
        QFETCH(bool, stream);
        // A file system of 64 KB; where one cannot be set up the row is skipped with the reason,
        // not failed.
        TSmallDisk Disk("64k");
        if (Disk.Path().isEmpty())
            QSKIP(qPrintable(Disk.Reason()));
        const QString Path = Disk.Path() + QStringLiteral("/document.html");
        QVERIFY(WriteFile(Path, "old content"));
        TSubject Subject(kind);
        QVERIFY(Subject.Ready());
        // Larger than the disk in either editor's encoding.
        Subject.Show(QStringLiteral("<p>") + QString(100000, QLatin1Char('x')) + QStringLiteral("</p>"));
        try {
            if (stream) {
                QFile File(Path);
                // Truncate empties the old content at once, before the editor writes anything.
                QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
                Subject.SaveTo(&File);
            } else {
                Subject.Save(Path);
            }
            QFAIL("the save did not fail");
        } catch (const EWriteError &Error) {
            QVERIFY2(Error.Message().contains(Path), qPrintable(Error.Message()));
            QVERIFY2(Error.Message().contains(QLatin1String("No space left on device")), qPrintable(Error.Message()));
        }
        // In the stream rows the test itself emptied the file when it opened it, so there is no
        // old content to compare.
        if (stream)
            return;
        QCOMPARE(ReadFile(Path), QByteArray("old content"));
        // A failed save must leave no partial file behind either. Hidden files are listed too, so
        // one with a leading dot would be found.
        QCOMPARE(QDir(Disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("document.html")});
    }
};

// The class with Q_OBJECT stands in this source file, so its generated code has to be included
// below.
QTEST_MAIN(TestLoads)
#include "tst_loads.moc"

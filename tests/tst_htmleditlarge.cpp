// THtmlEdit's large loads against the real engine: a document from the own-renderer size on is
// written into a new page of a renderer of its own, and the component goes on as after any load:
// the same document as a write into the current page gives, editable or read-only as it was, its
// character set kept, its commander and undo working, a cancel bringing back the document before,
// and a refused file changing nothing.
#include "TestSupport.h"

#include "engine/EngineErrors.h"
#include "engine/webengine/WebEngineBackend.h"
#include "htmledit/HtmlEdit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <limits>

using namespace TestSupport;

namespace {

// Loads from this size on get a renderer of their own in these tests: a fifth of the document.
constexpr qint64 TestOwnRendererSize = 64 * 1024;

QString WriteUtf16File(const QString &AName, const QString &AText)
{
    const QString Path = TempDir() + QLatin1Char('/') + AName;
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) || File.write(Utf16LE(AText)) != AText.size() * 2)
        qFatal("Cannot write %s", qPrintable(Path));
    return Path;
}

// About 300 KB of markup with characters outside Latin-1 and one outside the basic plane, and
// markup the parser mends (an unclosed table, a paragraph and the body left open: a later
// Append continues them).
QString LargeMarkup()
{
    QString Markup = QStringLiteral("<html><head><title>large</title></head><body>\n");
    for (int Index = 0; Index < 3000; ++Index)
        Markup += QStringLiteral("<p>paragraph %1: caf\u00e9 \u4e2d\u6587 \U0001F600 <b>bold</b> "
                                 "<a href=\"page%1.html\">link</a></p>\n").arg(Index);
    return Markup + QStringLiteral("<table><tr><td>cell</table><p>last words");
}

qint64 RendererPid(TWebBrowser *ABrowser)
{
    return std::dynamic_pointer_cast<TWebEngineBackend>(ABrowser->DefaultInterface())->Transport().RendererPid();
}

bool Ended(qint64 APid)
{
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(APid));
}

// The whole document as the engine's save writes it, in the character set it was given.
QByteArray SavedBytes(THtmlEdit &AEdit)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    Supports<IPersistStreamInit>(AEdit.Document())->Save(&Buffer, false);
    return Buffer.data();
}

// What the same text gives written into the component's own page, its shared renderer.
QString SmallPathHTML(const QString &AText, const QString &AAppended)
{
    const qint64 Saved = TWebBrowser::OwnRendererSize();
    TWebBrowser::SetOwnRendererSize(std::numeric_limits<qint64>::max());
    const auto Restore = qScopeGuard([Saved] { TWebBrowser::SetOwnRendererSize(Saved); });
    THtmlEdit Edit;
    const qint64 Pid = RendererPid(&Edit);
    QBuffer Stream;
    Stream.setData(Utf16LE(AText));
    Stream.open(QIODevice::ReadOnly);
    Edit.LoadFromStream(&Stream);
    if (RendererPid(&Edit) != Pid)
        qFatal("The small path changed the renderer");
    Edit.Append(AAppended);
    return Edit.GetHTML();
}

} // namespace

class TestHtmlEditLarge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CaptureErrors();
        TWebBrowser::SetOwnRendererSize(TestOwnRendererSize);
    }

    void largeLoadGetsARendererOfItsOwn_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addRow("editable") << false;
        QTest::addRow("read-only") << true;
    }
    void largeLoadGetsARendererOfItsOwn()
    {
        QFETCH(bool, readOnly);
        const QString Text = LargeMarkup();
        const QString Appended = QStringLiteral(" and more</p><p>appended");
        const QString Expected = SmallPathHTML(Text, Appended);

        THtmlEdit Edit;
        Edit.resize(640, 480);
        Edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Edit));
        Edit.SetCharSet(QStringLiteral("iso-8859-2"));
        Edit.SetImageFolder(TempDir() + QStringLiteral("/pictures/"));
        Edit.SetReadOnly(readOnly);
        IDispatchPtr Commander = QueryInterface<IDispatch>(Edit.Document());
        TEditCommander *Commands = Edit.Edit();
        Edit.Write(QStringLiteral("<p>before</p>"));
        const qint64 Before = RendererPid(&Edit);
        QVERIFY(Before > 0);

        Edit.LoadFromFile(WriteUtf16File(QStringLiteral("large.html"), Text));
        const qint64 Large = RendererPid(&Edit);
        QVERIFY(Large > 0 && Large != Before);
        QTRY_VERIFY(Ended(Before));
        // The same document as a write into the current page, open for more as that one is.
        Edit.Append(Appended);
        QCOMPARE(Edit.GetHTML(), Expected);
        QVERIFY(Edit.GetText().contains(QStringLiteral("paragraph 2999: caf\u00e9 \u4e2d\u6587 \U0001F600")));
        QCOMPARE(Supports<IHTMLDocument2>(Edit.Document())->designMode(), QLatin1String(readOnly ? "Off" : "On"));
        // The settings the component gave its document hold for the new page.
        const QByteArray Saved = SavedBytes(Edit);
        QVERIFY2(Saved.contains("iso-8859-2") && Saved.contains("caf\xe9"), Saved.left(300).constData());
        QCOMPARE(Edit.Edit(), Commands);
        QCOMPARE(Edit.Edit()->ImageFolder(), TempDir() + QStringLiteral("/pictures/"));
        // A document object taken before the load stands for a document that has gone.
        QVERIFY_THROWS_EXCEPTION(EOleException, Commander->GetProperty(QStringLiteral("designMode")));

        if (!readOnly) {
            // The commander acts on the new page, and undo takes its edit back, then stops: the
            // load is no edit.
            QVERIFY(SelectText(&Edit, QStringLiteral("last words")));
            Edit.Edit()->Italic();
            QVERIFY(Edit.GetHTML().contains(QStringLiteral("<i>last words</i>")));
            QVERIFY(Edit.IsModified());
            Edit.Undo();
            QTRY_COMPARE(Edit.GetHTML(), Expected);
            Edit.Undo();
            QCOMPARE(Edit.GetHTML(), Expected);
            QWidget *Keys = FocusForTyping(&Edit);
            QVERIFY(Keys);
            QVERIFY(PlaceCaretAfter(&Edit, QStringLiteral("appended")));
            QTest::keyClicks(Keys, QStringLiteral(" typed"));
            QTRY_VERIFY(Edit.GetHTML().contains(QStringLiteral("appended typed")));
        }

        // The load after a large one ends the large one's renderer too; the one after that shares.
        const QString Small = WriteUtf16File(QStringLiteral("small.html"), QStringLiteral("<p>small</p>"));
        Edit.LoadFromFile(Small);
        const qint64 AfterLarge = RendererPid(&Edit);
        QVERIFY(AfterLarge != Large);
        QCOMPARE(Edit.GetHTML(), QStringLiteral("<body><p>small</p></body>"));
        QCOMPARE(Supports<IHTMLDocument2>(Edit.Document())->designMode(), QLatin1String(readOnly ? "Off" : "On"));
        QTRY_VERIFY(Ended(Large));
        Edit.LoadFromFile(Small);
        QCOMPARE(RendererPid(&Edit), AfterLarge);
    }

    void cancelWhileTheNewPageLoadsBringsBackTheDocument()
    {
        THtmlEdit Edit;
        Edit.resize(640, 480);
        Edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Edit));
        Edit.SetCharSet(QStringLiteral("iso-8859-2"));
        Edit.Write(QStringLiteral("<p>before</p>"));
        Edit.SetModified(false);
        QWidget *Keys = FocusForTyping(&Edit);
        QVERIFY(Keys);
        QVERIFY(PlaceCaretAfter(&Edit, QStringLiteral("before")));
        QTest::keyClicks(Keys, QStringLiteral(" typed"));
        QTRY_VERIFY(Edit.GetHTML().contains(QStringLiteral("before typed")));
        QTRY_VERIFY(Edit.IsModified());

        // The engine tells the new page's progress while the load waits for it (the component's
        // own progress, of reading and writing, comes before and after).
        bool Cancelled = false;
        connect(&Edit, &TWebBrowser::loadProgress, &Edit, [&] {
            if (!Cancelled) {
                Cancelled = true;
                Edit.CancelLoad();
            }
        });
        const QString Large = WriteUtf16File(QStringLiteral("large-cancelled.html"), LargeMarkup());
        QString Error;
        try {
            Edit.LoadFromFile(Large);
        } catch (const EAbort &Abort) {
            Error = Abort.Message();
        }
        QVERIFY(Cancelled);
        QVERIFY2(Error.contains(QStringLiteral("was cancelled")) && Error.contains(QStringLiteral("large-cancelled.html")),
                 qPrintable(Error));
        QVERIFY2(Edit.GetHTML().contains(QStringLiteral("before typed")) && !Edit.GetHTML().contains(QStringLiteral("paragraph")),
                 qPrintable(Edit.GetHTML().left(300)));
        QVERIFY(Edit.IsModified());
        QCOMPARE(Supports<IHTMLDocument2>(Edit.Document())->designMode(), QStringLiteral("On"));
        QVERIFY(SavedBytes(Edit).contains("iso-8859-2"));
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join(QLatin1Char('\n'))));

        // The component goes on: the commander edits the document that came back, and a later
        // load lands whole.
        QVERIFY(SelectText(&Edit, QStringLiteral("typed")));
        Edit.Edit()->Bold();
        QVERIFY(Edit.GetHTML().contains(QStringLiteral("<b>typed</b>")));
        Cancelled = true;
        Edit.LoadFromFile(Large);
        QVERIFY(Edit.GetHTML().contains(QStringLiteral("last words")));
    }

    void refusedLargeLoadsChangeNothing_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::addRow("read fails") << 0;
        QTest::addRow("over the size limit") << 1;
        QTest::addRow("stream shorter than it says") << 2;
        QTest::addRow("nested too deep") << 3;
    }
    void refusedLargeLoadsChangeNothing()
    {
        // Each is refused before the document is touched: no new page, no new renderer.
        QFETCH(int, refusal);
        THtmlEdit Edit;
        Edit.Write(QStringLiteral("<p>shown</p>"));
        const QString Shown = Edit.GetHTML();
        const qint64 Pid = RendererPid(&Edit);
        const QString Text = refusal == 3 ? QStringLiteral("<div>").repeated(100000) + QStringLiteral("</div>").repeated(100000)
                                          : LargeMarkup();
        // A buffer that claims more than it holds.
        class TShortStream : public QBuffer
        {
        public:
            qint64 size() const override { return QBuffer::size() + 10; }
        } Stream;
        Stream.setData(Utf16LE(Text));
        Stream.open(QIODevice::ReadOnly);
        switch (refusal) {
        case 0:
            // Listed as a regular file, its read fails with EIO.
            QVERIFY_THROWS_EXCEPTION(EReadError, Edit.LoadFromFile(QStringLiteral("/proc/self/mem")));
            break;
        case 1:
            Edit.SetMaxLoadSize(1000);
            QVERIFY_THROWS_EXCEPTION(EFOpenError, Edit.LoadFromFile(WriteUtf16File(QStringLiteral("over.html"), Text)));
            break;
        case 2:
            QVERIFY_THROWS_EXCEPTION(EReadError, Edit.LoadFromStream(&Stream));
            break;
        case 3:
            QVERIFY_THROWS_EXCEPTION(EReadError,
                                     Edit.LoadFromFile(WriteUtf16File(QStringLiteral("deep.html"), Text)));
            break;
        }
        QCOMPARE(Edit.GetHTML(), Shown);
        QCOMPARE(RendererPid(&Edit), Pid);
    }
};

QTEST_MAIN(TestHtmlEditLarge)
#include "tst_htmleditlarge.moc"

// Pictures from outside the document against the real engine, in both editors, through real
// input: the clipboard and Ctrl+V, drops sent to the document window's input widget, the mouse on
// a picture's resize handles; the picture policies and the files a saved document keeps beside
// it; refusals that leave the document as it was; pages of the Debian Reference.
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/EngineErrors.h"
#include "engine/PictureStore.h"
#include "engine/WebBrowser.h"
#include "htmledit/HtmlEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

using namespace TestSupport;

namespace {

QByteArray Png(int AWidth, int AHeight, QColor AColor = Qt::red)
{
    QImage Image(AWidth, AHeight, QImage::Format_RGB32);
    Image.fill(AColor);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

// ABytes written to a file of AName in the test's folder: its path, or empty when it could not be
// written.
QString WriteTempFile(const QString &AName, const QByteArray &ABytes)
{
    const QString Path = QDir(TempDir()).filePath(AName);
    return WriteFile(Path, ABytes) ? Path : QString();
}

QByteArray ReadBytes(const QString &APath)
{
    QFile File(APath);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// What the clipboard or a drop carries, by a row's name.
QMimeData *MimeData(const QString &AKind, const QString &AContent)
{
    auto *Data = new QMimeData;
    if (AKind == QLatin1String("png"))
        Data->setData(QStringLiteral("image/png"), AContent.isEmpty() ? Png(20, 10) : AContent.toLatin1());
    else if (AKind == QLatin1String("image"))
        Data->setImageData(QImage::fromData(Png(20, 10)));
    else if (AKind == QLatin1String("html"))
        Data->setHtml(AContent);
    else if (AKind == QLatin1String("text"))
        Data->setText(AContent);
    else if (AKind == QLatin1String("files")) {
        QList<QUrl> URLs;
        for (const QString &Path : AContent.split(QLatin1Char('|')))
            URLs << QUrl::fromLocalFile(Path);
        Data->setUrls(URLs);
    }
    return Data;
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> FWindow;
    TZoHTMLEditor *FZoEditor = nullptr;
    THtmlEdit *FHtmlEdit = nullptr;
    TZoHTMLEditor *FZo = nullptr; // the editor of the current row: one of these two
    THtmlEdit *FEdit = nullptr;

    void Open(const QString &AEditor, const QString &ABody)
    {
        CapturedErrors().clear();
        FZo = AEditor == QLatin1String("zo") ? FZoEditor : nullptr;
        FEdit = FZo ? nullptr : FHtmlEdit;
        Browser()->SetPicturePolicy(TPicturePolicy::Embed);
        Browser()->SetMaxPictureSize(TPictureStore::DefaultMaxPictureSize);
        if (FZo) {
            FZo->Edit(ABody, true);
        } else {
            FEdit->SetReadOnly(false);
            FEdit->Write(ABody);
        }
    }
    TWebBrowser *Browser() const { return FZo ? FZo->HTMLEditor() : FEdit; }
    QString Body() { return BodyHTML(Browser()); }
    bool Undo() { return Supports<IHTMLDocument2>(Browser()->Document())->execCommand(QStringLiteral("Undo"), false, {}); }
    // Ctrl+V as the user presses it, into the page that has the focus.
    void PasteByKeys()
    {
        QWidget *Keys = FocusForTyping(Browser());
        QVERIFY(Keys);
        QTest::keyClick(Keys, Qt::Key_V, Qt::ControlModifier);
    }
    // The document context menu's Paste, chosen after a right click in the first paragraph.
    void PasteFromMenu()
    {
        QWidget *Input = FocusForTyping(Browser());
        QVERIFY(Input);
        QTest::mouseClick(Input, Qt::RightButton, {}, PointIn(QStringLiteral("p")));
        QMenu *Menu = nullptr;
        QVERIFY(WaitUntil([&] {
            Menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return Menu && Menu->objectName() == QLatin1String("documentContextMenu");
        }, 10000));
        QAction *Paste = nullptr;
        for (QAction *Action : Menu->actions())
            if (Action->text() == QLatin1String("&Paste"))
                Paste = Action;
        QVERIFY(Paste && Paste->isEnabled());
        Paste->trigger();
        Menu->close();
    }
    // A drop from another program at APoint of the document window, as the window system sends it.
    void Drop(QMimeData *AData, const QPoint &APoint)
    {
        QWidget *Input = Browser()->DocumentWindow()->focusProxy();
        QVERIFY(Input);
        QDragEnterEvent Enter(APoint, Qt::CopyAction | Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
        Enter.ignore();
        QCoreApplication::sendEvent(Input, &Enter);
        QVERIFY(Enter.isAccepted());
        QDragMoveEvent Move(APoint, Qt::CopyAction | Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Input, &Move);
        QDropEvent Dropped(QPointF(APoint), Qt::CopyAction | Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
        Dropped.ignore();
        QCoreApplication::sendEvent(Input, &Dropped);
        QVERIFY(Dropped.isAccepted());
    }
    // The point of the document window inside the text of the element ASelector selects, a
    // little after its start.
    QPoint PointIn(const QString &ASelector)
    {
        const QVariantList At = Evaluate(Browser(), QStringLiteral(
            "(() => { const r = document.querySelector('%1').getBoundingClientRect(); return [r.left + 3, r.top + r.height / 2]; })()")
            .arg(ASelector)).toList();
        return At.size() == 2 ? QPoint(At[0].toInt(), At[1].toInt()) : QPoint();
    }

private slots:
    void initTestCase()
    {
        CaptureErrors();
        FWindow = std::make_unique<QWidget>();
        auto *Layout = new QVBoxLayout(FWindow.get());
        FZoEditor = new TZoHTMLEditor(FWindow.get());
        Layout->addWidget(FZoEditor);
        // Both editors get room enough for the drops and clicks of the tests.
        FWindow->resize(640, 900);
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        QVERIFY(WaitForDocument(FZoEditor->HTMLEditor()));
        FHtmlEdit = new THtmlEdit(FWindow.get());
        Layout->addWidget(FHtmlEdit);
        Layout->setStretch(0, 1);
        Layout->setStretch(1, 1);
        QVERIFY(WaitForDocument(FHtmlEdit));
    }
    void cleanupTestCase() { FWindow.reset(); }

    // A screenshot (picture data alone) and office markup that names a local picture file, pasted
    // with Ctrl+V (or the context menu's Paste): the picture goes in as data the engine shows, the
    // markup made safe, one undo step each.
    void pasteByKeys_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("kept"); // text the paste brings
        const QString Local = QUrl::fromLocalFile(WriteTempFile(QStringLiteral("clip_image001.png"), Png(20, 10))).toString();
        const QString Office = QStringLiteral(
            "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><body><!--StartFragment-->"
            "<p class=MsoNormal>office <b>bold</b><img width=20 height=10 src=\"%1\" onerror=\"alert(1)\">"
            "<script>alert(2)</script><o:p></o:p></p><!--EndFragment--></body></html>").arg(Local);
        for (const char *Editor : {"zo", "htmledit"}) {
            QTest::addRow("%s, png data", Editor) << Editor << false << "png" << QString() << QString();
            QTest::addRow("%s, image", Editor) << Editor << false << "image" << QString() << QString();
            QTest::addRow("%s, office markup", Editor) << Editor << false << "html" << Office << "office bold";
        }
        QTest::addRow("htmledit, png data, context menu") << "htmledit" << true << "png" << QString() << QString();
    }
    void pasteByKeys()
    {
        QFETCH(QString, editor);
        QFETCH(bool, menu);
        QFETCH(QString, kind);
        QFETCH(QString, content);
        QFETCH(QString, kept);
        Open(editor, QStringLiteral("<p>one</p><p>two</p>"));
        const QString Start = Body();
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("one")));
        QGuiApplication::clipboard()->setMimeData(MimeData(kind, content));
        menu ? PasteFromMenu() : PasteByKeys();
        QTRY_VERIFY_WITH_TIMEOUT(Body().contains(QLatin1String("<img")), 20000);
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join('\n')));
        const QString After = Body();
        QVERIFY2(After.contains(QLatin1String("src=\"data:image/png;base64,")), qPrintable(After));
        QVERIFY2(!After.contains(QLatin1String("file:")) && !After.contains(QLatin1String("script"))
                     && !After.contains(QLatin1String("onerror")) && !After.contains(QLatin1String("Mso")),
                 qPrintable(After));
        // The picture is in the first paragraph, at the caret, and the engine shows it.
        QCOMPARE(Evaluate(Browser(), QStringLiteral("document.querySelector('p img') === document.querySelector('img') && "
                                                    "document.querySelector('p').textContent")).toString(),
                 QStringLiteral("one") + kept);
        QTRY_COMPARE(Evaluate(Browser(), QStringLiteral("document.querySelector('img').naturalWidth")).toInt(), 20);
        QVERIFY(Undo());
        QCOMPARE(Body(), Start);
    }

    // Text on the clipboard still goes through the engine's own paste.
    void pasteOfTextStaysTheEngines()
    {
        Open(QStringLiteral("zo"), QStringLiteral("<p>one</p>"));
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("one")));
        QGuiApplication::clipboard()->setMimeData(MimeData(QStringLiteral("text"), QStringLiteral(" more")));
        PasteByKeys();
        QTRY_COMPARE(Evaluate(Browser(), QStringLiteral("document.body.textContent")).toString().replace(QChar(0xA0), QLatin1Char(' ')),
                     QStringLiteral("one more"));
    }

    // Picture files, markup and text dropped from other programs land at the drop point (in the
    // second paragraph), markup made safe, one undo step each.
    void dropAtPoint_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected"); // a selector the second paragraph then holds, or text
        const QString A = WriteTempFile(QStringLiteral("a.png"), Png(16, 16, Qt::blue));
        const QString B = WriteTempFile(QStringLiteral("b.gif.png"), Png(8, 8, Qt::green));
        for (const char *Editor : {"zo", "htmledit"}) {
            QTest::addRow("%s, two picture files", Editor) << Editor << "files" << A + '|' + B << "img + img";
            QTest::addRow("%s, picture data", Editor) << Editor << "png" << QString() << "img";
            QTest::addRow("%s, markup", Editor)
                << Editor << "html"
                << "<p>dropped <i onclick=\"alert(1)\">italic</i><iframe src=\"http://x/\"></iframe>"
                   "<a href=\"javascript:alert(3)\">link</a></p>"
                << "i";
            QTest::addRow("%s, text", Editor) << Editor << "text" << "plain <b>text</b>" << "";
        }
    }
    void dropAtPoint()
    {
        QFETCH(QString, editor);
        QFETCH(QString, kind);
        QFETCH(QString, content);
        QFETCH(QString, expected);
        Open(editor, QStringLiteral("<p id=first>first paragraph</p><p id=second>second paragraph</p>"));
        const QString Start = Body();
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("first")));
        std::unique_ptr<QMimeData> Data(MimeData(kind, content));
        Drop(Data.get(), PointIn(QStringLiteral("#second")));
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join('\n')));
        const QString After = Body();
        QVERIFY2(After != Start, qPrintable(After));
        QCOMPARE(Evaluate(Browser(), QStringLiteral("document.querySelector('#first').outerHTML")).toString(),
                 QStringLiteral("<p id=\"first\">first paragraph</p>"));
        if (!expected.isEmpty())
            QVERIFY2(Evaluate(Browser(), QStringLiteral("!!document.querySelector('#second %1')").arg(expected)).toBool(),
                     qPrintable(After));
        else
            QVERIFY2(Evaluate(Browser(), QStringLiteral("document.querySelector('#second').textContent")).toString()
                         .contains(QLatin1String("plain <b>text</b>")), qPrintable(After));
        QVERIFY2(!After.contains(QLatin1String("onclick")) && !After.contains(QLatin1String("iframe"))
                     && !After.contains(QLatin1String("javascript:")) && !After.contains(QLatin1String("file:")),
                 qPrintable(After));
        QVERIFY(Undo());
        QCOMPARE(Body(), Start);
    }

    // What is no picture the engine shows, or a picture over the limit, is refused with a clear
    // message, and the document stays as it was.
    void refused_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("way");  // "paste" or "drop"
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        const QString Text = WriteTempFile(QStringLiteral("notes.png"), "not a picture at all");
        const QString Picture = WriteTempFile(QStringLiteral("fine.png"), Png(4, 4));
        const QString Office = QStringLiteral("<p>x<img src=\"%1\"></p>").arg(QUrl::fromLocalFile(Text).toString());
        const QString Missing = QStringLiteral("<p>x<img src=\"file:///nowhere/gone.png\"></p>");
        for (const char *Editor : {"zo", "htmledit"}) {
            QTest::addRow("%s, paste of bytes offered as a picture", Editor)
                << Editor << "paste" << "png" << "GIF-but-not-really" << "not a picture";
            QTest::addRow("%s, paste naming a file that is no picture", Editor)
                << Editor << "paste" << "html" << Office << "not a picture";
            QTest::addRow("%s, paste naming a missing file", Editor) << Editor << "paste" << "html" << Missing << "does not exist";
            QTest::addRow("%s, drop of a file that is no picture among pictures", Editor)
                << Editor << "drop" << "files" << Picture + '|' + Text << "not a picture";
            QTest::addRow("%s, drop of a picture over the limit", Editor)
                << Editor << "drop" << "files" << Picture << "too large";
        }
    }
    void refused()
    {
        QFETCH(QString, editor);
        QFETCH(QString, way);
        QFETCH(QString, kind);
        QFETCH(QString, content);
        QFETCH(QString, message);
        Open(editor, QStringLiteral("<p>one</p><p>two</p>"));
        if (message == QLatin1String("too large"))
            Browser()->SetMaxPictureSize(20);
        const QString Start = Body();
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("one")));
        if (way == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setMimeData(MimeData(kind, content));
            PasteByKeys();
        } else {
            std::unique_ptr<QMimeData> Data(MimeData(kind, content));
            Drop(Data.get(), PointIn(QStringLiteral("p")));
        }
        QTRY_COMPARE(CapturedErrors().size(), 1);
        QVERIFY2(CapturedErrors().first().contains(message), qPrintable(CapturedErrors().first()));
        QCOMPARE(Body(), Start);
        QVERIFY(!Browser()->IsModified());
        // The API raises the same refusal.
        if (way == QLatin1String("paste"))
            QVERIFY_THROWS_EXCEPTION(EPictureError, FZo ? FZo->Paste() : FEdit->Paste());
        QCOMPARE(Body(), Start);
    }

    // Pictures beside the document: kept as data until the document is saved, then written into
    // "<name>_files/" under names no file has, named relatively, written once; a failed save
    // leaves nothing behind.
    void besideTheDocument_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addRow("zo") << "zo";
        QTest::addRow("htmledit") << "htmledit";
    }
    void besideTheDocument()
    {
        QFETCH(QString, editor);
        Open(editor, QStringLiteral("<p>one</p>"));
        Browser()->SetPicturePolicy(TPicturePolicy::BesideDocument);
        const QByteArray Shot = Png(12, 6, Qt::darkCyan);
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("one")));
        QGuiApplication::clipboard()->setMimeData(MimeData(QStringLiteral("png"), QString::fromLatin1(Shot)));
        PasteByKeys();
        QTRY_VERIFY(Body().contains(QLatin1String("<img")));
        // Not saved yet: the picture travels in the document.
        QVERIFY(Body().contains(QLatin1String("data:image/png")));

        const QString Folder = QDir(TempDir()).filePath(QStringLiteral("beside-") + editor);
        QVERIFY(QDir().mkpath(Folder + QStringLiteral("/doc_files")));
        // A file of that name is there already: it is never overwritten.
        QVERIFY(QFile(Folder + QStringLiteral("/doc_files/picture-1.png")).open(QIODevice::WriteOnly));
        const QString Document = Folder + QStringLiteral("/doc.html");
        FZo ? FZo->SaveToFile(Document) : FEdit->SaveToFile(Document);
        QCOMPARE(ReadBytes(Folder + QStringLiteral("/doc_files/picture-1.png")), QByteArray());
        QCOMPARE(ReadBytes(Folder + QStringLiteral("/doc_files/picture-2.png")), Shot);
        // THtmlEdit writes UTF-16.
        const QByteArray Bytes = ReadBytes(Document);
        const QString Saved = Bytes.contains('\0') ? QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData()), Bytes.size() / 2)
                                                   : QString::fromUtf8(Bytes);
        QVERIFY2(Saved.contains(QLatin1String("src=\"doc_files/picture-2.png\"")) && !Saved.contains(QLatin1String("data:")),
                 qPrintable(Saved.left(2000)));
        // Saved again: the same file serves.
        FZo ? FZo->SaveToFile(Document) : FEdit->SaveToFile(Document);
        QCOMPARE(QDir(Folder + QStringLiteral("/doc_files")).entryList(QDir::Files).size(), 2);

        // A save that fails (the document's name is a folder) leaves no picture behind.
        const QString Blocked = Folder + QStringLiteral("/blocked.html");
        QVERIFY(QDir().mkpath(Blocked));
        QVERIFY_THROWS_EXCEPTION(Exception, FZo ? FZo->SaveToFile(Blocked) : FEdit->SaveToFile(Blocked));
        QVERIFY(!QFileInfo::exists(Folder + QStringLiteral("/blocked_files")));
    }

    // The program's handler gives the address; an empty one refuses the picture.
    void handler()
    {
        Open(QStringLiteral("zo"), QStringLiteral("<p>one</p>"));
        const QString Given = QUrl::fromLocalFile(WriteTempFile(QStringLiteral("given.png"), Png(5, 5))).toString();
        QByteArray Seen;
        FZoEditor->SetPicturePolicy(TPicturePolicy::Handler);
        FZoEditor->SetPictureHandler([&](const TPicture &APicture) {
            Seen = APicture.Data;
            return Given;
        });
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("one")));
        QVERIFY(FZoEditor->InsertPictureData(Png(7, 7)));
        QCOMPARE(Seen, Png(7, 7));
        QVERIFY2(Body().contains(QStringLiteral("src=\"%1\"").arg(Given)), qPrintable(Body()));
        const QString Before = Body();
        FZoEditor->SetPictureHandler([](const TPicture &) { return QString(); });
        QVERIFY_THROWS_EXCEPTION(EPictureError, FZoEditor->InsertPictureData(Png(7, 7)));
        QCOMPARE(Body(), Before);
        FZoEditor->SetPictureHandler(nullptr);
    }

    // A click on a picture shows its handles; a corner dragged gives it a new size on release,
    // the ratio kept unless Shift is held, as one undo step.
    void resizeByHandle_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QSize>("expected");
        for (const char *Editor : {"zo", "htmledit"}) {
            QTest::addRow("%s, ratio kept", Editor) << Editor << false << QSize(60, 30);
            QTest::addRow("%s, shift: ratio free", Editor) << Editor << true << QSize(60, 20);
        }
    }
    void resizeByHandle()
    {
        QFETCH(QString, editor);
        QFETCH(bool, shift);
        QFETCH(QSize, expected);
        Open(editor, QStringLiteral("<p>before <img width=\"40\" height=\"20\" src=\"data:image/png;base64,%1\"> after</p>")
                         .arg(QString::fromLatin1(Png(40, 20).toBase64())));
        const QString Start = Body();
        QWidget *Input = FocusForTyping(Browser());
        QVERIFY(Input);
        const QVariantList Frame = Evaluate(Browser(), QStringLiteral(
            "(({ left, top, width, height }) => [left, top, width, height])(document.querySelector('img').getBoundingClientRect())")).toList();
        const QRect Picture(Frame[0].toInt(), Frame[1].toInt(), Frame[2].toInt(), Frame[3].toInt());
        QTest::mouseClick(Input, Qt::LeftButton, {}, Picture.center());
        QWidget *Handles = Browser()->findChild<QWidget *>(QStringLiteral("pictureHandles"));
        QVERIFY(Handles);
        QTRY_VERIFY(Handles->isVisible());
        const QPoint Corner = Picture.bottomRight() + QPoint(1, 1);
        const Qt::KeyboardModifiers Modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::mousePress(Input, Qt::LeftButton, Modifiers, Corner);
        QTest::mouseMove(Input, Corner + QPoint(10, 0));
        QMouseEvent Move(QEvent::MouseMove, QPointF(Corner + QPoint(20, 0)), Input->mapToGlobal(QPointF(Corner + QPoint(20, 0))),
                         Qt::NoButton, Qt::LeftButton, Modifiers);
        QCoreApplication::sendEvent(Input, &Move);
        QTest::mouseRelease(Input, Qt::LeftButton, Modifiers, Corner + QPoint(20, 0));
        QTRY_COMPARE(Evaluate(Browser(), QStringLiteral("[document.querySelector('img').getAttribute('width'), "
                                                        "document.querySelector('img').getAttribute('height')].join('x')")).toString(),
                     QStringLiteral("%1x%2").arg(expected.width()).arg(expected.height()));
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join('\n')));
        // The handles follow the new size.
        QTRY_COMPARE(Handles->isVisible(), true);
        QVERIFY(Undo());
        QCOMPARE(Body(), Start);
    }

    // Real pages: a screenshot pasted and markup dropped into chapters of the Debian Reference,
    // each one undo step that gives the page back exactly.
    void realPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addRow("ch01") << "ch01.en.html";
        QTest::addRow("apa") << "apa.en.html";
    }
    void realPages()
    {
        QFETCH(QString, page);
        const QString Path = QStringLiteral("/usr/share/debian-reference/") + page;
        if (!QFileInfo::exists(Path))
            QSKIP("the pages of debian-reference-en are missing: run scripts/install-deps.sh");
        CapturedErrors().clear();
        FZo = FZoEditor;
        FEdit = nullptr;
        FZoEditor->SetPicturePolicy(TPicturePolicy::Embed);
        FZoEditor->LoadFromFile(Path);
        FZoEditor->Edit();
        const QString Start = Body();
        Browser()->SelectText(40, 0);
        QGuiApplication::clipboard()->setMimeData(MimeData(QStringLiteral("png"), QString()));
        PasteByKeys();
        QTRY_VERIFY_WITH_TIMEOUT(Body().contains(QLatin1String("data:image/png")), 30000);
        QVERIFY(Undo());
        QCOMPARE(Body(), Start);
        std::unique_ptr<QMimeData> Data(MimeData(QStringLiteral("html"), QStringLiteral("<table border=1><tr><td>dropped cell</td></tr></table>")));
        Drop(Data.get(), PointIn(QStringLiteral("p")));
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join('\n')));
        QVERIFY(Body().contains(QLatin1String("dropped cell")));
        QVERIFY(Undo());
        QCOMPARE(Body(), Start);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"

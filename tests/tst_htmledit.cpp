// THtmlEdit against the real engine: the state after construction, new/write/append/insert,
// saving and loading the body as UTF-16LE, read-only mode, table selection, pictures, the
// right-button hook.
#include "TestSupport.h"

#include "htmledit/HtmlEdit.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <unistd.h>

using namespace TestSupport;

namespace {

// Gives the marker "<missing>" rather than an empty array when the path cannot be opened.
// saveFailures relies on this: a path that has no file gives the marker before and after the save,
// while a file wrongly created by the failed save, even an empty one, would show up as a
// difference.
QByteArray ReadAll(const QString &APath)
{
    QFile File(APath);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

// A stream that promises more bytes than it holds.
class TShortStream : public QBuffer
{
public:
    // Only the reported size grows, the data stays as it is. With 22 bytes stored the stream
    // claims 32, so a reader that trusts size() comes up 10 bytes short.
    qint64 size() const override { return QBuffer::size() + 10; }
};

// The message hook is protected: the application installs it from a descendant.
class THookedHtmlEdit : public THtmlEdit
{
public:
    using THtmlEdit::THtmlEdit;
    using THtmlEdit::OnMessage;
};

} // namespace

// Every test gets a new THtmlEdit in a new window from init(), so no document, read-only state,
// image folder or popup menu carries over to the next test. The tests change the document through
// the component or its commander and then look at the result from the other side: the body markup,
// the document interface, a script run in the page or the bytes on disk. Typing and loading
// pictures take effect later than the call that starts them, so those results are polled with the
// QTRY macros instead of being checked at once.
class TestHtmlEdit : public QObject
{
    Q_OBJECT

private:
    // Owns the window. FEdit is a plain pointer that is never deleted by itself here, so it must
    // not be used once the form has been reset.
    std::unique_ptr<QWidget> FForm;
    THookedHtmlEdit *FEdit = nullptr;

    // Asked of the component anew at each call, so a check made after New() or a load goes to the
    // document the component has then, not to one fetched earlier.
    IHTMLDocument2Ptr Doc() { return Supports<IHTMLDocument2>(FEdit->Document()); }
    QString Body() { return BodyHTML(FEdit); }
    // The window is shown and exposed before the focus is set, because a widget in a hidden window
    // cannot hold the keyboard focus.
    void ShowForTyping()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        FForm->activateWindow();
        FEdit->SetFocus();
    }
    // Follows the chain of focus proxies to its last widget. QTest sends key events to exactly the
    // widget it is given and does not pass them on to a proxy. The component must have a proxy,
    // since the loop reads through the first one.
    QWidget *KeyTarget()
    {
        QWidget *Target = FEdit->focusProxy();
        while (Target->focusProxy())
            Target = Target->focusProxy();
        return Target;
    }
    void Type(const QString &AText) { QTest::keyClicks(KeyTarget(), AText); }

private slots:
    void init()
    {
        FEdit = NewWindowWith<THookedHtmlEdit>(FForm, {600, 400});
    }
    void cleanup()
    {
        // The form goes first and the pointer is cleared after it, so nothing is left pointing to
        // a destroyed component between tests.
        FForm.reset();
        FEdit = nullptr;
    }

    void newComponentIsEditable()
    {
        QCOMPARE(Doc()->designMode(), QStringLiteral("On"));
        QCOMPARE(FEdit->CharSet(), QStringLiteral("gb2312"));
        // The folder ends in a slash, which lets a file name be appended to it directly, as
        // insertImageShowsTheCopy does.
        QCOMPARE(FEdit->ImageFolder(), QDir::tempPath() + QLatin1Char('/'));
        QCOMPARE(FEdit->Edit()->ImageFolder(), FEdit->ImageFolder());
        QVERIFY(!FEdit->ReadOnly());
    }

    void newWriteAppend()
    {
        FEdit->SetHTML(QStringLiteral("<p>old</p>"));
        FEdit->New();
        QCOMPARE(Doc()->title(), QStringLiteral("NewDocument"));
        QVERIFY(!Body().contains(QStringLiteral("old")));
        // Write starts a document over while Append continues it, so the text is "xy" and the
        // title is still that of the new document.
        FEdit->Write(QStringLiteral("x"));
        FEdit->Append(QStringLiteral("y"));
        QCOMPARE(FEdit->GetText().trimmed(), QStringLiteral("xy"));
        QCOMPARE(Doc()->title(), QStringLiteral("NewDocument"));
        QCOMPARE(Doc()->designMode(), QStringLiteral("On"));
    }

    void insertReplacesTheSelectionOrGoesInAtTheCaret()
    {
        // The picture is a data URI inside the markup, so the test needs no image file.
        FEdit->Write(QStringLiteral("<p>hello world</p><p><img id=pic src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"></p>"));
        QVERIFY(SelectText(FEdit, QStringLiteral("world")));
        FEdit->Insert(QStringLiteral("<b>there</b>"));
        // A caret is an empty selection: this insert replaces nothing and lands between "hello"
        // and the blank after it.
        QVERIFY(PlaceCaretAfter(FEdit, QStringLiteral("hello")));
        FEdit->Insert(QStringLiteral("<i>,</i>"));
        // Here a whole element is selected instead of text, and the insert has to take the picture
        // out as it puts the new markup in.
        QVERIFY(SelectNode(FEdit, QStringLiteral("#pic")));
        FEdit->Insert(QStringLiteral("<u>picture</u>"));
        const QString HTML = Body();
        QVERIFY2(HTML.contains(QStringLiteral("hello<i>,</i>")) && HTML.contains(QStringLiteral("<b>there</b>")), qPrintable(HTML));
        QVERIFY2(!HTML.contains(QStringLiteral("world")) && !HTML.contains(QStringLiteral("<img")), qPrintable(HTML));
        QVERIFY2(HTML.contains(QStringLiteral("<u>picture</u>")), qPrintable(HTML));
    }

    void saveThenLoadRestoresTheBody()
    {
        const QString Path = TempDir() + QStringLiteral("/saved.html");
        FEdit->Write(QStringLiteral("<p>saved \u4e2d</p>"));
        FEdit->SaveToFile(Path);
        const QByteArray Bytes = ReadAll(Path);
        // The file starts directly with the body tag, with no byte order mark and no head before
        // it.
        QVERIFY(Bytes.startsWith(Utf16LE(QStringLiteral("<body>"))));
        QCOMPARE(Bytes, Utf16LE(FEdit->GetHTML()));

        FEdit->New();
        FEdit->LoadFromFile(Path);
        QVERIFY2(Body().contains(QStringLiteral("<p>saved \u4e2d</p>")), qPrintable(Body()));
        // New() had set the title to "NewDocument". An empty title therefore shows that the load
        // replaced the whole document and not just its body.
        QCOMPARE(Doc()->title(), QString()); // the head is not part of the file

        // Loading a file that does not exist raises nothing and leaves the current document in
        // place; an exception would fail the test here.
        FEdit->LoadFromFile(TempDir() + QStringLiteral("/missing.html"));
        QVERIFY(Body().contains(QStringLiteral("saved")));
    }

    void loadFromStream_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<int>("Position");
        QTest::addColumn<QString>("Expected");
        const QByteArray Skipped = Utf16LE(QStringLiteral("<p>skipped</p>"));
        QTest::addRow("whole") << Utf16LE(QStringLiteral("<p>all</p>")) << 0 << QStringLiteral("<p>all</p>");
        // Loading starts at the stream's position, not at its beginning: the skipped paragraph has
        // 14 characters, so the position is 28.
        QTest::addRow("from midway") << Skipped + Utf16LE(QStringLiteral("<p>rest</p>")) << int(Skipped.size())
                                     << QStringLiteral("<p>rest</p>");
        // Ten characters make 20 bytes, and the 21st is half a UTF-16 unit. It is dropped from the
        // text but still consumed, as the atEnd() check in the test demands.
        QTest::addRow("odd final byte") << Utf16LE(QStringLiteral("<p>odd</p>")) + 'Z' << 0 << QStringLiteral("<p>odd</p>");
        // With the position at the end there is nothing to read, and the result is an empty body,
        // not the document from before.
        QTest::addRow("nothing left") << Skipped << int(Skipped.size()) << QString();
    }
    void loadFromStream()
    {
        QFETCH(QByteArray, Bytes);
        QFETCH(int, Position);
        QFETCH(QString, Expected);
        // Gives the load something to replace. Without it the row that expects an empty body would
        // pass even if the load did nothing.
        FEdit->Write(QStringLiteral("<p>before</p>"));
        QBuffer Stream(&Bytes);
        QVERIFY(Stream.open(QIODevice::ReadOnly));
        QVERIFY(Stream.seek(Position));
        FEdit->LoadFromStream(&Stream);
        QCOMPARE(Body(), Expected);
        QVERIFY(Stream.atEnd());
    }

    void shortStreamIsAnErrorAndChangesNothing()
    {
        FEdit->Write(QStringLiteral("<p>kept</p>"));
        const QString Before = Body();
        TShortStream Stream;
        Stream.setData(Utf16LE(QStringLiteral("<p>lost</p>")));
        QVERIFY(Stream.open(QIODevice::ReadOnly));
        // The 11 characters are 22 bytes while size() says 32. The body staying as it was means
        // the bytes must be read and counted before the document is touched.
        QVERIFY_THROWS_EXCEPTION(EReadError, FEdit->LoadFromStream(&Stream));
        QCOMPARE(Body(), Before);
    }

    void saveFailures_data()
    {
        QTest::addColumn<QString>("Path");
        QTest::addRow("missing folder") << TempDir() + QStringLiteral("/no/such/folder/x.html");
        QTest::addRow("a folder") << TempDir();
        QTest::addRow("read-only file") << TempDir() + QStringLiteral("/readonly.html");
        // Binds the super-user too, who is who runs the tests in CI.
        QTest::addRow("file on a read-only file system") << QStringLiteral("/proc/version");
    }
    void saveFailures()
    {
        QFETCH(QString, Path);
        if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("read-only file")) {
            // Root may write to the file whatever its permission bits say, so the save would
            // succeed and the row would prove nothing.
            if (::geteuid() == 0)
                QSKIP("file permissions do not bind the super-user");
            QFile Old(Path);
            QVERIFY(Old.open(QIODevice::WriteOnly));
            Old.write("old");
            Old.close();
            // The permission is taken away last, since the old content has to be written first.
            QVERIFY(Old.setPermissions(QFile::ReadOwner));
        }
        const QByteArray Before = ReadAll(Path);
        FEdit->Write(QStringLiteral("<p>new</p>"));
        try {
            FEdit->SaveToFile(Path);
            // Reached only when SaveToFile returns normally. An exception of another type is not
            // caught below and fails the test as well.
            QFAIL("the save did not fail");
        } catch (const EFCreateError &Error) {
            QVERIFY2(Error.Message().contains(Path), qPrintable(Error.Message()));
        }
        // For the paths that cannot be read this compares the marker with itself, which still
        // shows that the failed save created no file.
        QCOMPARE(ReadAll(Path), Before);
    }

    void readOnlyStopsTyping()
    {
        ShowForTyping();
        FEdit->Write(QStringLiteral("<p>start</p>"));
        QVERIFY(PlaceCaretAfter(FEdit, QStringLiteral("start")));
        FEdit->SetFocus();
        QCOMPARE(FocusForTyping(FEdit), KeyTarget());
        Type(QStringLiteral("ab"));
        // Typing is first shown to work. Without this the missing "cd" further down could just as
        // well mean that the keys never reached the document.
        QTRY_VERIFY2(Body().contains(QStringLiteral("startab")), qPrintable(Body()));

        FEdit->SetReadOnly(true);
        QCOMPARE(Doc()->designMode(), QStringLiteral("Off"));
        QVERIFY(PlaceCaretAfter(FEdit, QStringLiteral("startab")));
        // Nothing is selected yet, so a selection seen later can only come from Ctrl+A.
        QVERIFY(!FEdit->Edit()->IsSelected());
        Type(QStringLiteral("cd"));
        // Keys arrive in order: once the select-all that follows has acted, "cd" has been handled.
        QTest::keyClick(KeyTarget(), Qt::Key_A, Qt::ControlModifier);
        QTRY_VERIFY(FEdit->Edit()->IsSelected());
        QVERIFY2(!Body().contains(QStringLiteral("cd")), qPrintable(Body()));
    }

    void tableSelection()
    {
        FEdit->Write(QStringLiteral("<p>a</p><table id=t><tr><td>1</td></tr></table>"
                                    "<p><img id=pic src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"></p>"));
        TEditCommander *Edit = FEdit->Edit();
        QVERIFY(SelectText(FEdit, QStringLiteral("a")));
        QVERIFY(Edit->IsSelected());
        QVERIFY(!Edit->IsTableSelected());
        QVERIFY(SelectNode(FEdit, QStringLiteral("#t")));
        QVERIFY(Edit->IsTableSelected());
        QVERIFY(Edit->SelectedTable);
        QCOMPARE(Edit->SelectedTable->tagName().toUpper(), QStringLiteral("TABLE"));
        const IHTMLElementPtr Table = Edit->SelectedTable;
        // A selected picture counts as a selection but not as a table selection.
        QVERIFY(SelectNode(FEdit, QStringLiteral("#pic")));
        QVERIFY(Edit->IsSelected());
        QVERIFY(!Edit->IsTableSelected());
        // SelectedTable keeps the last table after the selection has moved on. Whether a table is
        // selected now is answered by IsTableSelected(), not by this pointer being set.
        QCOMPARE(Edit->SelectedTable, Table);
        QVERIFY(PlaceCaretAfter(FEdit, QStringLiteral("a")));
        QVERIFY(!Edit->IsSelected());
    }

    void insertImageShowsTheCopy_data()
    {
        QTest::addColumn<QString>("FileName");
        QTest::addRow("plain") << QStringLiteral("plain.png");
        // Each of these characters has a meaning of its own in an HTML attribute or in markup, so
        // an unescaped name would cut the src short or add elements.
        QTest::addRow("quote, angle brackets, ampersand, blanks") << QStringLiteral("x \"y\" <b> & q.png");
    }
    void insertImageShowsTheCopy()
    {
        QFETCH(QString, FileName);
        const QString Source = TempDir() + QStringLiteral("/originals");
        const QString Folder = TempDir() + QStringLiteral("/pictures/");
        QVERIFY(QDir().mkpath(Source) && QDir().mkpath(Folder));
        QImage Picture(20, 10, QImage::Format_RGB32);
        Picture.fill(Qt::red);
        QVERIFY(Picture.save(Source + QLatin1Char('/') + FileName, "PNG"));
        FEdit->SetImageFolder(Folder);
        FEdit->Write(QStringLiteral("<p>pic:</p>"));
        QVERIFY(PlaceCaretAfter(FEdit, QStringLiteral("pic:")));

        FEdit->Edit()->InsertImage(Source + QLatin1Char('/') + FileName);
        QVERIFY(QFile::exists(Folder + FileName));
        // Exactly the paragraph and the picture. A name that broke out of its attribute could add
        // a "b" element and raise the count.
        QCOMPARE(Evaluate(FEdit, QStringLiteral("document.body.querySelectorAll('*').length")).toInt(), 2);
        QCOMPARE(Evaluate(FEdit, QStringLiteral("decodeURIComponent(new URL(document.querySelector('img').src).pathname)")).toString(),
                 Folder + FileName);
        // The script gives -1 until the picture has finished loading and then its real width. A
        // picture that failed to load would give 0, so 20 proves that the copied file was decoded.
        QTRY_COMPARE(Evaluate(FEdit, QStringLiteral("(function(){const i=document.querySelector('img');"
                                                    "return i.complete ? i.naturalWidth : -1;})()")).toInt(), 20);
    }

    void insertImageOfAMissingFileChangesNothing()
    {
        FEdit->Write(QStringLiteral("<p>text</p>"));
        QVERIFY(PlaceCaretAfter(FEdit, QStringLiteral("text")));
        const QString Before = Body();
        FEdit->Edit()->InsertImage(TempDir() + QStringLiteral("/nothing-here.png"));
        QCOMPARE(Body(), Before);
    }

    void rightButtonOverTheDocument()
    {
        // Shares the form's layout with the editor, so its centre is a point in the same window
        // but outside the document.
        auto *Other = new QPushButton(QStringLiteral("other"), FForm.get());
        FForm->layout()->addWidget(Other);
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        QMenu Menu;
        Menu.addAction(QStringLiteral("item"));

        tagMSG Msg;
        Msg.message = WM_RBUTTONDOWN;
        bool Handled = false;
        // The message carries no position here. Between this call and the next only the cursor
        // moves, so the hook must decide by where the cursor is.
        QCursor::setPos(Other->mapToGlobal(Other->rect().center()));
        FEdit->OnMessage(Msg, Handled);
        QVERIFY(!Handled);

        QCursor::setPos(FEdit->mapToGlobal(FEdit->rect().center()));
        FEdit->OnMessage(Msg, Handled);
        QVERIFY(Handled); // also without a menu

        FEdit->SetPopupMenu(&Menu);
        Msg.message = WM_RBUTTONDOWN + 1;
        // Cleared by hand because the call before left it true; otherwise the check could not tell
        // whether the hook had set it.
        Handled = false;
        FEdit->OnMessage(Msg, Handled);
        QVERIFY(!Handled);
        QVERIFY(!Menu.isVisible());
        Msg.message = WM_RBUTTONDOWN;
        FEdit->OnMessage(Msg, Handled);
        QVERIFY(Handled);
        QTRY_VERIFY(Menu.isVisible());
        Menu.hide();
    }
};

QTEST_MAIN(TestHtmlEdit)
#include "tst_htmledit.moc"

// The document's context menu against the real engine: the clipboard entries, paste as plain
// text, over a misspelt word the spell checker's suggestions and "Add to dictionary", and over a
// link the link's actions.
#include "ModalAnswer.h"
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/LinkDialog.h"
#include "engine/WebBrowser.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

using namespace TestSupport;

class TestContextMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> FWindow;
    TZoHTMLEditor *FEditor = nullptr;

    TWebBrowser *Browser() const { return FEditor->HTMLEditor(); }
    // Right-clicks the middle of the first (ALast: the last) occurrence of AText and returns the
    // menu that opens.
    QMenu *MenuOver(const QString &AText, bool ALast = false)
    {
        const QVariantList Point = Evaluate(Browser(), QStringLiteral(
            "(function(t,last){const w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);let n,f=null;"
            "while((n=w.nextNode())){const i=last?n.data.lastIndexOf(t):n.data.indexOf(t);if(i>=0){f=[n,i];if(!last)break;}}"
            "if(!f)return [];const r=document.createRange();"
            "r.setStart(f[0],f[1]);r.setEnd(f[0],f[1]+t.length);const b=r.getBoundingClientRect();"
            "return [b.left+b.width/2,b.top+b.height/2];})('%1',%2)").arg(AText).arg(ALast ? "true" : "false")).toList();
        if (Point.size() != 2)
            return nullptr;
        QWidget *Target = FocusForTyping(Browser());
        if (!Target)
            return nullptr;
        const QPoint At(Point.at(0).toInt(), Point.at(1).toInt());
        QTest::mouseClick(Target, Qt::RightButton, {}, At);
        QMenu *Menu = nullptr;
        WaitUntil([&] {
            Menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return Menu && Menu->objectName() == QLatin1String("documentContextMenu");
        }, 10000);
        return Menu;
    }
    static QStringList Entries(QMenu *AMenu)
    {
        QStringList Texts;
        for (QAction *Action : AMenu->actions())
            if (!Action->isSeparator())
                Texts << Action->text().remove(QLatin1Char('&'));
        return Texts;
    }
    // Whether the checker marks the first (ALast: the last) occurrence of AWord, read from the
    // menu over it; waits until the answer is AMarked (the checker works in its own time).
    bool MarkedBecomes(const QString &AWord, bool AMarked, bool ALast = false)
    {
        return WaitUntil([&] {
            QMenu *Menu = MenuOver(AWord, ALast);
            if (!Menu)
                return false;
            const bool Marked = Entries(Menu).contains(QLatin1String("Add to dictionary"));
            Menu->close();
            return Marked == AMarked;
        }, 60000);
    }
    static QByteArray FileBytes(const QString &AName)
    {
        QFile File(AName);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
    }
    QString FWordList;
    // Right-clicks AText and chooses the entry AEntry of the menu that opens.
    bool ChooseOver(const QString &AText, const QString &AEntry)
    {
        QMenu *Menu = MenuOver(AText);
        if (!Menu)
            return false;
        QAction *Chosen = nullptr;
        for (QAction *Action : Menu->actions())
            if (Action->text().remove(QLatin1Char('&')) == AEntry)
                Chosen = Action;
        if (Chosen)
            Chosen->trigger();
        Menu->close();
        return Chosen != nullptr;
    }

private slots:
    void initTestCase()
    {
        CaptureErrors();
        // A list from an earlier run, ending without a line break as an edited file may; the
        // engine starts with the first editor, after this.
        QVERIFY(QDir().mkpath(TempDir() + QStringLiteral("/spelling")));
        FWordList = TempDir() + QStringLiteral("/spelling/user-words.txt");
        QFile List(FWordList);
        QVERIFY(List.open(QIODevice::WriteOnly));
        List.write("quuxly\nbr\xc3\xbc\xc3\x9flix\nzibber's");
        List.close();
        TWebBrowser::SetUserDictionary(FWordList);
    }

    void init()
    {
        FEditor = OpenEditorWindow(FWindow);
        QVERIFY(FEditor);
    }
    void cleanup() { FWindow.reset(); }

    void clipboardEntriesAndPlainTextPaste()
    {
        FEditor->Edit(QStringLiteral("<p>first line</p>"), true);
        QMenu *Menu = MenuOver(QStringLiteral("first"));
        QVERIFY(Menu);
        QCOMPARE(Entries(Menu), (QStringList{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                                             QStringLiteral("Paste as plain text"), QStringLiteral("Select all")}));
        Menu->close();

        // Markup characters stay as typed and line ends make new lines; nothing is lost.
        QGuiApplication::clipboard()->setText(QStringLiteral("Tom & Jerry <b>bold?</b>\nx<y"));
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("line")));
        Menu = MenuOver(QStringLiteral("first"));
        QVERIFY(Menu);
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("line")));
        const auto Actions = Menu->actions();
        for (QAction *Action : Actions)
            if (Action->text().remove(QLatin1Char('&')) == QLatin1String("Paste as plain text"))
                Action->trigger();
        Menu->close();
        QTRY_VERIFY(FEditor->Text().contains(QLatin1String("Tom & Jerry <b>bold?</b>")));
        QVERIFY(FEditor->Text().contains(QLatin1String("x<y")));
        QVERIFY(!FEditor->HTML().contains(QLatin1String("<b>bold")));
        FEditor->Undo();
        QVERIFY(!FEditor->Text().contains(QLatin1String("Jerry")));
    }

    // Over a link in design mode: edit it in the link dialog, copy its address, take it out.
    void linkEntriesEditCopyAndRemove()
    {
        FEditor->Edit(QStringLiteral("<p>see <a href=\"https://a.example/x\">the site</a> here</p>"), true);
        QMenu *Menu = MenuOver(QStringLiteral("site"));
        QVERIFY(Menu);
        QVERIFY2(Entries(Menu).mid(0, 4) == (QStringList{QStringLiteral("Edit link..."), QStringLiteral("Open link"),
                                                           QStringLiteral("Copy link address"), QStringLiteral("Remove link")}),
                 qPrintable(Entries(Menu).join(QLatin1Char(','))));
        Menu->close();
        QString Prefilled;
        AnswerModal<TLinkDialog>([&Prefilled](TLinkDialog *Dialog) {
            auto *Address = Dialog->findChild<QLineEdit *>(QStringLiteral("address"));
            Prefilled = Address->text();
            Address->setText(QStringLiteral("https://b.example/"));
            QTest::keyClick(Address, Qt::Key_Return);
        });
        QVERIFY(ChooseOver(QStringLiteral("site"), QStringLiteral("Edit link...")));
        QTRY_COMPARE(BodyHTML(Browser()), QStringLiteral("<p>see <a href=\"https://b.example/\">the site</a> here</p>"));
        QCOMPARE(Prefilled, QStringLiteral("https://a.example/x"));
        QVERIFY(ChooseOver(QStringLiteral("site"), QStringLiteral("Copy link address")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://b.example/"));
        QVERIFY(ChooseOver(QStringLiteral("site"), QStringLiteral("Remove link")));
        QTRY_COMPARE(BodyHTML(Browser()), QStringLiteral("<p>see the site here</p>"));
    }

    // "Open link" hands on an address a program can open: a relative one resolved against the
    // loaded file, or as written when the document came from no file.
    void openLinkResolvesAgainstTheFile_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("expected"); // a leading "@" stands for the file's folder
        QTest::addRow("file, relative") << true << "other.html#part" << "@/other.html#part";
        QTest::addRow("file, same document") << true << "#part" << "@/page.html#part";
        QTest::addRow("file, absolute") << true << "https://a.example/y" << "https://a.example/y";
        QTest::addRow("text, relative") << false << "other.html#part" << "other.html#part";
    }
    void openLinkResolvesAgainstTheFile()
    {
        QFETCH(bool, fromFile);
        QFETCH(QString, href);
        QFETCH(QString, expected);
        const QString Markup = QStringLiteral("<p>see <a href=\"%1\">the site</a> here</p>").arg(href);
        const QString Folder = TempDir() + QStringLiteral("/linked");
        QVERIFY(QDir().mkpath(Folder));
        if (fromFile) {
            QFile File(Folder + QStringLiteral("/page.html"));
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write(QStringLiteral("<!DOCTYPE html><html><body>%1</body></html>").arg(Markup).toUtf8());
            File.close();
            FEditor->LoadFromFile(File.fileName());
            QVERIFY(WaitForDocument(Browser()));
        } else {
            FEditor->Edit(Markup, true);
        }
        QSignalSpy Opened(FEditor, &TZoHTMLEditor::linkOpenRequested);
        QVERIFY(ChooseOver(QStringLiteral("site"), QStringLiteral("Open link")));
        QTRY_COMPARE(Opened.size(), 1);
        const QUrl Expected = expected.startsWith(QLatin1Char('@'))
                                  ? QUrl::fromLocalFile(QDir(Folder).absolutePath() + expected.mid(1).section(QLatin1Char('#'), 0, 0))
                                  : QUrl(expected);
        QUrl Shown = Opened.first().first().toUrl();
        if (expected.contains(QLatin1Char('#')) && expected.startsWith(QLatin1Char('@'))) {
            QCOMPARE(Shown.fragment(), QStringLiteral("part"));
            Shown.setFragment(QString());
        }
        QCOMPARE(Shown, Expected);
    }

    void misspeltWordOffersSuggestions()
    {
        if (TWebBrowser::SpellCheckLanguage() != QLatin1String("en-US"))
            Browser()->SetSpellCheckLanguage(QStringLiteral("en-US"));
        FEditor->Edit(QStringLiteral("<p>This sentence has a wrng word.</p>"), true);
        // The checker marks words in its own time after the text gets the focus.
        QMenu *Menu = nullptr;
        QVERIFY(WaitUntil([&] {
            if (Menu)
                Menu->close();
            Menu = MenuOver(QStringLiteral("wrng"));
            return Menu && Entries(Menu).contains(QLatin1String("wrong"));
        }, 60000));
        for (QAction *Action : Menu->actions())
            if (Action->text() == QLatin1String("wrong"))
                Action->trigger();
        Menu->close();
        QTRY_VERIFY(FEditor->Text().contains(QLatin1String("has a wrong word")));
    }

    void addToDictionary()
    {
        if (TWebBrowser::SpellCheckLanguage() != QLatin1String("en-US"))
            Browser()->SetSpellCheckLanguage(QStringLiteral("en-US"));
        const QString Page = QStringLiteral("<p>A wrng word, quuxly, br\u00fc\u00dflix, zibber's and zorblat.</p>");
        FEditor->Edit(Page, true);
        // The list's word from before the engine started is accepted; the other made-up word is not.
        QVERIFY(MarkedBecomes(QStringLiteral("wrng"), true));
        QVERIFY(MarkedBecomes(QStringLiteral("zorblat"), true));
        QVERIFY(MarkedBecomes(QStringLiteral("quuxly"), false));
        QVERIFY(MarkedBecomes(QStringLiteral("br\u00fc\u00dflix"), false));
        QVERIFY(MarkedBecomes(QStringLiteral("zibber"), false));

        QMenu *Menu = MenuOver(QStringLiteral("zorblat"));
        QVERIFY(Menu);
        for (QAction *Action : Menu->actions())
            if (Action->text().remove(QLatin1Char('&')) == QLatin1String("Add to dictionary"))
                Action->trigger();
        Menu->close();
        QVERIFY(CapturedErrors().isEmpty());
        QCOMPARE(FileBytes(FWordList), QByteArray("quuxly\nbr\xc3\xbc\xc3\x9flix\nzibber's\nzorblat\n"));
        QVERIFY(!FEditor->IsModified());

        // The word is accepted where it stands, typed again, and in a document loaded afresh;
        // a misspelt word typed after it shows that the checker has been over the new text.
        QVERIFY(MarkedBecomes(QStringLiteral("zorblat"), false));
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("zorblat.")));
        QWidget *Target = FocusForTyping(Browser());
        QVERIFY(Target);
        QTest::keyClicks(Target, QStringLiteral(" Then zorblat wrng"));
        QTRY_VERIFY(FEditor->Text().contains(QLatin1String("Then zorblat wrng")));
        QVERIFY(MarkedBecomes(QStringLiteral("wrng"), true, true));
        QVERIFY(MarkedBecomes(QStringLiteral("zorblat"), false, true));
        FEditor->Edit(Page, true);
        QVERIFY(MarkedBecomes(QStringLiteral("wrng"), true));
        QVERIFY(MarkedBecomes(QStringLiteral("zorblat"), false));

        // A list that cannot be written is refused with a message; the word stays marked.
        QFile Blocker(TempDir() + QStringLiteral("/spelling/not-a-folder"));
        QVERIFY(Blocker.open(QIODevice::WriteOnly));
        Blocker.close();
        TWebBrowser::SetUserDictionary(Blocker.fileName() + QStringLiteral("/user-words.txt"));
        Menu = MenuOver(QStringLiteral("wrng"));
        QVERIFY(Menu);
        for (QAction *Action : Menu->actions())
            if (Action->text().remove(QLatin1Char('&')) == QLatin1String("Add to dictionary"))
                Action->trigger();
        Menu->close();
        TWebBrowser::SetUserDictionary(FWordList);
        QCOMPARE(CapturedErrors().size(), 1);
        QVERIFY2(CapturedErrors().constFirst().contains(QLatin1String("not-a-folder")), qPrintable(CapturedErrors().constFirst()));
        CapturedErrors().clear();
        QVERIFY(MarkedBecomes(QStringLiteral("wrng"), true));
        QCOMPARE(FileBytes(FWordList), QByteArray("quuxly\nbr\xc3\xbc\xc3\x9flix\nzibber's\nzorblat\n"));
    }
};

QTEST_MAIN(TestContextMenu)
#include "tst_contextmenu.moc"

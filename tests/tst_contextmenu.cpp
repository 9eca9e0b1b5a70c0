// The document's context menu against the real engine: the clipboard entries, paste as plain
// text, and the spell checker's suggestions over a misspelt word.
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/WebBrowser.h"

#include <QApplication>
#include <QClipboard>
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
    // Right-clicks the middle of the first occurrence of AText and returns the menu that opens.
    QMenu *MenuOver(const QString &AText)
    {
        const QVariantList Point = Evaluate(Browser(), QStringLiteral(
            "(function(t){const w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);let n;"
            "while((n=w.nextNode())){const i=n.data.indexOf(t);if(i>=0){const r=document.createRange();"
            "r.setStart(n,i);r.setEnd(n,i+t.length);const b=r.getBoundingClientRect();"
            "return [b.left+b.width/2,b.top+b.height/2];}}return [];})('%1')").arg(AText)).toList();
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

private slots:
    void initTestCase() { CaptureErrors(); }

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
};

QTEST_MAIN(TestContextMenu)
#include "tst_contextmenu.moc"

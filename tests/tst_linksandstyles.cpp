// Paragraph styles, links and the format at the caret: real input against the real engine, the
// exact command through the recording fake.
#include "FakeEngine.h"
#include "ModalAnswer.h"
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/EngineErrors.h"
#include "engine/LinkDialog.h"
#include "htmledit/HtmlEdit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace TestSupport;

Q_DECLARE_METATYPE(TBlockFormat)

class TLinksAndStylesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> FWindow;
    TZoHTMLEditor *FEditor = nullptr;
    THtmlEdit *FHtmlEdit = nullptr;
    TWebBrowser *FRowBrowser = nullptr; // the browser a row names; none: the editor control's

    TWebBrowser *Browser() const { return FRowBrowser ? FRowBrowser : FEditor->HTMLEditor(); }
    // A row's editor: "zo" (the editor control) or "htmledit".
    void UseEditor(const QString &AName) { FRowBrowser = AName == QLatin1String("htmledit") ? FHtmlEdit : nullptr; }
    static void AddEditorRows()
    {
        QTest::addColumn<QString>("editor");
        QTest::addRow("zo") << "zo";
        QTest::addRow("htmledit") << "htmledit";
    }
    void Undo() { Supports<IHTMLDocument2>(Browser()->Document())->execCommand(QStringLiteral("Undo"), false, QVariant()); }
    void Load(const QByteArray &ABody, int AThreshold = -1) { LoadDesignDocument(Browser(), ABody, AThreshold); }
    QString Body() const { return BodyHTML(Browser()); }
    // Sends a key to the page as the user types it.
    void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        QWidget *Target = FocusForTyping(Browser());
        QVERIFY(Target);
        QTest::keyClick(Target, AKey, AModifiers);
    }

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<TCaretFormat>();
        CaptureErrors();
        FEditor = OpenEditorWindow(FWindow);
        QVERIFY(FEditor);
        FHtmlEdit = new THtmlEdit(FWindow.get());
        FWindow->layout()->addWidget(FHtmlEdit);
        QVERIFY(WaitForDocument(FHtmlEdit));
    }
    void init() { FRowBrowser = nullptr; }

    // ---- paragraph styles ----

    void blockFormat_data()
    {
        QTest::addColumn<TBlockFormat>("format");
        QTest::addColumn<QString>("tag");
        QTest::addRow("paragraph") << TBlockFormat::Paragraph << "p";
        for (int Level = 1; Level <= 6; ++Level)
            QTest::addRow("heading %d", Level) << TBlockFormat(int(TBlockFormat::Heading1) + Level - 1)
                                               << QStringLiteral("h%1").arg(Level);
        QTest::addRow("preformatted") << TBlockFormat::Preformatted << "pre";
        QTest::addRow("quotation") << TBlockFormat::Quotation << "blockquote";
        QTest::addRow("address") << TBlockFormat::Address << "address";
    }
    // At a caret the engine styles the paragraph; the style is read back at once, and once more
    // from the report after a key moves the caret away and back.
    void blockFormat()
    {
        QFETCH(TBlockFormat, format);
        QFETCH(QString, tag);
        Load("<div>alpha</div><p>beta</p>");
        QVERIFY(PlaceCaretAfter(Browser(), "alp"));
        FEditor->SetBlockFormat(format);
        QVERIFY2(Body().startsWith(QStringLiteral("<%1>").arg(tag)) || Body().contains(QStringLiteral("<%1>alpha").arg(tag)),
                 qPrintable(Body()));
        QTRY_COMPARE(FEditor->BlockFormat(), format);
        Key(Qt::Key_Down);
        QTRY_COMPARE(FEditor->BlockFormat(), TBlockFormat::Paragraph);
        Key(Qt::Key_Up);
        QTRY_COMPARE(FEditor->BlockFormat(), format);
        FEditor->Undo();
        QCOMPARE(Body(), QStringLiteral("<div>alpha</div><p>beta</p>"));
    }
    // A large selection takes the agent's own pass: every paragraph, a run in the body and one
    // in a list item, as one undo step.
    void blockFormatOwnPass_data() { AddEditorRows(); }
    void blockFormatOwnPass()
    {
        QFETCH(QString, editor);
        UseEditor(editor);
        const QByteArray Source = "<p>one</p>loose <b>run</b><br><ul><li>item</li></ul><h3 class=\"k\">three</h3>";
        Load(Source, 0);
        QVERIFY(SelectBetween(Browser(), "*", ""));
        const QString Before = Body();
        Browser()->SetBlockFormat(TBlockFormat::Heading2);
        QCOMPARE(Body(), QStringLiteral("<h2>one</h2><h2>loose <b>run</b></h2><ul><li><h2>item</h2></li></ul>"
                                        "<h2 class=\"k\">three</h2>"));
        Undo();
        QCOMPARE(Body(), Before);
    }

    // The exact command the style runs.
    void blockFormatCommand()
    {
        TFakeEngine::Install();
        {
            TZoHTMLEditor Editor;
            TFakeEngine *Engine = TFakeEngine::Last();
            Engine->ClearCalls();
            Editor.SetBlockFormat(TBlockFormat::Heading3);
            QVERIFY2(Engine->CallLines().contains(QStringLiteral("IHTMLDocument2.execCommand(\"FormatBlock\", false, \"<h3>\")")),
                     qPrintable(Engine->CallLines().join(QLatin1Char('\n'))));
        }
        TWebBrowser::SetEngineFactory(nullptr);
    }

    // ---- the format at the caret ----

    // Keys move the caret from text of one look into another; the signal tells each change.
    void caretFormatFollowsKeys()
    {
        Load("<h2><font face=\"Courier New\" size=\"5\" color=\"#ff0000\">red</font></h2>"
             "<p><span style=\"background-color: rgb(255, 255, 0)\">yellow</span></p>");
        QVERIFY(PlaceCaretAfter(Browser(), "re"));
        QTRY_COMPARE(FEditor->CaretFormat().FontName, QStringLiteral("Courier New"));
        QSignalSpy Changes(FEditor, &TZoHTMLEditor::caretFormatChanged);
        // A report may still tell the old place first: the newest one counts.
        const auto Newest = [&Changes] { return Changes.isEmpty() ? TCaretFormat() : Changes.last().first().value<TCaretFormat>(); };
        Key(Qt::Key_Down);
        QTRY_COMPARE(Newest().BlockFormat, TBlockFormat::Paragraph);
        const TCaretFormat Below = Changes.last().first().value<TCaretFormat>();
        QCOMPARE(Below.BlockFormat, TBlockFormat::Paragraph);
        QCOMPARE(Below.BackgroundColor, QColor(255, 255, 0));
        Changes.clear();
        Key(Qt::Key_Up);
        QTRY_COMPARE(Newest().BlockFormat, TBlockFormat::Heading2);
        const TCaretFormat Above = Changes.last().first().value<TCaretFormat>();
        QCOMPARE(Above.FontName, QStringLiteral("Courier New"));
        QCOMPARE(Above.FontSize, 5);
        QCOMPARE(Above.ForegroundColor, QColor(255, 0, 0));
        QCOMPARE(Above.BlockFormat, TBlockFormat::Heading2);
        QVERIFY(!Above.BackgroundColor.isValid());
    }

    // ---- links ----

    void setAndReadLink_data() { AddEditorRows(); }
    void setAndReadLink()
    {
        QFETCH(QString, editor);
        UseEditor(editor);
        Load("<p>go <b>there</b> now</p>");
        QVERIFY(SelectText(Browser(), "there"));
        Browser()->SetLink({QStringLiteral("https://example.org/"), QString(), QStringLiteral("Example"), true});
        // The engine's link goes inside the bold; the formatting stays.
        QCOMPARE(Body(), QStringLiteral("<p>go <b><a href=\"https://example.org/\" title=\"Example\" target=\"_blank\" "
                                        "rel=\"noopener noreferrer\">there</a></b> now</p>"));
        QVERIFY(PlaceCaretAfter(Browser(), "th"));
        TLinkProperties Link;
        QVERIFY(Browser()->LinkAtSelection(Link));
        QCOMPARE(Link.Address, QStringLiteral("https://example.org/"));
        QCOMPARE(Link.Text, QStringLiteral("there"));
        QCOMPARE(Link.Title, QStringLiteral("Example"));
        QVERIFY(Link.NewWindow);
        // At a caret outside a link, a new link with its text.
        QVERIFY(PlaceCaretAfter(Browser(), "now"));
        QVERIFY(!Browser()->LinkAtSelection(Link));
        Browser()->SetLink({QStringLiteral("mailto:a@b.c"), QStringLiteral(" mail"), QString(), false});
        QVERIFY2(Body().endsWith(QStringLiteral("now<a href=\"mailto:a@b.c\"> mail</a></p>")), qPrintable(Body()));
        QVERIFY(Browser()->RemoveLink());
        Undo();
        Undo();
        Undo();
        QCOMPARE(Body(), QStringLiteral("<p>go <b>there</b> now</p>"));
    }

    // A caret inside an empty link: the link goes, and typing goes on where it was.
    void removeEmptyLink()
    {
        Load("<p>ab<a href=\"https://a.example/\"></a>cd</p>");
        QVERIFY(Evaluate(Browser(), QStringLiteral(
            "(() => { const r = document.createRange(); r.setStart(document.querySelector('a'), 0);"
            " getSelection().removeAllRanges(); getSelection().addRange(r); return true; })()")).toBool());
        QVERIFY(FEditor->RemoveLink());
        QCOMPARE(Body(), QStringLiteral("<p>abcd</p>"));
        Key(Qt::Key_X);
        QTRY_COMPARE(Body(), QStringLiteral("<p>abxcd</p>"));
    }

    void schemes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("safe");
        QTest::addRow("http") << "http://example.org/" << true;
        QTest::addRow("https") << "HTTPS://example.org/" << true;
        QTest::addRow("mailto") << "mailto:someone@example.org" << true;
        QTest::addRow("file") << "file:///tmp/a.html" << true;
        QTest::addRow("relative") << "../chapter 2.html#top" << true;
        QTest::addRow("fragment") << "#top" << true;
        QTest::addRow("javascript") << "javascript:alert(1)" << false;
        QTest::addRow("mixed case") << "JaVaScRiPt:alert(1)" << false;
        QTest::addRow("hidden by a tab") << " java\tscript:alert(1)" << false;
        QTest::addRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::addRow("vbscript") << "vbscript:x" << false;
    }
    // Through the API: an unsafe address raises EUnsafeLink and changes nothing. In pasted markup
    // it is taken out, its text kept; a data: picture stays.
    void schemes()
    {
        QFETCH(QString, address);
        QFETCH(bool, safe);
        Load("<p>word</p>");
        QVERIFY(SelectText(Browser(), "word"));
        bool Refused = false;
        try {
            FEditor->SetLink({address, QString(), QString(), false});
        } catch (const EUnsafeLink &Error) {
            Refused = true;
            QVERIFY(Error.Message().contains(QStringLiteral("not allowed")));
        }
        QCOMPARE(Refused, !safe);
        QCOMPARE(Body().contains(QStringLiteral("<a ")), safe);

        Load("<p>x</p>");
        QVERIFY(PlaceCaretAfter(Browser(), "x"));
        auto *Data = new QMimeData;
        const QString Link = QStringLiteral("<a href=\"%1\">pasted</a>").arg(address.toHtmlEscaped());
        Data->setHtml(Link + QStringLiteral("<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\">"));
        Data->setText(QStringLiteral("pasted"));
        QGuiApplication::clipboard()->setMimeData(Data);
        Key(Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY2(Body().contains(QStringLiteral("pasted")), qPrintable(Body()));
        QCOMPARE(Body().contains(QStringLiteral("href")), safe);
        QVERIFY2(Body().contains(QStringLiteral("src=\"data:image/gif")), qPrintable(Body()));
    }

    // Ctrl+K shows the dialog prefilled from the link at the caret; an unsafe address is refused
    // in the dialog, a safe one applied, and "Remove link" takes the link out.
    void linkDialogByKeys()
    {
        Load("<p>see <a href=\"https://a.example/\" title=\"A\">site</a> here</p>");
        QVERIFY(PlaceCaretAfter(Browser(), "si"));
        QString Refusal;
        AnswerModal<TLinkDialog>([&Refusal](TLinkDialog *Dialog) {
            auto *Address = Dialog->findChild<QLineEdit *>(QStringLiteral("address"));
            QCOMPARE(Address->text(), QStringLiteral("https://a.example/"));
            QCOMPARE(Dialog->findChild<QLineEdit *>(QStringLiteral("text"))->text(), QStringLiteral("site"));
            QCOMPARE(Dialog->findChild<QLineEdit *>(QStringLiteral("title"))->text(), QStringLiteral("A"));
            Address->setText(QStringLiteral("javascript:void(0)"));
            QTest::keyClick(Address, Qt::Key_Return);
            auto *Error = Dialog->findChild<QLabel *>(QStringLiteral("error"));
            QVERIFY(Dialog->isVisible() && Error->isVisible());
            Refusal = Error->text();
            Address->setText(QStringLiteral("https://b.example/"));
            Dialog->findChild<QCheckBox *>(QStringLiteral("newWindow"))->setChecked(true);
            QTest::keyClick(Address, Qt::Key_Return);
        });
        Key(Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY2(Body().contains(QStringLiteral("href=\"https://b.example/\"")), qPrintable(Body()));
        QVERIFY(Refusal.contains(QStringLiteral("javascript:void(0)")));
        QVERIFY(Body().contains(QStringLiteral("target=\"_blank\"")));

        AnswerModal<TLinkDialog>([](TLinkDialog *Dialog) {
            QTest::mouseClick(Dialog->findChild<QPushButton *>(QStringLiteral("removeLink")), Qt::LeftButton);
        });
        Key(Qt::Key_K, Qt::ControlModifier);
        QTRY_COMPARE(Body(), QStringLiteral("<p>see site here</p>"));
    }
};

QTEST_MAIN(TLinksAndStylesTest)
#include "tst_linksandstyles.moc"

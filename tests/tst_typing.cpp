// Typing into both editors as a user types, real key events through the view's input widget:
// each character goes in after the one before it at the caret, on documents of any size (after
// Ctrl+End, after a select-all format), and the formatting keys the engine binds (Ctrl+B, Ctrl+I,
// Ctrl+U) do what the formatting calls do: the same result, one undo step, the states and the
// modified flag following; in browse mode they change nothing.
#include "TestSupport.h"

#include "bench/DocumentGenerator.h"
#include "editor/ZoHTMLEditor.h"
#include "engine/WebBrowser.h"
#include "htmledit/EditCommander.h"
#include "htmledit/HtmlEdit.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace TestSupport;

namespace {

// A load, a select-all format or a key on ten megabytes takes the engine seconds, more on a busy
// machine.
constexpr int LargeWait = 120000;
// A caret move or a key that has come to the page shows within this.
constexpr int KeyWait = 30000;

// Paragraphs of plain text only, "Paragraph N: lorem ipsum ..." of about 400 characters each;
// 25,845 of them make ten megabytes.
QByteArray PlainParagraphs(int ACount)
{
    static const QByteArray Words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                       "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore"};
    QByteArray Html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>paragraphs</title></head><body>\n";
    for (int Index = 1; Index <= ACount; ++Index) {
        QByteArray Text = "Paragraph " + QByteArray::number(Index) + ':';
        for (int Word = Index; Text.size() < 400; ++Word)
            Text += ' ' + Words[Word % std::size(Words)];
        Html += "<p>" + Text + "</p>\n";
    }
    return Html + "</body></html>\n";
}

enum class TShape { Plain, Generated };

// The document of AShape and about ASize bytes, written once per shape and size for both editors:
// UTF-8 for TZoHTMLEditor, UTF-16LE (the bytes THtmlEdit reads) for THtmlEdit.
QString DocumentFile(TShape AShape, qint64 ASize, bool AUtf16)
{
    const QString Path = QStringLiteral("%1/%2-%3%4.html").arg(TempDir(), AShape == TShape::Plain ? "plain" : "generated")
                             .arg(ASize).arg(AUtf16 ? "-utf16" : "");
    if (QFile::exists(Path))
        return Path;
    const QByteArray Html = AShape == TShape::Plain ? PlainParagraphs(int(ASize / 411))
                                                    : TDocumentGenerator().Generate(ASize);
    QFile File(Path);
    const QByteArray Bytes = AUtf16 ? Utf16LE(QString::fromUtf8(Html)) : Html;
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        qFatal("Cannot write %s", qPrintable(Path));
    return Path;
}

// Script: where the caret stands: the text before and after it in its text node, and whether it
// is in the body's last text that shows (with only white space after it).
const char CaretScript[] = R"JS((function () {
  const s = getSelection();
  const node = s.focusNode;
  if (!s.isCollapsed || !node || node.nodeType !== 3) return { text: false };
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT,
    { acceptNode: (n) => (n.data.trim() ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP) });
  walker.currentNode = node;
  // Typed spaces may stand as non-breaking ones until the next character comes.
  const data = node.data.replace(/\u00a0/g, ' ');
  const rest = data.slice(s.focusOffset);
  return { text: true, before: data.slice(Math.max(0, s.focusOffset - 40), s.focusOffset),
           after: rest.slice(0, 40), last: !walker.nextNode() && !rest.trim() };
})())JS";

// Script: the end of the body's last text that shows, where Ctrl+End puts the caret, as CaretScript
// tells a caret there.
const char EndScript[] = R"JS((function () {
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT,
    { acceptNode: (n) => (n.data.trim() ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP) });
  let last = null;
  for (let n = walker.nextNode(); n; n = walker.nextNode()) last = n;
  return last ? { text: true, before: last.data.replace(/\u00a0/g, ' ').slice(-40), after: '', last: true }
              : { text: false };
})())JS";

// One of the two editors, shown in a window with its document's keys going to the view's input
// widget.
class TTypedEditor
{
public:
    explicit TTypedEditor(bool AHtmlEdit)
    {
        if (AHtmlEdit) {
            FHtmlEdit = NewWindowWith<THtmlEdit>(FWindow, {640, 480});
            if (!ShowWindow(FWindow.get()))
                FWindow.reset();
        } else {
            FEditor = OpenEditorWindow(FWindow);
            if (FEditor)
                FEditor->Edit();
        }
    }
    bool IsHtmlEdit() const { return FHtmlEdit != nullptr; }
    bool Ready() const { return FWindow != nullptr; }
    TWebBrowser *Browser() const { return FHtmlEdit ? static_cast<TWebBrowser *>(FHtmlEdit) : FEditor->HTMLEditor(); }

    void Load(TShape AShape, qint64 ASize)
    {
        const QString Path = DocumentFile(AShape, ASize, IsHtmlEdit());
        if (FHtmlEdit) {
            FHtmlEdit->LoadFromFile(Path);
        } else {
            FEditor->LoadFromFile(Path);
            FEditor->Edit();
        }
    }
    void LoadBody(const QByteArray &ABody)
    {
        const QString Html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>%1</body></html>")
                                 .arg(QString::fromUtf8(ABody));
        if (FHtmlEdit) {
            FHtmlEdit->SetHTML(Html);
        } else {
            FEditor->SetHTML(Html);
            FEditor->Edit();
        }
    }
    void SetBrowsing(bool ABrowsing)
    {
        if (FHtmlEdit)
            FHtmlEdit->SetReadOnly(ABrowsing);
        else if (ABrowsing)
            FEditor->Save();
        else
            FEditor->Edit();
    }
    void SelectAll() { FHtmlEdit ? FHtmlEdit->SelectAll() : FEditor->SelectAll(); }
    // The formatting call of ACommand ("Bold", "Italic", "Underline").
    void Format(const QString &ACommand)
    {
        if (ACommand == QLatin1String("Bold"))
            FHtmlEdit ? FHtmlEdit->Edit()->Bold() : FEditor->Bold();
        else if (ACommand == QLatin1String("Italic"))
            FHtmlEdit ? FHtmlEdit->Edit()->Italic() : FEditor->Italic();
        else
            FHtmlEdit ? FHtmlEdit->Edit()->UnderLine() : FEditor->UnderLine();
    }
    // The state of ACommand as the editor tells it: TZoHTMLEditor's flags, refreshed from the
    // page's reports, or the document's answer for THtmlEdit.
    bool State(const QString &ACommand) const
    {
        if (FHtmlEdit)
            return Supports<IHTMLDocument2>(FHtmlEdit->Document())->queryCommandState(ACommand);
        if (ACommand == QLatin1String("Bold"))
            return FEditor->IsBold();
        return ACommand == QLatin1String("Italic") ? FEditor->IsItalic() : FEditor->IsUnderLine();
    }
    void Undo() { FHtmlEdit ? FHtmlEdit->Undo() : FEditor->Undo(); }
    bool IsModified() const { return Browser()->IsModified(); }
    void SetModified(bool AModified) { Browser()->SetModified(AModified); }

private:
    std::unique_ptr<QWidget> FWindow;
    TZoHTMLEditor *FEditor = nullptr;
    THtmlEdit *FHtmlEdit = nullptr;
};

QJsonObject Run(TWebBrowser *ABrowser, const char *AScript)
{
    return QJsonDocument::fromVariant(Evaluate(ABrowser, QString::fromLatin1(AScript))).object();
}
QJsonObject Caret(TWebBrowser *ABrowser) { return Run(ABrowser, CaretScript); }

// Clicks into the first lines of the document, as a user does before typing; false when the
// click leaves no caret in text.
bool ClickIntoText(QWidget *AKeys, TWebBrowser *ABrowser)
{
    QTest::mouseClick(AKeys, Qt::LeftButton, {}, QPoint(200, 30));
    return WaitUntil([&] { return Caret(ABrowser).value(QLatin1String("text")).toBool(); }, LargeWait);
}

// Waits until ATyped stands right before the caret, then checks that the text before it is what
// stood before the caret when typing began (ABefore) and the text after it what stood after.
void VerifyTypedAtCaret(TWebBrowser *ABrowser, const QString &ATyped, const QJsonObject &ABefore)
{
    const auto Typed = [&] { return Caret(ABrowser).value(QLatin1String("before")).toString().endsWith(ATyped); };
    QVERIFY2(WaitUntil(Typed, KeyWait), qPrintable(QJsonDocument(Caret(ABrowser)).toJson()));
    const QJsonObject After = Caret(ABrowser);
    const QString Before = After.value(QLatin1String("before")).toString().chopped(ATyped.size());
    QVERIFY2(ABefore.value(QLatin1String("before")).toString().endsWith(Before),
             qPrintable(QJsonDocument(After).toJson()));
    QCOMPARE(After.value(QLatin1String("after")).toString(), ABefore.value(QLatin1String("after")).toString());
}

void Press(QWidget *AKeys, Qt::Key AKey) { QTest::keyClick(AKeys, AKey, Qt::ControlModifier); }

// A test's rows: one for each editor.
void BothEditors()
{
    QTest::addColumn<bool>("htmlEdit");
    QTest::addRow("TZoHTMLEditor") << false;
    QTest::addRow("THtmlEdit") << true;
}

} // namespace

class TestTyping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CaptureErrors(); }
    void init() { CapturedErrors().clear(); }
    void cleanup() { QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join(QLatin1Char('\n')))); }

    void typedTextGoesInAtTheCaretInOrder_data()
    {
        QTest::addColumn<bool>("htmlEdit");
        QTest::addColumn<bool>("generated"); // the benchmark's documents, or plain paragraphs
        QTest::addColumn<qint64>("size");
        // Each editor meets each ten-megabyte shape in the full set; the default run gives each
        // editor one of them (the two editors load by different paths, the agent is the same).
        for (bool HtmlEdit : {false, true}) {
            const char *Name = HtmlEdit ? "THtmlEdit" : "TZoHTMLEditor";
            if (!HtmlEdit || FullChecks())
                QTest::addRow("%s, 25845 plain paragraphs", Name) << HtmlEdit << false << qint64(25845 * 411);
            if (HtmlEdit || FullChecks())
                QTest::addRow("%s, 10 MB generated", Name) << HtmlEdit << true << qint64(10 * 1024 * 1024);
            QTest::addRow("%s, 100 KB generated", Name) << HtmlEdit << true << qint64(100 * 1024);
        }
    }
    void typedTextGoesInAtTheCaretInOrder()
    {
        QFETCH(bool, htmlEdit);
        QFETCH(bool, generated);
        QFETCH(qint64, size);
        TTypedEditor Editor(htmlEdit);
        QVERIFY(Editor.Ready());
        Editor.Load(generated ? TShape::Generated : TShape::Plain, size);
        QWidget *Keys = FocusForTyping(Editor.Browser());
        QVERIFY(Keys);

        // Where the click put the caret.
        QVERIFY(ClickIntoText(Keys, Editor.Browser()));
        const QJsonObject Clicked = Caret(Editor.Browser());
        QTest::keyClicks(Keys, QStringLiteral("typed here"));
        VerifyTypedAtCaret(Editor.Browser(), QStringLiteral("typed here"), Clicked);
        if (QTest::currentTestFailed())
            return;

        // At the document's end, typed at once as a user types.
        const QJsonObject End = Run(Editor.Browser(), EndScript);
        QVERIFY(End.value(QLatin1String("text")).toBool());
        Press(Keys, Qt::Key_End);
        QTest::keyClicks(Keys, QStringLiteral("END TEXT"));
        VerifyTypedAtCaret(Editor.Browser(), QStringLiteral("END TEXT"), End);
        QVERIFY(Caret(Editor.Browser()).value(QLatin1String("last")).toBool());
    }

    void typingAfterASelectAllFormatGoesInWhereTheClickPutTheCaret_data()
    {
        QTest::addColumn<bool>("htmlEdit");
        QTest::addColumn<bool>("byKeys"); // Ctrl+A, Ctrl+B, or the calls
        // The keys were the path at fault; the calls' rows run in the full set.
        for (bool HtmlEdit : {false, true}) {
            const char *Name = HtmlEdit ? "THtmlEdit" : "TZoHTMLEditor";
            QTest::addRow("%s, Ctrl+A and Ctrl+B", Name) << HtmlEdit << true;
            if (FullChecks())
                QTest::addRow("%s, SelectAll and Bold", Name) << HtmlEdit << false;
        }
    }
    void typingAfterASelectAllFormatGoesInWhereTheClickPutTheCaret()
    {
        QFETCH(bool, htmlEdit);
        QFETCH(bool, byKeys);
        TTypedEditor Editor(htmlEdit);
        QVERIFY(Editor.Ready());
        Editor.Load(TShape::Plain, 25845 * 411);
        QWidget *Keys = FocusForTyping(Editor.Browser());
        QVERIFY(Keys);
        if (byKeys) {
            // Clicked and typed at once, as a user does: the page takes the keys in order.
            Press(Keys, Qt::Key_A);
            Press(Keys, Qt::Key_B);
        } else {
            Editor.SelectAll();
            Editor.Format(QStringLiteral("Bold"));
        }
        QVERIFY(ClickIntoText(Keys, Editor.Browser()));
        const QJsonObject Clicked = Caret(Editor.Browser());
        QTest::keyClicks(Keys, QStringLiteral("word"));
        VerifyTypedAtCaret(Editor.Browser(), QStringLiteral("word"), Clicked);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Evaluate(Editor.Browser(), QStringLiteral("getComputedStyle(getSelection().focusNode.parentElement).fontWeight")).toInt() >= 600);
    }

    void formatKeysDoWhatTheFormattingCallsDo_data()
    {
        QTest::addColumn<bool>("htmlEdit");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("body"); // empty: the generated document of 100 KB
        QTest::addColumn<QString>("from");     // the selection, as SelectBetween takes it
        QTest::addColumn<QString>("to");
        // Bold over a paragraph and a table: the engine's own command takes the weight off, the
        // agent's pass bolds all.
        const QByteArray Table = "<p><b>bold</b></p><table border=\"1\"><tr><td>plain</td></tr></table>";
        const QByteArray Words = "<p>one <i>two</i> three</p><p>four <u>five</u></p>";
        for (bool HtmlEdit : {false, true}) {
            const char *Name = HtmlEdit ? "THtmlEdit" : "TZoHTMLEditor";
            QTest::addRow("%s, Ctrl+B, select all", Name) << HtmlEdit << int(Qt::Key_B) << "Bold" << QByteArray() << "*" << "";
            QTest::addRow("%s, Ctrl+I, select all", Name) << HtmlEdit << int(Qt::Key_I) << "Italic" << QByteArray() << "*" << "";
            QTest::addRow("%s, Ctrl+U, select all", Name) << HtmlEdit << int(Qt::Key_U) << "Underline" << QByteArray() << "*" << "";
            QTest::addRow("%s, Ctrl+B, paragraph and table", Name) << HtmlEdit << int(Qt::Key_B) << "Bold" << Table << "*" << "";
            QTest::addRow("%s, Ctrl+I, a few words", Name) << HtmlEdit << int(Qt::Key_I) << "Italic" << Words << "two" << "four";
            QTest::addRow("%s, Ctrl+U, off again", Name) << HtmlEdit << int(Qt::Key_U) << "Underline" << Words << "five" << "five";
        }
    }
    void formatKeysDoWhatTheFormattingCallsDo()
    {
        QFETCH(bool, htmlEdit);
        QFETCH(int, key);
        QFETCH(QString, command);
        QFETCH(QByteArray, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        TTypedEditor Editor(htmlEdit);
        QVERIFY(Editor.Ready());
        TWebBrowser *Browser = Editor.Browser();
        if (body.isEmpty())
            Editor.Load(TShape::Generated, 100 * 1024);
        else
            Editor.LoadBody(body);
        // The small fixtures go through the agent's own pass as large selections do.
        if (!body.isEmpty())
            SetFormatThreshold(Browser, 0);
        const QString Loaded = BodyHTML(Browser);
        QWidget *Keys = FocusForTyping(Browser);
        QVERIFY(Keys);

        // The formatting call's result on the selection.
        QVERIFY(SelectBetween(Browser, from, to));
        Editor.Format(command);
        const QString ByCall = BodyHTML(Browser);
        QVERIFY(ByCall != Loaded);
        const bool StateByCall = Editor.State(command);
        Editor.Undo();
        QCOMPARE(BodyHTML(Browser), Loaded);
        Editor.SetModified(false);

        // The key's, on the same selection.
        QVERIFY(SelectBetween(Browser, from, to));
        QTRY_COMPARE(Editor.State(command), !StateByCall);
        QSignalSpy States(Browser, &TWebBrowser::commandStateChanged);
        QSignalSpy Changes(Browser, &TWebBrowser::contentsChanged);
        Press(Keys, Qt::Key(key));
        QVERIFY(WaitUntil([&] { return BodyHTML(Browser) != Loaded; }, LargeWait));
        QCOMPARE(BodyHTML(Browser), ByCall);
        QTRY_COMPARE(Editor.State(command), StateByCall);
        QTRY_VERIFY(States.count() > 0);
        QTRY_VERIFY(Changes.count() > 0);
        QVERIFY(Editor.IsModified());

        // One undo step, and the document as it was loaded.
        Editor.Undo();
        QCOMPARE(BodyHTML(Browser), Loaded);
        QVERIFY(!Editor.IsModified());
    }

    // At a caret the key sets the style of what is typed next, as the engine's command does.
    void boldKeyAtTheCaretBoldsWhatIsTypedNext_data() { BothEditors(); }
    void boldKeyAtTheCaretBoldsWhatIsTypedNext()
    {
        QFETCH(bool, htmlEdit);
        TTypedEditor Editor(htmlEdit);
        QVERIFY(Editor.Ready());
        TWebBrowser *Browser = Editor.Browser();
        Editor.LoadBody("<p>one two</p>");
        QWidget *Keys = FocusForTyping(Browser);
        QVERIFY(Keys);
        QVERIFY(PlaceCaretAfter(Browser, QStringLiteral("one")));
        Press(Keys, Qt::Key_B);
        QTRY_VERIFY(Editor.State(QStringLiteral("Bold")));
        QTest::keyClicks(Keys, QStringLiteral("xy"));
        QTRY_COMPARE(BodyHTML(Browser), QStringLiteral("<p>one<b>xy</b> two</p>"));
        QVERIFY(Editor.State(QStringLiteral("Bold")));
        QVERIFY(Editor.IsModified());
    }

    void formatKeysChangeNothingInBrowseMode_data() { BothEditors(); }
    void formatKeysChangeNothingInBrowseMode()
    {
        QFETCH(bool, htmlEdit);
        TTypedEditor Editor(htmlEdit);
        QVERIFY(Editor.Ready());
        TWebBrowser *Browser = Editor.Browser();
        Editor.LoadBody("<p>one two three</p>");
        Editor.SetBrowsing(true);
        const QString Loaded = BodyHTML(Browser);
        QWidget *Keys = FocusForTyping(Browser);
        QVERIFY(Keys);
        QVERIFY(SelectText(Browser, QStringLiteral("two")));
        for (Qt::Key Key : {Qt::Key_B, Qt::Key_I, Qt::Key_U})
            Press(Keys, Key);
        // The page takes keys in order: once the select-all after them has come, they have too.
        Press(Keys, Qt::Key_A);
        QTRY_VERIFY(Evaluate(Browser, QStringLiteral("getSelection().toString()")).toString().contains(QLatin1String("one two three")));
        QCOMPARE(BodyHTML(Browser), Loaded);
        QVERIFY(!Editor.IsModified());
    }
};

QTEST_MAIN(TestTyping)
#include "tst_typing.moc"

// A seeded run of mixed editing against the real engine: typing with real keys, selecting,
// formatting, tables, inserted markup, the clipboard, undo and redo, saving and loading. Every
// stretch between two saves must undo back to the markup it started from, redo to where it ended,
// and its saved file must load as the same document. ZO_SOAK_SEED picks another seed; a failure names its seed
// and step, and ZO_SOAK_TRACE prints the document after every step.
#include "EditorWindowTest.h"
#include "TestSupport.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/EngineErrors.h"
#include "engine/WebBrowser.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>

using namespace TestSupport;

namespace {

constexpr int Steps = 300;
// Fewer edits than the history keeps, so every stretch can be undone whole.
constexpr int StretchLength = 30;

const char *const Commands[] = {"Bold", "Italic", "Underline", "StrikeThrough", "JustifyCenter", "JustifyLeft",
                                "insertOrderedList", "insertUnorderedList", "Indent", "Outdent", "RemoveFormat"};
const char *const Fragments[] = {"<b>ins</b>", "<p>para</p>", "<ul><li>item</li></ul>", "<a href=\"http://x/\">lnk</a>",
                                 "<i>a</i> b", "<h2>head</h2>", "<table border=\"1\"><tr><td>c</td></tr></table>"};

} // namespace

class TestSoak : public TEditorWindowTest
{
    Q_OBJECT

private:
    QWidget *FKeys = nullptr;
    QString FWhere;

    IHTMLDocument2Ptr Doc() const { return Supports<IHTMLDocument2>(Browser()->Document()); }
    QString Body() { return BodyHTML(Browser()); }
    QString Text() { return Evaluate(Browser(), QStringLiteral("document.body.textContent")).toString(); }
    bool Undo() { return Doc()->execCommand(QStringLiteral("Undo"), false, {}); }
    bool Redo() { return Doc()->execCommand(QStringLiteral("Redo"), false, {}); }

    // Selects from one point of the body's text to another, each given as two fractions (which
    // text node, where in it); a collapsed caret when both points are the same.
    void Select(double ANode, double AOffset, double AEndNode, double AEndOffset)
    {
        Evaluate(Browser(), QStringLiteral(R"JS((function (a, b, c, d) {
  const nodes = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) if (n.data.trim()) nodes.push(n);
  const range = document.createRange();
  if (!nodes.length) { range.selectNodeContents(document.body); range.collapse(false); }
  else {
    const point = (x, y) => { const n = nodes[Math.min(nodes.length - 1, Math.floor(x * nodes.length))];
                              return [n, Math.min(n.data.length, Math.floor(y * (n.data.length + 1)))]; };
    const [sn, so] = point(a, b), [en, eo] = point(c, d);
    range.setStart(sn, so);
    range.setEnd(sn, so);
    const end = document.createRange();
    end.setStart(en, eo);
    if (range.compareBoundaryPoints(Range.START_TO_START, end) <= 0) range.setEnd(en, eo);
    else range.setStart(en, eo);
  }
  const s = getSelection(); s.removeAllRanges(); s.addRange(range);
})(%1, %2, %3, %4))JS").arg(ANode).arg(AOffset).arg(AEndNode).arg(AEndOffset));
    }

    void Type(const QString &AWord)
    {
        QTest::keyClicks(FKeys, AWord);
        QTRY_VERIFY2(Text().contains(AWord), qPrintable(FWhere + Body()));
    }

    // Saves the stretch to a file and loads it again: the same markup comes back, with an empty
    // history and the keys back on the page.
    void SaveAndLoad()
    {
        const QString Path = TempDir() + QStringLiteral("/soak.html");
        const QString Before = Body();
        FEditor->SaveToFile(Path);
        FEditor->LoadFromFile(Path);
        FEditor->Edit();
        QVERIFY2(Body() == Before, qPrintable(FWhere + QStringLiteral("\nsaved:  ") + Before + QStringLiteral("\nloaded: ") + Body()));
        FKeys = FocusForTyping(Browser());
        QVERIFY2(FKeys, qPrintable(FWhere));
    }

    // Undoes the whole stretch, checks it is back at AStart, redoes all of it and checks it is
    // back at its end.
    void UndoAndRedoAll(const QString &AStart)
    {
        const QString End = Body();
        int Undone = 0;
        while (Undo())
            ++Undone;
        QVERIFY2(Body() == AStart, qPrintable(FWhere + QStringLiteral("\nstart: ") + AStart + QStringLiteral("\nundone: ") + Body()));
        for (int Index = 0; Index < Undone; ++Index)
            QVERIFY2(Redo(), qPrintable(FWhere));
        QVERIFY2(Body() == End, qPrintable(FWhere + QStringLiteral("\nend: ") + End + QStringLiteral("\nredone: ") + Body()));
    }

private slots:
    void mixedEditingStaysExact()
    {
        const quint32 Seed = qEnvironmentVariableIsSet("ZO_SOAK_SEED") ? qEnvironmentVariableIntValue("ZO_SOAK_SEED") : 20261215;
        QRandomGenerator Random(Seed);
        FEditor->Edit(QStringLiteral("<p>alpha beta gamma</p><p>delta <b>epsilon</b> zeta</p>"
                                     "<ul><li>one</li><li>two</li></ul><p>eta theta</p>"), true);
        FKeys = FocusForTyping(Browser());
        QVERIFY(FKeys);

        QString StretchStart = Body();
        int InStretch = 0;
        for (int Step = 0; Step < Steps; ++Step) {
            const int Action = Random.bounded(10);
            FWhere = QStringLiteral("seed %1, step %2, action %3: ").arg(Seed).arg(Step).arg(Action);
            const double A = Random.generateDouble(), B = Random.generateDouble();
            try {
                switch (Action) {
                case 0: case 1: { // typing at a caret, sometimes a new paragraph after it
                    Select(A, B, A, B);
                    const QString Word = QStringLiteral("k%1q").arg(Step);
                    Type(Word);
                    if (Random.bounded(3) == 0) {
                        const QString Before = Body();
                        QTest::keyClick(FKeys, Qt::Key_Return);
                        QTRY_VERIFY2(Body() != Before, qPrintable(FWhere));
                        Type(QStringLiteral("n%1q").arg(Step));
                    }
                    break;
                }
                case 2: // a selection typed over
                    Select(A, B, Random.generateDouble(), Random.generateDouble());
                    Type(QStringLiteral("r%1q").arg(Step));
                    break;
                case 3: case 4: // a command over a selection
                    Select(A, B, Random.generateDouble(), Random.generateDouble());
                    Doc()->execCommand(QLatin1String(Commands[Random.bounded(int(std::size(Commands)))]), false, {});
                    break;
                case 5: // markup or a table at a caret or over a selection
                    Select(A, B, Random.bounded(2) ? A : Random.generateDouble(), Random.generateDouble());
                    if (Random.bounded(4) == 0)
                        FEditor->InsertTable(2, 2);
                    else
                        FEditor->InsertHTML(QLatin1String(Fragments[Random.bounded(int(std::size(Fragments)))]));
                    break;
                case 6: // undo, sometimes redone
                    Undo();
                    if (Random.bounded(2))
                        Redo();
                    break;
                case 7: // the text colour and size
                    Select(A, B, Random.generateDouble(), Random.generateDouble());
                    Doc()->execCommand(QStringLiteral("ForeColor"), false, int(Random.bounded(0x1000000)));
                    FEditor->FontSize(1 + Random.bounded(7));
                    break;
                case 9: // a selection copied or cut, and pasted elsewhere
                    Select(A, B, Random.generateDouble(), Random.generateDouble());
                    Random.bounded(2) ? FEditor->Copy() : FEditor->Cut();
                    Select(Random.generateDouble(), Random.generateDouble(), Random.generateDouble(), Random.generateDouble());
                    FEditor->Paste();
                    break;
                default: { // keys that delete (a j comes only from here)
                    Select(A, B, A, B);
                    const qsizetype Js = Text().count(QLatin1Char('j'));
                    Type(QStringLiteral("d%1j").arg(Step));
                    QTest::keyClick(FKeys, Qt::Key_Backspace);
                    QTRY_VERIFY2(Text().contains(QStringLiteral("d%1").arg(Step)) && Text().count(QLatin1Char('j')) == Js,
                                 qPrintable(FWhere + Body()));
                    break;
                }
                }
            } catch (const Exception &Error) {
                QFAIL(qPrintable(FWhere + Error.Message()));
            }
            if (QTest::currentTestFailed())
                return;
            // The document after every step, to find the step that a stretch cannot undo.
            if (qEnvironmentVariableIsSet("ZO_SOAK_TRACE"))
                qDebug().noquote() << "step" << Step << "action" << Action << Body();
            if (++InStretch == StretchLength || Step == Steps - 1) {
                UndoAndRedoAll(StretchStart);
                if (QTest::currentTestFailed())
                    return;
                SaveAndLoad();
                if (QTest::currentTestFailed())
                    return;
                StretchStart = Body();
                InStretch = 0;
            }
        }
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"

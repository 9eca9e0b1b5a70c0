// The document's undo history against the real engine: typing, the engine's commands and the
// formatting the engine layer does itself revert and replay in order, from the keyboard too.
#include "TestSupport.h"

#include "engine/WebBrowser.h"

#include <QTest>

#include <functional>

using namespace TestSupport;

using TChange = std::function<void(const IHTMLDocument2Ptr &)>;
// Lets a function travel inside a QVariant, which addColumn<TChange> and QFETCH need in
// interfaceChangesAreUndoSteps.
Q_DECLARE_METATYPE(TChange)

class TestUndoJournal : public QObject
{
    Q_OBJECT

private:
    // Each test has its own browser: init opens it and cleanup destroys it, so no edit from one
    // test can turn up in the history another test counts.
    std::unique_ptr<TWebBrowser> FBrowser;

    // Asks the browser for its document at each call, so no test holds on to an interface obtained
    // before a later Load.
    IHTMLDocument2Ptr Doc() { return Supports<IHTMLDocument2>(FBrowser->Document()); }
    QString Body() { return BodyHTML(FBrowser.get()); }
    // Design mode goes on after the load, since it is set on the document that Doc() then returns.
    // A test calls this before it edits, and neither step may leave anything to undo, which
    // loadingIsNotAnEdit checks.
    void Load(const QString &ABody)
    {
        LoadHTML(FBrowser.get(), ("<html><body>" + ABody + "</body></html>").toUtf8());
        Doc()->setDesignMode(QStringLiteral("On"));
    }
    // The web view passes its focus to an inner widget that takes the key events. Keys sent to the
    // view itself would not reach the page, so the proxy is used whenever there is one.
    QWidget *KeyTarget()
    {
        QWidget *View = FBrowser->DocumentWindow();
        return View->focusProxy() ? View->focusProxy() : View;
    }
    // Keys reach the page asynchronously, so this waits for AExpected before the caller reads the
    // body. AExpected has to include the last typed letter: "oneabc" shows only once all of "abc"
    // is in, while "onea" would let the test go on too early.
    void Type(const QString &AText, const QString &AExpected)
    {
        QTest::keyClicks(KeyTarget(), AText);
        QTRY_VERIFY2(Body().contains(AExpected), qPrintable(Body()));
    }
    // The result matters as much as the effect: the tests take false to mean that no step is left
    // in that direction.
    bool Undo() { return Doc()->execCommand(QStringLiteral("Undo"), false, {}); }
    bool Redo() { return Doc()->execCommand(QStringLiteral("Redo"), false, {}); }
    // Selects by script rather than by an editing command, so that making the selection is not
    // itself a command under test.
    void SelectAll()
    {
        Evaluate(FBrowser.get(), QStringLiteral("getSelection().selectAllChildren(document.body)"));
    }

private slots:
    void init()
    {
        FBrowser = OpenBrowser({600, 400}, TShow::Shown);
        QVERIFY(FBrowser);
        // Without focus in the page the key events of Type and of the shortcut tests would have no
        // caret to act on.
        QVERIFY(FocusForTyping(FBrowser.get()));
    }
    void cleanup() { FBrowser.reset(); }

    void typingAndCommandsRevertInOrder()
    {
        Load(QStringLiteral("<p>one two</p>"));
        const QString Start = Body();
        QVERIFY(PlaceCaretAfter(FBrowser.get(), QStringLiteral("one")));
        Type(QStringLiteral("abc"), QStringLiteral("oneabc"));
        const QString Typed = Body();
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("two")));
        QVERIFY(Doc()->execCommand(QStringLiteral("Bold"), false, {}));
        const QString Bolded = Body();
        QVERIFY(Bolded.contains(QLatin1String("<b>two</b>")));
        // Bold stands between the two runs of typing, so "x" is a step of its own. The history is
        // now "abc", Bold, "x", and three undos lead through Bolded and Typed back to Start.
        QVERIFY(PlaceCaretAfter(FBrowser.get(), QStringLiteral("oneabc")));
        Type(QStringLiteral("x"), QStringLiteral("oneabcx"));
        const QString Last = Body();

        // The three letters typed in a row are one edit, as the engine counts them.
        for (const QString &Expected : {Bolded, Typed, Start}) {
            QVERIFY(Undo());
            QCOMPARE(Body(), Expected);
        }
        // A fourth undo has nothing to revert: it must report false and leave the body as it is.
        QVERIFY(!Undo());
        QCOMPARE(Body(), Start);
        for (const QString &Expected : {Typed, Bolded, Last}) {
            QVERIFY(Redo());
            QCOMPARE(Body(), Expected);
        }
        QVERIFY(!Redo());
        QVERIFY(Doc()->queryCommandEnabled(QStringLiteral("Undo")));
        QVERIFY(!Doc()->queryCommandEnabled(QStringLiteral("Redo")));
    }

    void keyboardUndoAndRedoUseTheSameHistory()
    {
        Load(QStringLiteral("<p>keys</p>"));
        const QString Start = Body();
        // A threshold of 0 sends even this tiny selection through the layer's own formatting, so
        // the shortcuts below meet a step the engine did not make itself.
        SetFormatThreshold(FBrowser.get(), 0);
        SelectAll();
        QVERIFY(Doc()->execCommand(QStringLiteral("Italic"), false, {}));
        const QString Formatted = Body();
        QVERIFY(Formatted != Start);
        QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(Body(), Start);
        // The key reached the layer's history, not the engine's own.
        QVERIFY(Doc()->queryCommandEnabled(QStringLiteral("Redo")));
        // Calls and keys take turns on a single step: what Ctrl+Z reverted is replayed by a call,
        // and what a call reverted is replayed by Ctrl+Y.
        QVERIFY(Redo());
        QCOMPARE(Body(), Formatted);
        QVERIFY(Undo());
        QTest::keyClick(KeyTarget(), Qt::Key_Y, Qt::ControlModifier);
        QTRY_COMPARE(Body(), Formatted);
        QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(Body(), Start);
        // Ctrl+Shift+Z is the second redo key. The Ctrl+Z before it puts the step back among those
        // to be redone, otherwise this key would have nothing to replay.
        QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(Body(), Formatted);
    }

    void ownAndEngineFormattingInterleave()
    {
        Load(QStringLiteral("<p>alpha <i>beta</i> gamma</p><ul><li>one</li><li>two</li></ul>"));
        const QString Start = Body();
        // With -1 the engine's own command does the bold; the 0 further down hands the colour to
        // the layer. Both steps must land in one history, in the order they were made.
        SetFormatThreshold(FBrowser.get(), -1);
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("alpha")));
        QVERIFY(Doc()->execCommand(QStringLiteral("Bold"), false, {}));
        const QString EngineBold = Body();
        SetFormatThreshold(FBrowser.get(), 0);
        SelectAll();
        QVERIFY(Doc()->execCommand(QStringLiteral("ForeColor"), false, QStringLiteral("#ff0000")));
        const QString OwnColour = Body();
        QVERIFY(OwnColour != EngineBold);

        QVERIFY(Undo());
        QCOMPARE(Body(), EngineBold);
        QVERIFY(Undo());
        QCOMPARE(Body(), Start);
        QVERIFY(Redo());
        QVERIFY(Redo());
        QCOMPARE(Body(), OwnColour);
    }

    void engineEditsRevertAndReplayExactly()
    {
        // The engine's own commands split, merge and move nodes and change attributes and text;
        // every state in between comes back exactly, backwards and forwards.
        Load(QStringLiteral("<h1>Title</h1><p>one <b>two</b> three</p><p>four <i>five</i></p>"
                            "<ul><li>six</li><li>seven</li></ul><p style=\"color: red\">eight</p>"));
        SetFormatThreshold(FBrowser.get(), -1);
        // States holds the loaded body at index 0 and the body after the nth command at index n.
        QStringList States{Body()};
        // Runs one command over a selection and records the result. The body must differ from the
        // last state, because the loops below count one undo step for each entry, and a command
        // that did nothing would put them out of step.
        const auto Run = [&](const QString &AFrom, const QString &ATo, const QString &ACommand, const QVariant &AValue) {
            QVERIFY2(SelectBetween(FBrowser.get(), AFrom, ATo), qPrintable(AFrom));
            Doc()->execCommand(ACommand, false, AValue);
            QVERIFY2(Body() != States.last(), qPrintable(ACommand));
            States << Body();
        };
        // "ne" and "thr" are parts of words, so the bold starts and ends inside text nodes and the
        // engine has to split them.
        Run(QStringLiteral("ne"), QStringLiteral("thr"), QStringLiteral("Bold"), {});
        Run(QStringLiteral("four"), QStringLiteral("six"), QStringLiteral("InsertOrderedList"), {});
        Run(QStringLiteral("seven"), QStringLiteral("eight"), QStringLiteral("Indent"), {});
        Run(QStringLiteral("itle"), QStringLiteral("fiv"), QStringLiteral("ForeColor"), QStringLiteral("#0000ff"));
        Run(QStringLiteral("wo"), QStringLiteral("seven"), QStringLiteral("Delete"), {});
        Run(QStringLiteral("itle"), QStringLiteral("itle"), QStringLiteral("InsertHTML"),
            QStringLiteral("<table><tr><td>cell</td></tr></table>"));
        // Six commands give seven states. The body already equals States[6], so undo is compared
        // from index 5 down to 0, and redo then from 1 up to 6.
        for (int Index = States.size() - 2; Index >= 0; --Index) {
            QVERIFY(Undo());
            QCOMPARE(Body(), States.at(Index));
        }
        for (int Index = 1; Index < States.size(); ++Index) {
            QVERIFY(Redo());
            QCOMPARE(Body(), States.at(Index));
        }
    }

    // Undoing Bold leaves a step to redo. Underline must discard it, for replaying Bold over a
    // document that has since changed would not fit; the refused redo must also leave the
    // underline in place.
    void aNewEditDropsWhatCouldBeRedone()
    {
        Load(QStringLiteral("<p>first second</p>"));
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("first")));
        QVERIFY(Doc()->execCommand(QStringLiteral("Bold"), false, {}));
        QVERIFY(Undo());
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("second")));
        QVERIFY(Doc()->execCommand(QStringLiteral("Underline"), false, {}));
        const QString Underlined = Body();
        QVERIFY(!Redo());
        QCOMPARE(Body(), Underlined);
    }

    void interfaceChangesAreUndoSteps_data()
    {
        QTest::addColumn<TChange>("change");
        // A fragment the body's outer HTML must contain after the change, so that a change without
        // effect cannot pass as a step.
        QTest::addColumn<QString>("shows");
        QTest::newRow("line height") << TChange([](const IHTMLDocument2Ptr &ADoc) {
            ADoc->body()->style()->setLineHeight(2.0);
        }) << QStringLiteral("line-height: 2");
        QTest::newRow("body content") << TChange([](const IHTMLDocument2Ptr &ADoc) {
            ADoc->body()->setInnerHTML(QStringLiteral("<p>replaced <i>text</i></p>"));
        }) << QStringLiteral("<p>replaced <i>text</i></p>");
        QTest::newRow("item content") << TChange([](const IHTMLDocument2Ptr &ADoc) {
            auto Items = Supports<IHTMLElementCollection>(ADoc->all()->tags(QStringLiteral("LI")));
            Supports<IHTMLElement>(Items->item(1, 1))->setInnerHTML(QStringLiteral("<u>new</u>"));
        }) << QStringLiteral("<li><u>new</u></li>");
    }
    void interfaceChangesAreUndoSteps()
    {
        // A change made through the interfaces reverts and replays whole, and the edits before it
        // stay in the history.
        QFETCH(TChange, change);
        QFETCH(QString, shows);
        Load(QStringLiteral("<p style=\"color: red\">one two</p><ul><li>a</li><li>b</li></ul>"));
        // Takes the outer HTML because the line height is written on the body element itself,
        // where its content alone would not show it.
        const auto Whole = [this] { return Doc()->body()->outerHTML(); };
        const QString Start = Whole();
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("two")));
        QVERIFY(Doc()->execCommand(QStringLiteral("Bold"), false, {}));
        const QString Bolded = Whole();
        // The change comes after a Bold, so the first undo must take back the change alone and the
        // second the Bold.
        change(Doc());
        const QString Changed = Whole();
        QVERIFY2(Changed.contains(shows), qPrintable(Changed));

        QVERIFY(Undo());
        QCOMPARE(Whole(), Bolded);
        QVERIFY(Undo());
        QCOMPARE(Whole(), Start);
        QVERIFY(!Undo());
        QVERIFY(Redo());
        QCOMPARE(Whole(), Bolded);
        QVERIFY(Redo());
        QCOMPARE(Whole(), Changed);
        QVERIFY(!Redo());
    }

    void contentSetByScriptStartsAFreshHistory()
    {
        // Edits made before a script outside the interfaces replaced the content cannot be
        // reverted onto the new content.
        Load(QStringLiteral("<p>before</p>"));
        SelectAll();
        QVERIFY(Doc()->execCommand(QStringLiteral("Bold"), false, {}));
        Evaluate(FBrowser.get(), QStringLiteral("document.body.innerHTML = '<p>replaced</p>'"));
        // The Bold had left a step to undo, so a disabled Undo here shows that the script's
        // replacement emptied the history.
        QVERIFY(!Doc()->queryCommandEnabled(QStringLiteral("Undo")));
        QVERIFY(!Undo());
        QCOMPARE(Body(), QStringLiteral("<p>replaced</p>"));
    }

    void aLongHistoryIsBoundedByWhatItHolds()
    {
        // Edits that each hold on to much text: the history keeps the newest of them within its
        // bound of bytes, whatever their number, and what it keeps reverts and replays exactly.
        Load(QStringLiteral("<p>start</p>"));
        // Small enough to be passed: thirty edits put in 20,000 letters each, 600,000 in all, so
        // the oldest must go.
        const int Bound = 400000;
        Evaluate(FBrowser.get(), QStringLiteral("window.__zo.modules.journal.limits.bytes = %1").arg(Bound));
        // AWhat names a property of the journal's size(), here "bytes" or "entries".
        const auto Held = [this](const char *AWhat) {
            return Evaluate(FBrowser.get(), QStringLiteral("window.__zo.modules.journal.size().%1")
                                                .arg(QLatin1String(AWhat))).toInt();
        };
        QStringList States{Body()};
        const int Edits = 30;
        for (int Edit = 0; Edit < Edits; ++Edit) {
            // The letter changes with every edit, so neighbouring states differ and a step too
            // many or too few is seen. Only after 26 edits does a letter come back.
            Doc()->body()->setInnerHTML(QStringLiteral("<p>%1</p>").arg(QString(20000, QChar(u'a' + Edit % 26))));
            States << Body();
            // Checked after each edit, not just at the end: the journal has to trim as it records.
            QVERIFY2(Held("bytes") <= Bound, qPrintable(QString::number(Held("bytes"))));
        }
        const int Kept = Held("entries");
        QVERIFY2(Kept >= 5 && Kept < Edits, qPrintable(QString::number(Kept)));
        // With 5 entries kept, for example, undo is compared with States[29] down to States[25]
        // and the next undo is refused. Redo then runs from States[26] up to States[30].
        for (int Step = 1; Step <= Kept; ++Step) {
            QVERIFY(Undo());
            QCOMPARE(Body(), States.at(Edits - Step));
        }
        QVERIFY(!Undo());
        QCOMPARE(Body(), States.at(Edits - Kept));
        for (int Step = Kept - 1; Step >= 0; --Step) {
            QVERIFY(Redo());
            QCOMPARE(Body(), States.at(Edits - Step));
        }

        // An edit that holds more than the bound alone is still kept, as the only one.
        Doc()->body()->setInnerHTML(QStringLiteral("<p>%1</p>").arg(QString(250000, QLatin1Char('y'))));
        const QString Large = Body();
        // To be undone, this edit must hold the large text it takes out. That pushes out every
        // older edit, so one undo brings the large text back and the next finds nothing.
        Doc()->body()->setInnerHTML(QStringLiteral("<p>small</p>"));
        QCOMPARE(Held("entries"), 1);
        QVERIFY(Undo());
        QCOMPARE(Body(), Large);
        QVERIFY(!Undo());
    }

    void typingIntoOneTextKeepsOneRecord()
    {
        // Every key press changes the same text node; the history holds one change for all of
        // them (not one copy of the text per key), and undo still gives back the text exactly.
        Load(QStringLiteral("<p>%1</p>").arg(QString(5000, QLatin1Char('t'))));
        const QString Start = Body();
        QVERIFY(PlaceCaretAfter(FBrowser.get(), QString(5000, QLatin1Char('t'))));
        // The expected text begins with the last "t" of the paragraph, which shows that the
        // letters went in right at its end.
        Type(QStringLiteral("abcdefghij"), QStringLiteral("tabcdefghij"));
        const QString Typed = Body();
        const QVariantMap Size = Evaluate(FBrowser.get(), QStringLiteral("window.__zo.modules.journal.size()")).toMap();
        // Ten keys have to end up as one entry with one record.
        QCOMPARE(Size.value(QStringLiteral("entries")).toInt(), 1);
        QCOMPARE(Size.value(QStringLiteral("records")).toInt(), 1);
        QVERIFY(Undo());
        QCOMPARE(Body(), Start);
        QVERIFY(Redo());
        QCOMPARE(Body(), Typed);
    }

    void loadingIsNotAnEdit()
    {
        Load(QStringLiteral("<p>loaded</p>"));
        QVERIFY(!Undo());
        QCOMPARE(Body(), QStringLiteral("<p>loaded</p>"));
    }
};

// The test class is declared in this source file, so the code moc generates for it has to be
// included here as well.
QTEST_MAIN(TestUndoJournal)
#include "tst_undojournal.moc"

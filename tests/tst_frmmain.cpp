// The demonstration main window TForm1 and its application object: the form's components, the
// tool bar's glyphs and bindings (against the recording fake engine), opening, editing and
// closing (against the real engine), and exceptions that leave event handlers.
#include "FakeEngine.h"
#include "ModalAnswer.h"
#include "TestSupport.h"

#include "app/Application.h"
#include "app/ImageList.h"
#include "app/ToolButton.h"
#include "app/frmMain.h"
#include "editor/ZoHTMLEditor.h"
#include "engine/EngineErrors.h"
#include "engine/LinkDialog.h"
#include "engine/WebBrowser.h"

#include <QButtonGroup>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <functional>

using namespace TestSupport;

namespace {

using TStyle = TToolButton::TToolButtonStyle;

// How long a test waits for a file to load: a busy machine starts pages slowly.
constexpr int LoadTimeout = 30000;

// An object whose event handler fails, as a faulty handler of the program would.
class TFailingObject : public QObject
{
public:
    // Chooses what the handler throws: true gives an EOleException that carries a message, false a
    // plain int that carries none. exceptionLeavingAnEventHandlerIsShown sends one event with each
    // setting.
    bool Throws = true;
    // Both paths throw, so there is no value to return. sendEvent() reaches this handler through
    // the application object's notify(), which makes the throw leave an event handler just as it
    // would in a running program.
    bool event(QEvent *) override
    {
        if (Throws)
            throw EOleException(QStringLiteral("Handler failed"));
        // An int derives from no exception class, so a handler for exception objects does not
        // match it and it has no text to show. The test expects it to be reported as an empty
        // string.
        throw 42;
    }
};

// The calls of the fake engine that reach it with a command, without the document look-ups.
QStringList CommandCalls(TFakeEngine *AEngine)
{
    // The lines are gathered method by method, not in the order of the calls: the execCommand
    // calls come first, then ExecWB, then Exec, then the changes of designMode. The tests here
    // expect at most one line each, so this makes no difference to them; a test that expects
    // several lines must list them in this grouping.
    QStringList Lines;
    for (const QString &Method : {QStringLiteral("IHTMLDocument2.execCommand"), QStringLiteral("IWebBrowser2.ExecWB"),
                                  QStringLiteral("IOleCommandTarget.Exec"), QStringLiteral("IHTMLDocument2.designMode=")})
        Lines += AEngine->CallsTo(Method);
    return Lines;
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of the matching _data slot, with
// init() before and cleanup() after each run. A test builds its form with CreateForm(), or with
// ShowWithDocument() or OpenForEditing(), which call it. Cleanup fails any test that leaves
// something in CapturedErrors(), so a test that provokes an error has to check it and clear the
// list itself.
class TestFrmMain : public QObject
{
    Q_OBJECT

private:
    // Owns the form of the running test. cleanup() destroys it, and
    // closingDestroysTheEditorBeforeTheForm does so earlier to watch the order. Closing the window
    // leaves this pointer set.
    std::unique_ptr<TForm1> FForm;
    // Borrowed, not owned: the fake engine behind the form's editor. It is null when the form runs
    // on the real engine, so a test that uses it must have called CreateForm(true).
    TFakeEngine *FEngine = nullptr;

    // Builds a new form on the fake engine or on the real one. The tests with the fake can look at
    // the calls made; those with the real one look at what the document becomes.
    void CreateForm(bool AFakeEngine)
    {
        // The fake has to be in place before the form is constructed, because the form's editor
        // gets its engine while it is being built. Last() then hands over the engine that this
        // form uses.
        if (AFakeEngine)
            TFakeEngine::Install();
        FForm = std::make_unique<TForm1>();
        FEngine = AFakeEngine ? TFakeEngine::Last() : nullptr;
        // Drops the calls recorded while the form was being built, so that a test sees just what
        // it caused itself.
        if (FEngine)
            FEngine->ClearCalls();
    }
    TWebBrowser *Browser() const { return FForm->Editor()->HTMLEditor(); }
    // Shows the form with the real engine's blank page loaded.
    void ShowWithDocument()
    {
        // Uses the real engine, so FEngine stays null. A QVERIFY that fails in a helper like this
        // marks the test as failed and returns from the helper, while the test that called it goes
        // on to its next line.
        CreateForm(false);
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        QVERIFY(WaitForDocument(Browser()));
    }
    // Asks the document anew at each call, because a load can replace the document. The tests
    // compare the result with "On" and "Off".
    QString DesignMode() { return Supports<IHTMLDocument2>(Browser()->Document())->designMode(); }
    void Click(const char *AButton)
    {
        // The look-up by QAbstractButton finds the tool buttons as well as the push buttons
        // Button1 and Button2. click() needs no visible window, but it does nothing on a disabled
        // button; that is why the tests click dbEditDocument before they click a button that is
        // greyed until then.
        auto *Button = FForm->findChild<QAbstractButton *>(QLatin1String(AButton));
        QVERIFY2(Button, AButton);
        Button->click();
    }
    // A press of the mouse on a tool-bar button, as a person clicks it.
    void MouseClick(const char *AButton)
    {
        // Unlike Click(), this needs the button on screen, since the press goes to a point inside
        // it. A button that the bar has moved to its overflow fails the check here.
        auto *Button = FForm->findChild<QAbstractButton *>(QLatin1String(AButton));
        QVERIFY2(Button && Button->isVisible(), AButton);
        QTest::mouseClick(Button, Qt::LeftButton);
    }
    // Picks AText from ABox as a person does: a click opens its list, keys go to the entry and
    // Return chooses it (the list takes no click right after it opened).
    static void Choose(QComboBox *ABox, const QString &AText)
    {
        // The row found is also the number of Down presses needed from the top: for a text in row
        // 2 the keys are Home, Down, Down, Return. findText() gives -1 for a text that is not in
        // the box, which the next check turns into a failure that names the text.
        const int Row = ABox->findText(AText);
        QVERIFY2(ABox->isVisible() && Row >= 0, qPrintable(AText));
        QTest::mouseClick(ABox, Qt::LeftButton);
        QAbstractItemView *View = ABox->view();
        QTRY_VERIFY(View->isVisible());
        // The list opens at the box's current entry. Home makes the count start at row 0 whatever
        // was chosen before.
        QTest::keyClick(View, Qt::Key_Home);
        for (int Down = 0; Down < Row; ++Down)
            QTest::keyClick(View, Qt::Key_Down);
        QTest::keyClick(View, Qt::Key_Return);
        // Waits until the list is gone, because an open popup takes the keyboard and the mouse and
        // would swallow what the test does next.
        QTRY_VERIFY(!View->isVisible());
    }
    // Returns the full path of the file written, or an empty string if it cannot be opened or
    // takes fewer bytes than given. AName may lead into a subfolder, but that folder must exist
    // already, as "gone" does in failedSaveKeepsEverything. The content is flushed when File goes
    // out of scope, so a caller can have the file read at once.
    static QString WriteFile(const char *AName, const QByteArray &AContent)
    {
        const QString Name = QDir(TempDir()).filePath(QLatin1String(AName));
        QFile File(Name);
        if (!File.open(QIODevice::WriteOnly) || File.write(AContent) != AContent.size())
            return QString();
        return Name;
    }
    // A file that is missing gives the same empty array as a file without content. This lets a
    // test poll with QTRY_VERIFY for a file that has yet to be written.
    static QByteArray ReadFile(const QString &AName)
    {
        QFile File(AName);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }
    // Answers the next file dialog by typing AName into its name field, as a person would; the
    // dialog's object name goes to AShown.
    static void AnswerFileDialog(const QString &AName, QString *AShown = nullptr)
    {
        // The answer has to be set up before the action that opens the dialog, since a modal
        // dialog holds up the caller until it ends. AName is copied into the callback, which runs
        // after this function has returned. AShown is a bare pointer, so the caller's string must
        // still exist when the dialog comes up.
        AnswerModal<QFileDialog>([AName, AShown](QFileDialog *Dialog) {
            if (AShown)
                *AShown = Dialog->objectName();
            // "fileNameEdit" is the name field of Qt's own file dialog; a native dialog has no
            // such child. If the field is missing the dialog is rejected, because it would
            // otherwise stay open and block the test.
            auto *Name = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!Name) {
                Dialog->reject();
                return;
            }
            Name->setText(AName);
            // QFileDialog declares accept() protected while QDialog has it public, hence the cast.
            // The function is virtual, so the file dialog's own accept() still runs and takes over
            // the name typed.
            static_cast<QDialog *>(Dialog)->accept();
        });
    }
    // The document's text; empty while a load replaces the document.
    QString ShownText() const
    {
        // Text() can throw while one document gives way to the next. Callers poll this function,
        // so the exception becomes an empty text, which means "not there yet" to them, and the
        // wait goes on.
        try {
            return FForm->Editor()->Text();
        } catch (const EOleException &) {
            return QString();
        }
    }
    // Shows the form, opens AName through the open dialog (Ctrl+O), presses Edit and gives the
    // document the keyboard: the widget that takes the keys, or null.
    QWidget *OpenForEditing(const QString &AName, const QString &AShown)
    {
        // Each step depends on the one before: the dialog's answer is set up before Ctrl+O opens
        // it, and the text is awaited before Edit is pressed, since a new load ends editing.
        // AShown serves twice, as the sign that the file has loaded and as the place for the
        // caret.
        ShowWithDocument();
        AnswerFileDialog(AName);
        QTest::keyClick(FForm.get(), Qt::Key_O, Qt::ControlModifier);
        if (!WaitUntil([&] { return ShownText().contains(AShown); }, LoadTimeout))
            return nullptr;
        MouseClick("dbEditDocument");
        // FocusForTyping() may give null, which is passed on to the caller. The caret is placed
        // only once the page has the keyboard, and a caret that cannot be placed also ends in
        // null, so one QVERIFY on the result covers each of these failures.
        QWidget *Keys = FocusForTyping(Browser());
        if (Keys && !PlaceCaretAfter(Browser(), AShown))
            return nullptr;
        return Keys;
    }
    // Types AText where the caret is and waits until the document holds AExpected.
    bool Type(QWidget *AKeys, const QString &AText, const QString &AExpected)
    {
        // Waits for the text and for the modified state, as the two need not arrive together.
        // After ten seconds it gives up and returns false instead of failing by itself, so callers
        // wrap it in QVERIFY. With the caret behind "first", typing "A" is expected to give
        // "firstA".
        QTest::keyClicks(AKeys, AText);
        return WaitUntil([&] { return ShownText().contains(AExpected) && FForm->Editor()->IsModified(); }, 10000);
    }
    // Answers the unsaved-changes question with AAnswer; its text goes to AAsked.
    static void AnswerUnsaved(QMessageBox::StandardButton AAnswer, QString *AAsked)
    {
        // AAsked is filled as the question appears, before its button is pressed. It stays empty
        // if no question comes, so a test that looks for "not saved" in it also proves that the
        // user was asked. The string must outlive the question.
        AnswerModal<QMessageBox>([AAnswer, AAsked](QMessageBox *Box) {
            *AAsked = Box->text();
            Box->button(AAnswer)->click();
        });
    }

private slots:
    // Runs once, before the first test. From then on the errors the program reports are collected
    // in CapturedErrors(), where the tests count and compare them.
    void initTestCase() { CaptureErrors(); }

    // Each run starts with an empty list, so an error left by one test is not counted against the
    // next.
    void init() { CapturedErrors().clear(); }

    void cleanup()
    {
        // The form goes first, while the fake engine is still installed, and the borrowed pointer
        // is dropped with it. The errors are checked last, so that one raised while the form is
        // being destroyed fails the test too.
        FForm.reset();
        FEngine = nullptr;
        TFakeEngine::Uninstall();
        QVERIFY2(CapturedErrors().isEmpty(), qPrintable(CapturedErrors().join(QLatin1Char('\n'))));
    }

    void formDescription()
    {
        // The form is neither shown nor resized here, so the sizes and places compared below are
        // those it has straight after construction.
        CreateForm(true);
        QCOMPARE(FForm->objectName(), QStringLiteral("Form1"));
        QCOMPARE(FForm->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(FForm->size(), QSize(931, 694));
        QCOMPARE(FForm->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(FForm->font().pixelSize(), 11);

        struct TPlaced { const char *Name; QRect Geometry; };
        for (const TPlaced &Placed : {TPlaced{"Button1", QRect(14, 415, 75, 25)}, TPlaced{"PageControl1", QRect(8, 8, 889, 401)},
                                      TPlaced{"RichEdit1", QRect(220, 415, 677, 210)}, TPlaced{"Button2", QRect(116, 432, 75, 25)}}) {
            // geometry() is relative to the parent, so the numbers mean something only if the
            // widget is a direct child of the form. The second half of the check makes sure of
            // that.
            auto *Widget = FForm->findChild<QWidget *>(QLatin1String(Placed.Name));
            QVERIFY2(Widget && Widget->parentWidget() == FForm.get(), Placed.Name);
            QCOMPARE(Widget->geometry(), Placed.Geometry);
        }
        QCOMPARE(FForm->Button1->text(), QStringLiteral("Button1"));
        QCOMPARE(FForm->Button2->text(), QStringLiteral("Button2"));
        // Tab order among the form's own components (the page control's inner widgets between).
        const auto Next = [this](QWidget *AWidget) {
            // Qt's focus chain runs through every widget of the window, inner ones included, and
            // closes in a ring. The loop steps on at least once and stops at the next direct child
            // of the form, so it skips what lies inside the page control and cannot return the
            // starting widget unless it has gone all the way round.
            do
                AWidget = AWidget->nextInFocusChain();
            while (AWidget->parentWidget() != FForm.get());
            return AWidget;
        };
        QCOMPARE(Next(FForm->Button1), FForm->PageControl1);
        QCOMPARE(Next(FForm->PageControl1), FForm->RichEdit1);
        QCOMPARE(Next(FForm->RichEdit1), FForm->Button2);

        QCOMPARE(FForm->PageControl1->count(), 1);
        QCOMPARE(FForm->PageControl1->currentWidget(), FForm->TabSheet1);
        QCOMPARE(FForm->PageControl1->tabText(0), QStringLiteral("HTML Editor"));
        QCOMPARE(FForm->RichEdit1->toPlainText(), QStringLiteral("RichEdit1"));
        QCOMPARE(FForm->RichEdit1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(FForm->Panel2->children().isEmpty());
        QCOMPARE(FForm->Panel2->height(), 41);
        QCOMPARE(FForm->toolbarDBHTMLEditor->parentWidget(), FForm->TabSheet1);
        QCOMPARE(FForm->toolbarDBHTMLEditor->height(), 27);
        QCOMPARE(FForm->findChild<TImageList *>(QStringLiteral("ImageList1")), FForm->ImageList1);
        QCOMPARE(FForm->findChild<QFileDialog *>(QStringLiteral("OpenDialog1")), FForm->OpenDialog1);
        QVERIFY(!FForm->OpenDialog1->isVisible());
    }

    void toolButtons_data()
    {
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<QString>("Hint");
        QTest::addColumn<int>("Style");
        QTest::addColumn<int>("Glyph");
        QTest::addColumn<bool>("Enabled");
        QTest::addColumn<int>("Position");
        // The expected place of a button is simply the number of Row() calls before its own:
        // dbOpenDocument gets 0, dbEditDocument 1, and so on up to 33 for dbMakeAbsolute. The
        // order of the rows is therefore part of the test, and a row put in between moves all that
        // follow.
        int Position = 0;
        const auto Row = [&Position](const char *AName, const char *ACaption, const char *AHint, TStyle AStyle,
                                     int AGlyph, bool AEnabled = true) {
            // The row's name is also the object name of the button: toolButtons() reads it back
            // through currentDataTag() and looks the button up by it.
            QTest::addRow("%s", AName) << QString::fromUtf8(ACaption) << QString::fromUtf8(AHint) << int(AStyle)
                                       << AGlyph << AEnabled << Position++;
        };
        using T = TToolButton;
        // The three file buttons show only a glyph: their tooltips name them and their keys.
        // Until Edit the buttons that change the document are greyed.
        Row("dbOpenDocument", "", "Open a document (Ctrl+O)", T::tbsButton, 1);
        Row("dbEditDocument", "tbEditHTML", "Edit the document (Ctrl+E); F12 shows its HTML source", T::tbsButton, 13);
        Row("dbSaveDocument", "tbSave", "Save the document as (Ctrl+S)", T::tbsButton, 2);
        Row("dbIdentRight", "btnIndentRight", "Indent", T::tbsButton, 27, false);
        Row("dbIdentLeft", "btnIndentLeft", "Outdent", T::tbsButton, 26, false);
        // Separators and dividers have no hint and no picture, which a glyph of -1 stands for.
        // They differ in the enabled flag: the four up to ToolButton27 are greyed before Edit,
        // those from ToolButton30 on are not.
        Row("ToolButton10", "ToolButton15", "", T::tbsDivider, -1, false);
        Row("dbBulletedList", "btnBulletedList", "Bulleted List", T::tbsCheck, 25, false);
        Row("dbNumberedList", "btnNumberedList", "Numbered List", T::tbsCheck, 24, false);
        Row("ToolButton19", "ToolButton12", "", T::tbsDivider, -1, false);
        Row("dbAlignLeft", "btnAlignLeft", "Left Justify", T::tbsCheck, 21, false);
        Row("dbAlignCenter", "btnAlignCenter", "Center", T::tbsCheck, 22, false);
        Row("dbAlignright", "btnAlignRight", "Right Justify", T::tbsCheck, 23, false);
        Row("ToolButton23", "ToolButton7", "", T::tbsDivider, -1, false);
        Row("dbBold", "btnBold", "Bold", T::tbsCheck, 18, false);
        Row("dbItalic", "btnItalic", "Italic", T::tbsCheck, 19, false);
        Row("dbUnderline", "btnUnderline", "Underscore", T::tbsCheck, 20, false);
        Row("ToolButton27", "ToolButton3", "", T::tbsDivider, -1, false);
        Row("dbBGColor", "Background Color", "Select Background Color", T::tbsButton, 17, false);
        Row("dbFGColor", "Foreground Color", "Select Foreground Color", T::tbsButton, 16, false);
        Row("ToolButton30", "ToolButton13", "", T::tbsSeparator, -1);
        Row("dbCut", "Cut", "Cut", T::tbsButton, 4, false);
        // Copy and Find change nothing in the document, so they are expected to work before Edit,
        // while Cut and Paste beside them are greyed.
        Row("dbCopy", "Copy", "Copy", T::tbsButton, 5);
        Row("dbPaste", "Paste", "Paste", T::tbsButton, 6, false);
        Row("ToolButton34", "ToolButton1", "", T::tbsDivider, -1);
        Row("dbFind", "Find", "Find", T::tbsButton, 9);
        Row("ToolButton36", "ToolButton17", "", T::tbsSeparator, -1);
        Row("dbUndo", "Undo", "Undo", T::tbsButton, 7, false);
        Row("dbRedo", "Redo", "Redo", T::tbsButton, 8, false);
        Row("ToolButton39", "ToolButton11", "", T::tbsSeparator, -1);
        Row("dbInsertLink", "btnInsertLink", "Insert Hyperlink", T::tbsButton, 11, false);
        Row("ToolButton41", "ToolButton14", "", T::tbsSeparator, -1);
        Row("dbInsertImage", "btnInsertImage", "Insert Image", T::tbsButton, 12, false);
        Row("ToolButton43", "ToolButton8", "", T::tbsSeparator, -1);
        // A tool bar disables the widgets that it hides.
        Row("dbMakeAbsolute", "btnMakeAbsolute", "Make Absulute", T::tbsButton, 15, false);
    }

    // Every button in its place from left to right, with its caption, hint, style, size and glyph.
    void toolButtons()
    {
        QFETCH(QString, Caption);
        QFETCH(QString, Hint);
        QFETCH(int, Style);
        QFETCH(int, Glyph);
        QFETCH(bool, Enabled);
        QFETCH(int, Position);
        CreateForm(true);
        const QString Name = QString::fromLatin1(QTest::currentDataTag());
        auto *Button = FForm->findChild<TToolButton *>(Name);
        QVERIFY(Button);
        QToolBar *Bar = FForm->toolbarDBHTMLEditor;
        QList<QWidget *> Order;
        // The buttons sit on the bar as widget actions, and the order of the bar's actions is
        // their order from left to right. Reading it there needs no layout, so the form can stay
        // hidden.
        for (QAction *Action : Bar->actions())
            if (auto *WidgetAction = qobject_cast<QWidgetAction *>(Action))
                Order.append(WidgetAction->defaultWidget());
        // The bound buttons, then the format tools: the link button and three boxes.
        QCOMPARE(Order.size(), 34 + 4);
        // indexOf() gives -1 for a button that exists but is not on the bar, so this check covers
        // both the presence and the place.
        QCOMPARE(Order.indexOf(Button), Position);

        QCOMPARE(Button->text(), Caption);
        QCOMPARE(Button->toolTip(), Hint);
        QCOMPARE(int(Button->Style()), Style);
        QCOMPARE(Button->isCheckable(), Style == TToolButton::tbsCheck);
        QCOMPARE(Button->isEnabled(), Enabled);
        const bool Spacer = Style == TToolButton::tbsSeparator || Style == TToolButton::tbsDivider;
        // Separators and dividers are 8 pixels wide, real buttons 23, and both kinds are 23 high.
        QCOMPARE(Button->size(), QSize(Spacer ? 8 : 23, 23));
        QCOMPARE(Button->ImageIndex(), Glyph);
        // Copies of a QIcon share one cache key. Equal keys therefore show that the button carries
        // the image list's own icon for this index, not another one that merely looks the same.
        if (Glyph >= 0)
            QCOMPARE(Button->icon().cacheKey(), FForm->ImageList1->GetIcon(Glyph).cacheKey());
        else
            QVERIFY(Button->icon().isNull());
        // The prefix matches dbAlignLeft, dbAlignCenter and dbAlignright, which must share one
        // group. The other buttons must have no group at all, or pressing one of them would
        // release another.
        const bool Grouped = Name.startsWith(QLatin1String("dbAlign"));
        QCOMPARE(Button->group() == FForm->AlignButtonGroup, Grouped);
        QCOMPARE(Button->group() != nullptr, Grouped);
    }

    void onlyMakeAbsoluteIsHidden()
    {
        CreateForm(true);
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        // isVisible() is true only while the parents are shown as well, hence the wait above. A
        // button that had moved to the bar's overflow would be hidden too, so this also requires
        // the bar to have room for the buttons at the form's first size.
        for (TToolButton *Button : FForm->toolbarDBHTMLEditor->findChildren<TToolButton *>())
            QCOMPARE(Button->isVisible(), Button->objectName() != QLatin1String("dbMakeAbsolute"));
    }

    void glyphsAre16By16()
    {
        CreateForm(true);
        QCOMPARE(FForm->ImageList1->Count(), 29);
        QCOMPARE(QSize(FForm->ImageList1->Width(), FForm->ImageList1->Height()), QSize(16, 16));
        // A set keeps equal keys once, so 29 entries after 29 icons mean that no two indexes give
        // the same icon. The file contents are compared in the same way further down.
        QSet<qint64> Keys;
        for (int Index = 0; Index < FForm->ImageList1->Count(); ++Index) {
            const QIcon Icon = FForm->ImageList1->GetIcon(Index);
            QVERIFY2(!Icon.isNull(), qPrintable(QString::number(Index)));
            // On a screen with a device pixel ratio of 2 the pixmap may hold 32 by 32 pixels. Its
            // device-independent size is then still 16 by 16, so the check does not depend on the
            // screen.
            QCOMPARE(Icon.pixmap(16, 16).deviceIndependentSize().toSize(), QSize(16, 16));
            Keys.insert(Icon.cacheKey());
        }
        QCOMPARE(Keys.size(), 29);
        // The bundled images that stand in where the desktop's icon theme has no such glyph.
        const QStringList Files = QDir(QStringLiteral(":/glyphs")).entryList();
        QCOMPARE(Files.size(), 29);
        QSet<QByteArray> Contents;
        for (const QString &File : Files) {
            const QImage Image(QStringLiteral(":/glyphs/") + File);
            QCOMPARE(Image.size(), QSize(16, 16));
            QFile Raw(QStringLiteral(":/glyphs/") + File);
            QVERIFY(Raw.open(QIODevice::ReadOnly));
            // The raw bytes are compared, so a picture copied under a second file name shows up as
            // a missing entry in the set.
            Contents.insert(Raw.readAll());
        }
        QCOMPARE(Contents.size(), 29);
    }

    void editorFillsThePageBetweenToolBarAndPanel()
    {
        CreateForm(true);
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        TZoHTMLEditor *Editor = FForm->Editor();
        QVERIFY(Editor);
        QCOMPARE(Editor->parentWidget(), FForm->TabSheet1);
        // QRect::bottom() is the last row inside the rectangle, so one has to be added to get the
        // row below it. For a bar at top 0 with a height of 27, bottom() is 26 and the editor has
        // to start at 27. The two checks that follow use the same rule, so neither a gap nor an
        // overlap of a single pixel passes.
        QCOMPARE(Editor->geometry().top(), FForm->toolbarDBHTMLEditor->geometry().bottom() + 1);
        QCOMPARE(Editor->geometry().bottom() + 1, FForm->Panel2->geometry().top());
        QCOMPARE(FForm->Panel2->geometry().bottom() + 1, FForm->TabSheet1->height());
        QCOMPARE(Editor->width(), FForm->TabSheet1->width());
        QCOMPARE(FForm->toolbarDBHTMLEditor->width(), FForm->TabSheet1->width());
        QCOMPARE(FForm->Panel2->width(), FForm->TabSheet1->width());
    }

    void checkButtonsToggleAndAlignmentIsOneGroup()
    {
        CreateForm(true);
        // The buttons used below are greyed until Edit, and click() on a greyed button would
        // change nothing.
        Click("dbEditDocument");
        QVERIFY(FForm->AlignButtonGroup->exclusive());
        Click("dbBold");
        QVERIFY(FForm->dbBold->isChecked());
        Click("dbBold");
        QVERIFY(!FForm->dbBold->isChecked());

        // The states of the three alignment buttons in the order left, centre, right. Comparing
        // the whole list shows that pressing one button has released the others.
        const auto Pressed = [this] {
            return QList<bool>{FForm->dbAlignLeft->isChecked(), FForm->dbAlignCenter->isChecked(),
                               FForm->dbAlignright->isChecked()};
        };
        QCOMPARE(Pressed(), (QList<bool>{false, false, false}));
        Click("dbAlignLeft");
        QCOMPARE(Pressed(), (QList<bool>{true, false, false}));
        Click("dbAlignCenter");
        QCOMPARE(Pressed(), (QList<bool>{false, true, false}));
        // A second click on the pressed button of an exclusive group leaves it pressed, unlike
        // dbBold above, which a second click releases.
        Click("dbAlignCenter");
        QCOMPARE(Pressed(), (QList<bool>{false, true, false}));
        Click("dbAlignright");
        QCOMPARE(Pressed(), (QList<bool>{false, false, true}));
        // The other check buttons stand alone.
        QVERIFY(!FForm->dbBold->isChecked() && !FForm->dbBulletedList->isChecked());
    }

    void buttonsRunTheirCommands_data()
    {
        QTest::addColumn<QString>("Button");
        QTest::addColumn<QStringList>("Calls");
        // Writes a call the way the fake engine records it, with the command in quotes and the
        // value without: Exec("Undo", false, "0") becomes IHTMLDocument2.execCommand("Undo",
        // false, 0). The spelling and case of the command count, since the strings are compared as
        // they are.
        const auto Exec = [](const char *AName, bool AShowUI, const char *AValue) {
            return QStringLiteral("IHTMLDocument2.execCommand(\"%1\", %2, %3)")
                .arg(QLatin1String(AName), AShowUI ? QStringLiteral("true") : QStringLiteral("false"), QLatin1String(AValue));
        };
        const auto Row = [](const char *AButton, const QStringList &ACalls) {
            QTest::addRow("%s", AButton) << QString::fromLatin1(AButton) << ACalls;
        };
        Row("dbBulletedList", {Exec("insertunorderedlist", false, "0")});
        Row("dbCopy", {QStringLiteral("IWebBrowser2.ExecWB(12, 0, null, null)")});
        Row("dbPaste", {Exec("Paste", true, "0")});
        Row("dbCut", {QStringLiteral("IWebBrowser2.ExecWB(11, 0, null, null)")});
        Row("dbRedo", {Exec("Redo", true, "0")});
        Row("dbUndo", {Exec("Undo", false, "0")});
        Row("dbFind", {QStringLiteral("IOleCommandTarget.Exec(\"{ED016940-BD5B-11CF-BA4E-00C04FD70816}\", 1, 0, null, null)")});
        Row("dbIdentLeft", {Exec("Outdent", true, "0")});
        Row("dbIdentRight", {Exec("Indent", true, "0")});
        Row("dbInsertImage", {Exec("InsertImage", true, "0")});
        Row("dbInsertLink", {Exec("createlink", true, "0")});
        Row("dbItalic", {Exec("Italic", false, "true")});
        Row("dbNumberedList", {Exec("insertorderedlist", true, "0")});
        Row("dbUnderline", {Exec("Underline", false, "true")});
        Row("dbAlignLeft", {Exec("JustifyLeft", false, "0")});
        Row("dbAlignCenter", {Exec("JustifyCenter", false, "0")});
        Row("dbAlignright", {Exec("JustifyRight", false, "0")});
        Row("dbBold", {Exec("Bold", false, "true")});
        // The colour dialog is answered with #123456, which the engine receives as 0x00563412.
        Row("dbFGColor", {Exec("ForeColor", false, "5649426")});
        // The red part is in the lowest byte and the blue part in the third: 0x56 * 65536 + 0x34 *
        // 256 + 0x12 is 5636096 + 13312 + 18, which makes 5649426. With red and blue exchanged the
        // number would be a different one, so the row also checks the byte order.
        Row("dbBGColor", {Exec("BackColor", false, "5649426")});
        // Edit runs no command but sets a property of the document, which the fake records as an
        // assignment. CommandCalls() asks for that name as well, so a designMode change that
        // another button should not cause would show up in its row.
        Row("dbEditDocument", {QStringLiteral("IHTMLDocument2.designMode=\"On\"")});
        Row("dbSaveDocument", {QStringLiteral("IWebBrowser2.ExecWB(4, 0, null, null)")});
        // Buttons without a binding, and the push buttons, reach no engine command.
        for (const char *Unbound : {"dbMakeAbsolute", "ToolButton34", "ToolButton30", "Button1", "Button2"})
            Row(Unbound, {});
    }

    void buttonsRunTheirCommands()
    {
        QFETCH(QString, Button);
        QFETCH(QStringList, Calls);
        CreateForm(true);
        // The other buttons need editing switched on first, and the designMode call this causes is
        // dropped so that it does not count as theirs. For dbEditDocument itself that call is what
        // the row expects, so here the click below has to be the first.
        if (Button != QLatin1String("dbEditDocument")) {
            Click("dbEditDocument");
            FEngine->ClearCalls();
        }
        // The ending matches dbFGColor and dbBGColor, the two buttons that open a colour dialog.
        // The answer is set up before the click because the dialog holds up the click until it
        // ends.
        if (Button.endsWith(QLatin1String("GColor")))
            AnswerModal<QColorDialog>([](QColorDialog *Dialog) {
                Dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
                Dialog->accept();
            });
        // Clicks directly instead of through Click(), so the row names must be names of existing
        // buttons.
        FForm->findChild<QAbstractButton *>(Button)->click();
        QCOMPARE(CommandCalls(FEngine), Calls);
    }

    void cancelledColourDialogRunsNothing()
    {
        CreateForm(true);
        Click("dbEditDocument");
        FEngine->ClearCalls();
        for (const char *Button : {"dbFGColor", "dbBGColor"}) {
            // Proves that the dialog came up. Without it, a button that does nothing at all would
            // pass as well, since the list of commands would be just as empty.
            bool Shown = false;
            AnswerModal<QColorDialog>([&Shown](QColorDialog *Dialog) {
                Shown = true;
                Dialog->reject();
            });
            Click(Button);
            QVERIFY(Shown);
        }
        QCOMPARE(CommandCalls(FEngine), QStringList());
    }

    void buttonsBeforeTheEngineHasADocumentDoNothing()
    {
        CreateForm(true);
        // Set after the form has been built, so it is the clicks that meet an engine without a
        // document. An error raised by one of them would make cleanup() fail the test, so "do
        // nothing" here also means that nothing is reported.
        FEngine->HasDocument = false;
        for (const char *Button : {"dbEditDocument", "dbBold", "dbBulletedList", "dbIdentRight", "dbInsertLink", "Button1"})
            Click(Button);
        QCOMPARE(CommandCalls(FEngine), QStringList());
    }

    void engineFailureIsShownAndTheFormKeepsWorking()
    {
        CreateForm(true);
        Click("dbEditDocument");
        // The fault is switched on after Edit, so that editing starts normally and the Bold
        // command is the first call to fail.
        FEngine->FailOn = QStringLiteral("IHTMLDocument2.execCommand");
        Click("dbBold");
        QCOMPARE(CapturedErrors().size(), 1);
        // The error was expected, so it is taken off the list; otherwise cleanup() would fail the
        // test. The engine is then repaired and its record emptied, and the Italic click has to
        // leave exactly one call, which shows that the failure did no lasting harm to the form.
        CapturedErrors().clear();
        FEngine->FailOn.clear();
        FEngine->ClearCalls();
        Click("dbItalic");
        QCOMPARE(CommandCalls(FEngine), QStringList{QStringLiteral("IHTMLDocument2.execCommand(\"Italic\", false, true)")});
    }

    void exceptionLeavingAnEventHandlerIsShown()
    {
        TFailingObject Failing;
        QEvent Event(QEvent::User);
        // sendEvent() delivers at once, so both exceptions have been caught and recorded by the
        // time the list is compared. If the application object let one through, it would leave
        // this test function instead.
        QCoreApplication::sendEvent(&Failing, &Event);
        Failing.Throws = false;
        QCoreApplication::sendEvent(&Failing, &Event);
        // The first entry is the message of the EOleException, the second the empty text recorded
        // for the int.
        QCOMPARE(CapturedErrors(), (QStringList{QStringLiteral("Handler failed"), QString()}));
        CapturedErrors().clear();
    }

    void cancellingTheOpenDialogChangesNothing()
    {
        ShowWithDocument();
        // Puts in content that no file holds, so a load started in spite of the cancelled dialog
        // would be noticed by the loss of this paragraph.
        Evaluate(Browser(), QStringLiteral("document.body.innerHTML = '<p>kept</p>'"));
        bool Shown = false;
        AnswerModal<QFileDialog>([&Shown](QFileDialog *Dialog) {
            Shown = true;
            Dialog->reject();
        });
        Click("dbOpenDocument");
        QVERIFY(Shown);
        QCOMPARE(BodyHTML(Browser()), QStringLiteral("<p>kept</p>"));
        QCOMPARE(DesignMode(), QStringLiteral("Off"));
    }

    void openingAFileShowsItAndEditingMakesItEditable()
    {
        const QString FileName = QDir(TempDir()).filePath(QStringLiteral("opened.html"));
        QFile File(FileName);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write("<html><head><title>t</title></head><body><p id=\"p\">from the file</p></body></html>");
        // Closing writes the buffered content out. Without it the engine could read a file that is
        // still empty.
        File.close();

        ShowWithDocument();
        AnswerModal<QFileDialog>([FileName](QFileDialog *Dialog) {
            QCOMPARE(Dialog->objectName(), QStringLiteral("OpenDialog1"));
            // Typed into the name field, as a person would.
            auto *Name = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!Name) {
                // The dialog is rejected before QFAIL, because QFAIL returns from the callback.
                // With the order reversed the dialog would stay open and the click that opened it
                // would not come back.
                Dialog->reject();
                QFAIL("the open dialog has no file name field");
            }
            Name->setText(FileName);
            static_cast<QDialog *>(Dialog)->accept();
        });
        Click("dbOpenDocument");
        // The file loads in the background after the dialog has closed, so the body is polled
        // until it matches.
        QTRY_COMPARE(BodyHTML(Browser()), QStringLiteral("<p id=\"p\">from the file</p>"));
        QCOMPARE(DesignMode(), QStringLiteral("Off"));

        Click("dbEditDocument");
        QCOMPARE(DesignMode(), QStringLiteral("On"));
        // The keys must go to the widget that takes the page's input, not to the form. The caret
        // is then set behind the existing text, so that the typed characters land in a known
        // place.
        QWidget *KeyTarget = FocusForTyping(Browser());
        QVERIFY(KeyTarget);
        QVERIFY(PlaceCaretAfter(Browser(), QStringLiteral("from the file")));
        QTest::keyClicks(KeyTarget, QStringLiteral(" xyz"));
        QTRY_VERIFY2(BodyHTML(Browser()).contains(QLatin1String("from the file xyz")),
                     qPrintable(BodyHTML(Browser())));
    }

    void button1LeavesTheDocumentAsShown()
    {
        ShowWithDocument();
        Evaluate(Browser(), QStringLiteral("document.body.innerHTML = '<p>shown</p>'"));
        // Taken after the paragraph has been put in, so that it describes the very state that the
        // click on Button1 must leave alone.
        const QString Before = FForm->Editor()->HTML();
        Click("Button1");
        QCOMPARE(BodyHTML(Browser()), QStringLiteral("<p>shown</p>"));
        QCOMPARE(FForm->Editor()->HTML(), Before);
        QVERIFY(!FForm->Editor()->HTMLText()->Text().contains(QLatin1String("test")));
    }

    void formGrowsAndShrinksFromItsDescribedPlaces()
    {
        CreateForm(true);
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        for (const QSize Size : {QSize(800, 600), QSize(1400, 1000), QSize(931, 694)}) {
            FForm->resize(Size);
            // The differences from the described size of 931 by 694. At 800 by 600 they are -131
            // and -94: the page control must then be 758 by 307 and the rich edit must start at
            // row 321. The page control takes up the change in height, while the widgets below it
            // move and keep their own. The last size brings both differences back to 0 and shows
            // that resizing leaves no drift behind.
            const int Wider = Size.width() - 931, Taller = Size.height() - 694;
            QCOMPARE(FForm->PageControl1->geometry(), QRect(8, 8, 889 + Wider, 401 + Taller));
            QCOMPARE(FForm->RichEdit1->geometry(), QRect(220, 415 + Taller, 677 + Wider, 210));
            QCOMPARE(FForm->Button1->geometry(), QRect(14, 415 + Taller, 75, 25));
            QCOMPARE(FForm->Button2->geometry(), QRect(116, 432 + Taller, 75, 25));
            // The editor fills its page at every size.
            QTRY_VERIFY(FForm->Editor()->width() > FForm->TabSheet1->width() - 10);
        }
    }

    void checkButtonsFollowTheDocument()
    {
        ShowWithDocument();
        TZoHTMLEditor *Editor = FForm->Editor();
        Editor->SetHTML(QStringLiteral("<p><b>bold</b> plain</p><ul><li>item</li></ul><p align=center>mid</p>"));
        Click("dbEditDocument");
        // Joins the names of the pressed buttons in the order of the list below, whatever order
        // they were pressed in. An empty string means that none is pressed, so each comparison
        // also checks that the buttons of the previous place have been released.
        const auto Pressed = [this] {
            QStringList Names;
            const QList<QAbstractButton *> Buttons{FForm->dbBold, FForm->dbItalic, FForm->dbBulletedList,
                                                   FForm->dbNumberedList, FForm->dbAlignCenter};
            for (QAbstractButton *Button : Buttons)
                if (Button->isChecked())
                    Names << Button->objectName();
            return Names.join(QLatin1Char(' '));
        };
        // FindText() moves the selection to the word found, which stands in for a user who puts
        // the caret there. The buttons follow with a delay, so their state is polled.
        QVERIFY(Editor->FindText(QStringLiteral("bold")));
        QTRY_COMPARE(Pressed(), QStringLiteral("dbBold"));
        QVERIFY(Editor->FindText(QStringLiteral("plain")));
        QTRY_COMPARE(Pressed(), QString());
        QVERIFY(Editor->FindText(QStringLiteral("item")));
        QTRY_COMPARE(Pressed(), QStringLiteral("dbBulletedList"));
        QVERIFY(Editor->FindText(QStringLiteral("mid")));
        QTRY_COMPARE(Pressed(), QStringLiteral("dbAlignCenter"));
        // A click that runs the command leaves the button as the document then is.
        Click("dbNumberedList");
        // The centred paragraph becomes a numbered list and keeps its alignment, so two buttons
        // have to be pressed.
        QTRY_COMPARE(Pressed(), QStringLiteral("dbNumberedList dbAlignCenter"));
    }

    // The format tools are greyed until Edit; the style, font and size boxes follow the caret and
    // a choice applies to the selection; the link button and Ctrl+K in the page open the link
    // dialog.
    void formatToolsFollowTheCaretAndApply()
    {
        ShowWithDocument();
        // Wider than the form's first size, so that the boxes at the end of the bar are on screen.
        // Choose() and MouseClick() both fail on a widget that is not visible.
        FForm->resize(1280, 700);
        TZoHTMLEditor *Editor = FForm->Editor();
        Editor->SetHTML(QStringLiteral("<h2>two</h2><p><font face=\"monospace\" size=\"5\">big</font> one</p>"));
        auto *Style = FForm->findChild<QComboBox *>(QStringLiteral("StyleBox"));
        auto *Name = FForm->findChild<QComboBox *>(QStringLiteral("FontNameBox"));
        auto *Size = FForm->findChild<QComboBox *>(QStringLiteral("FontSizeBox"));
        QVERIFY(Style && Name && Size);
        // The style, font and size boxes and the link button must be greyed together as long as
        // the document is only viewed.
        QVERIFY(!Style->isEnabled() && !Name->isEnabled() && !Size->isEnabled() && !FForm->findChild<QWidget *>(QStringLiteral("dbEditLink"))->isEnabled());
        MouseClick("dbEditDocument");
        QTRY_VERIFY(Style->isEnabled() && Name->isEnabled() && Size->isEnabled());
        const auto Body = [this] { return BodyHTML(Browser()); };

        QVERIFY(Editor->FindText(QStringLiteral("two")));
        QTRY_COMPARE(Style->currentText(), QStringLiteral("Heading 2"));
        QVERIFY(Editor->FindText(QStringLiteral("big")));
        QTRY_COMPARE(Style->currentText(), QStringLiteral("Paragraph"));
        QTRY_COMPARE(Name->currentText(), QStringLiteral("monospace"));
        QCOMPARE(Size->currentText(), QStringLiteral("5"));

        // The selection is still on "big" from the search above, so the choice must turn its
        // paragraph into a heading and leave the "two" heading before it alone. The size and font
        // chosen next apply to the same selection.
        Choose(Style, QStringLiteral("Heading 1"));
        QTRY_VERIFY2(Body().startsWith(QStringLiteral("<h2>two</h2><h1>")), qPrintable(Body()));
        Choose(Size, QStringLiteral("2"));
        QTRY_VERIFY2(Body().contains(QStringLiteral("size=\"2\">big")), qPrintable(Body()));
        QTRY_COMPARE(Size->currentText(), QStringLiteral("2"));
        Choose(Name, QStringLiteral("serif"));
        QTRY_VERIFY2(Body().contains(QStringLiteral("face=\"serif\"")), qPrintable(Body()));
        // The caret stays in the page: typing goes on there.
        QCOMPARE(QApplication::focusWidget(), FocusForTyping(Browser()));

        QVERIFY(Editor->FindText(QStringLiteral("one")));
        // Return in the address field has to accept the dialog as its OK button would, with no
        // click needed.
        AnswerModal<TLinkDialog>([](TLinkDialog *Dialog) {
            auto *Address = Dialog->findChild<QLineEdit *>(QStringLiteral("address"));
            Address->setText(QStringLiteral("https://one.example/"));
            QTest::keyClick(Address, Qt::Key_Return);
        });
        MouseClick("dbEditLink");
        QTRY_VERIFY2(Body().contains(QStringLiteral("<a href=\"https://one.example/\">one</a>")), qPrintable(Body()));
        QString Shown;
        // The caret is still at the link just made, so the dialog must open with that link's
        // address already filled in. Shown is set when the dialog appears, and rejecting it keeps
        // the link as it is.
        AnswerModal<TLinkDialog>([&Shown](TLinkDialog *Dialog) {
            Shown = Dialog->findChild<QLineEdit *>(QStringLiteral("address"))->text();
            Dialog->reject();
        });
        QTest::keyClick(FocusForTyping(Browser()), Qt::Key_K, Qt::ControlModifier);
        QTRY_COMPARE(Shown, QStringLiteral("https://one.example/"));
    }

    void ctrlHFindsAndReplacesF12ShowsTheSource()
    {
        ShowWithDocument();
        // Key shortcuts work in the active window, so the form is activated first, and once more
        // after the replace dialog has been closed.
        FForm->activateWindow();
        QTest::keyClick(FForm.get(), Qt::Key_H, Qt::ControlModifier);
        auto *Dialog = FForm->Editor()->findChild<QDialog *>(QStringLiteral("replaceDialog"));
        QVERIFY(Dialog && Dialog->isVisible());
        Dialog->close();
        FForm->activateWindow();
        QTest::keyClick(FForm.get(), Qt::Key_F12);
        QVERIFY(FForm->Editor()->SourceView());
        // The same key leaves the source view again, so F12 works as a switch.
        QTest::keyClick(FForm.get(), Qt::Key_F12);
        QVERIFY(!FForm->Editor()->SourceView());
    }

    void closingWithUnsavedTypingAsks_data()
    {
        QTest::addColumn<int>("Answer");
        QTest::addColumn<bool>("Closed");
        QTest::newRow("save") << int(QMessageBox::Save) << true;
        QTest::newRow("discard") << int(QMessageBox::Discard) << true;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    }
    void closingWithUnsavedTypingAsks()
    {
        QFETCH(int, Answer);
        QFETCH(bool, Closed);
        ShowWithDocument();
        Click("dbEditDocument");
        QWidget *KeyTarget = FocusForTyping(Browser());
        QVERIFY(KeyTarget);
        // No file has been opened, so the document has no name yet. That is why the answer Save
        // leads on to a second dialog that asks for one.
        QTest::keyClicks(KeyTarget, QStringLiteral("typed words"));
        QTRY_VERIFY(FForm->Editor()->IsModified());

        const QString FileName = QDir(TempDir()).filePath(QStringLiteral("closed.html"));
        // Removes what an earlier run may have left behind, since the checks below take the
        // existence of the file as proof that it was saved.
        QFile::remove(FileName);
        QString Asked;
        AnswerModal<QMessageBox>([&Asked, Answer, FileName](QMessageBox *Box) {
            Asked = Box->text();
            // Only Save leads to a file dialog. Its answer must be in place before the button is
            // pressed, because the dialog opens as a result of that press.
            if (Answer == QMessageBox::Save)
                AnswerModal<QFileDialog>([FileName](QFileDialog *Dialog) {
                    if (auto *Name = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                        Name->setText(FileName);
                    static_cast<QDialog *>(Dialog)->accept();
                });
            Box->button(QMessageBox::StandardButton(Answer))->click();
        });
        // close() returns false when the window refuses to close, which is what Cancel must
        // achieve.
        QCOMPARE(FForm->close(), Closed);
        QVERIFY(Asked.contains(QLatin1String("not saved")));
        // The editor is destroyed when the window closes, so it is gone exactly in the rows where
        // the window did close.
        QCOMPARE(FForm->Editor() == nullptr, Closed);
        QFile Saved(FileName);
        // Opening succeeds only if the file is there, so this holds just for Save; after Discard
        // and Cancel nothing may have been written.
        QCOMPARE(Saved.open(QIODevice::ReadOnly), Answer == QMessageBox::Save);
        if (Answer == QMessageBox::Save)
            QVERIFY(Saved.readAll().contains("typed words"));
        // After Cancel the typed words must still be in the document and still count as unsaved,
        // so the next attempt to close can ask again.
        if (!Closed) {
            QVERIFY(FForm->Editor()->IsModified());
            QVERIFY(FForm->Editor()->Text().contains(QLatin1String("typed words")));
        }
    }

    // Open, edit, save under a new name (Ctrl+S), type once more, close and save: the file saved
    // as gets the last edit, the file first opened keeps what it had.
    void closeSavesToTheFileLastSavedAs()
    {
        const QByteArray First = "<html><body><p>first</p></body></html>";
        const QString FirstName = WriteFile("first.html", First);
        const QString SecondName = QDir(TempDir()).filePath(QStringLiteral("second.html"));
        // The file must not exist beforehand, so that the poll below sees the result of this save
        // and the dialog has no existing file to ask about.
        QFile::remove(SecondName);
        QWidget *Keys = OpenForEditing(FirstName, QStringLiteral("first"));
        QVERIFY(Keys);
        QVERIFY(Type(Keys, QStringLiteral("A"), QStringLiteral("firstA")));

        QString Shown;
        AnswerFileDialog(SecondName, &Shown);
        QTest::keyClick(Keys, Qt::Key_S, Qt::ControlModifier);
        // The file's content is awaited first and the cleared modified state further down. Both
        // must be settled before the next typing, or its change could be mistaken for the old one.
        QTRY_VERIFY(ReadFile(SecondName).contains("firstA"));
        QCOMPARE(Shown, QStringLiteral("saveAsDialog"));
        QCOMPARE(FForm->Editor()->FileName(), SecondName);
        QTRY_VERIFY(!FForm->Editor()->IsModified());

        // The file dialog has had the keyboard in the meantime, so the widget that takes the keys
        // and the caret are both set up again.
        Keys = FocusForTyping(Browser());
        QVERIFY(Keys && PlaceCaretAfter(Browser(), QStringLiteral("firstA")));
        QVERIFY(Type(Keys, QStringLiteral("B"), QStringLiteral("firstAB")));
        QString Asked;
        // No answer for a file dialog is prepared here: the document already has a name, and Save
        // has to write to it without asking for another.
        AnswerUnsaved(QMessageBox::Save, &Asked);
        QVERIFY(FForm->close());
        QVERIFY(Asked.contains(QLatin1String("not saved")));
        QVERIFY(ReadFile(SecondName).contains("firstAB"));
        // Compared byte for byte, so neither the save under the new name nor the one at closing
        // may have touched the file first opened.
        QCOMPARE(ReadFile(FirstName), First);
    }

    // Whatever replaces the document with unsaved changes asks first: Save writes them to the
    // file they came from, Discard drops them, Cancel keeps the document as it is.
    void replacingUnsavedWorkAsks_data()
    {
        QTest::addColumn<bool>("New");
        QTest::addColumn<int>("Answer");
        QTest::newRow("open, save") << false << int(QMessageBox::Save);
        QTest::newRow("open, discard") << false << int(QMessageBox::Discard);
        QTest::newRow("open, cancel") << false << int(QMessageBox::Cancel);
        QTest::newRow("new, discard") << true << int(QMessageBox::Discard);
        QTest::newRow("new, cancel") << true << int(QMessageBox::Cancel);
    }
    void replacingUnsavedWorkAsks()
    {
        QFETCH(bool, New);
        QFETCH(int, Answer);
        const QByteArray Kept = "<html><body><p>kept</p></body></html>";
        const QString KeptName = WriteFile("kept.html", Kept);
        const QString OtherName = WriteFile("other.html", "<html><body><p>other</p></body></html>");
        QWidget *Keys = OpenForEditing(KeptName, QStringLiteral("kept"));
        QVERIFY(Keys);
        QVERIFY(Type(Keys, QStringLiteral("Z"), QStringLiteral("keptZ")));

        QString Asked;
        // Set up before the key press, as the question comes up while that key is being handled.
        AnswerUnsaved(QMessageBox::StandardButton(Answer), &Asked);
        if (New) {
            QTest::keyClick(Keys, Qt::Key_N, Qt::ControlModifier);
        } else {
            // The open dialog gets its answer in advance as well, next to the one for the
            // question. The two wait for different dialog classes, so it does not matter here
            // which of the dialogs comes first.
            AnswerFileDialog(OtherName);
            QTest::keyClick(Keys, Qt::Key_O, Qt::ControlModifier);
        }
        QTRY_VERIFY(Asked.contains(QLatin1String("not saved")));
        if (Answer == QMessageBox::Cancel) {
            // Asked is filled before the button is pressed, so the question may still be open at
            // this point. The state is examined once no modal dialog is left.
            QTRY_VERIFY(!QApplication::activeModalWidget());
            QVERIFY2(FForm->Editor()->Text().contains(QLatin1String("keptZ")), qPrintable(FForm->Editor()->Text()));
            QVERIFY(FForm->Editor()->IsModified());
            QCOMPARE(FForm->Editor()->FileName(), KeptName);
        } else if (New) {
            // A new document belongs to no file, so the name must become empty, and it must start
            // without unsaved changes.
            QTRY_VERIFY(FForm->Editor()->FileName().isEmpty());
            QVERIFY(!FForm->Editor()->Text().contains(QLatin1String("kept")));
            QVERIFY(!FForm->Editor()->IsModified());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(ShownText().contains(QLatin1String("other")), LoadTimeout);
            QCOMPARE(FForm->Editor()->FileName(), OtherName);
        }
        // The typed "keptZ" may be in the file only if the answer was Save. For the other answers
        // the next check is stricter and wants the very bytes written at the start.
        QCOMPARE(ReadFile(KeptName).contains("keptZ"), Answer == QMessageBox::Save);
        if (Answer != QMessageBox::Save)
            QCOMPARE(ReadFile(KeptName), Kept);
    }

    // A save that fails when the window closes or another file opens keeps the window, the
    // document as it is and the files as they were.
    void failedSaveKeepsEverything_data()
    {
        QTest::addColumn<bool>("Close");
        QTest::newRow("close") << true;
        QTest::newRow("open") << false;
    }
    void failedSaveKeepsEverything()
    {
        QFETCH(bool, Close);
        const QString Folder = QDir(TempDir()).filePath(QStringLiteral("gone"));
        const QString Moved = QDir(TempDir()).filePath(QStringLiteral("moved"));
        // The first row leaves this folder behind, and renaming to a name already in use would
        // fail in the second.
        QDir(Moved).removeRecursively();
        // WriteFile() creates no folders, so the one for the page has to exist before it is
        // called.
        QVERIFY(QDir().mkpath(Folder));
        const QByteArray Content = "<html><body><p>there</p></body></html>";
        const QString Name = WriteFile("gone/page.html", Content);
        QVERIFY(!Name.isEmpty());
        const QString OtherName = WriteFile("elsewhere.html", "<html><body><p>elsewhere</p></body></html>");
        QWidget *Keys = OpenForEditing(Name, QStringLiteral("there"));
        QVERIFY(Keys);
        QVERIFY(Type(Keys, QStringLiteral("Q"), QStringLiteral("thereQ")));
        // The file's folder goes away: the save cannot write there.
        QVERIFY(QDir().rename(Folder, Moved));
        QString Asked;
        AnswerUnsaved(QMessageBox::Save, &Asked);
        if (Close) {
            // A false result means that the window stayed open because the changes could not be
            // written.
            QVERIFY(!FForm->close());
        } else {
            AnswerFileDialog(OtherName);
            QTest::keyClick(Keys, Qt::Key_O, Qt::ControlModifier);
            // Opening goes on after the key press has returned, so the failed save is awaited by
            // the error it reports. When closing, the result of close() is enough.
            QTRY_VERIFY(!CapturedErrors().isEmpty());
        }
        QVERIFY(Asked.contains(QLatin1String("not saved")));
        // Exactly one error: the failed save is reported, and reported once. It was expected, so
        // it is then taken off the list to let cleanup() pass.
        QCOMPARE(CapturedErrors().size(), 1);
        CapturedErrors().clear();
        QVERIFY(FForm->Editor());
        QVERIFY(FForm->isVisible());
        QVERIFY(FForm->Editor()->IsModified());
        QVERIFY(FForm->Editor()->Text().contains(QLatin1String("thereQ")));
        QCOMPARE(FForm->Editor()->FileName(), Name);
        // The original went away with its folder, so it is looked for under the new name, where it
        // must still have its first content.
        QCOMPARE(ReadFile(QDir(Moved).filePath(QStringLiteral("page.html"))), Content);
    }

    // The source view has a key of its own that works from the document; Ctrl+U there
    // underlines.
    void sourceViewKeyWorksFromTheDocument()
    {
        QWidget *Keys = OpenForEditing(WriteFile("keys.html", "<html><body><p>one word</p></body></html>"),
                                       QStringLiteral("one"));
        QVERIFY(Keys);
        // A word is selected so that the underline has something to apply to and leaves a mark in
        // the HTML that can be looked for, both in the page and later in its source.
        QVERIFY(SelectText(Browser(), QStringLiteral("word")));
        QTest::keyClick(Keys, Qt::Key_U, Qt::ControlModifier);
        QTRY_VERIFY2(BodyHTML(Browser()).contains(QLatin1String("<u>word</u>")), qPrintable(BodyHTML(Browser())));
        QVERIFY(!FForm->Editor()->SourceView());
        QTest::keyClick(Keys, Qt::Key_F12);
        QTRY_VERIFY(FForm->Editor()->SourceView());
        // The source editor gets the focus some time after it appears. The next F12 is sent to it
        // and not to the page, which shows that the key works from there too.
        QTRY_VERIFY(FForm->Editor()->SourceEditor()->hasFocus());
        QVERIFY(FForm->Editor()->SourceEditor()->toPlainText().contains(QLatin1String("<u>word</u>")));
        QTest::keyClick(FForm->Editor()->SourceEditor(), Qt::Key_F12);
        QTRY_VERIFY(!FForm->Editor()->SourceView());
        QVERIFY(FForm->findChild<QWidget *>(QStringLiteral("StatusBar1"))->toolTip().contains(QLatin1String("F12")));
    }

    // While the source shows, Find and Find and Replace work on the source text shown.
    void findInTheSourceViewSearchesTheSource()
    {
        QWidget *Keys = OpenForEditing(WriteFile("find.html", "<html><body><p>alpha beta</p></body></html>"),
                                       QStringLiteral("alpha"));
        QVERIFY(Keys);
        QTest::keyClick(Keys, Qt::Key_F12);
        QTRY_VERIFY(FForm->Editor()->SourceView());
        QPlainTextEdit *Source = FForm->Editor()->SourceEditor();
        QTRY_VERIFY(Source->hasFocus());
        QTest::keyClick(Source, Qt::Key_F, Qt::ControlModifier);
        QDialog *Dialog = nullptr;
        // The assignment is inside the polled condition on purpose: the dialog may not exist at
        // the first look, so each try searches again.
        QTRY_VERIFY((Dialog = FForm->Editor()->findChild<QDialog *>(QStringLiteral("replaceDialog"))) && Dialog->isVisible());
        auto *Find = Dialog->findChild<QLineEdit *>(QStringLiteral("findEdit"));
        QTRY_VERIFY(Find->hasFocus());
        QTest::keyClicks(Find, QStringLiteral("beta"));
        QTest::keyClick(Find, Qt::Key_Return);
        QCOMPARE(Source->textCursor().selectedText(), QStringLiteral("beta"));
        // The match is selected in the source text alone. The caret in the page was only placed
        // behind "alpha", so a selection there would mean that the search had gone to the hidden
        // document.
        QCOMPARE(FForm->Editor()->SelectionLength(), 0);
        // Replace All changes the source, which goes into the document with the view's end.
        Find->clear();
        QTest::keyClicks(Find, QStringLiteral("alpha"));
        QTest::keyClicks(Dialog->findChild<QLineEdit *>(QStringLiteral("replaceEdit")), QStringLiteral("gamma"));
        QTest::mouseClick(Dialog->findChild<QPushButton *>(QStringLiteral("replaceAllButton")), Qt::LeftButton);
        QVERIFY(Source->toPlainText().contains(QLatin1String("gamma beta")));
        // While the source view is open its text and the document differ: "gamma" stands in the
        // source and reaches the document when F12 ends the view, as the last check of this test
        // shows.
        QVERIFY(!FForm->Editor()->Text().contains(QLatin1String("gamma")));
        // An edit of the source is an unsaved change like any other.
        QTRY_COMPARE(FForm->windowTitle(), QStringLiteral("Form1 - find.html*"));
        Dialog->close();
        FForm->activateWindow();
        Source->setFocus();
        // F12 goes to the source editor, so the form has to be active again and the editor has to
        // have the focus after the dialog is closed.
        QTRY_VERIFY(FForm->isActiveWindow() && Source->hasFocus());
        QTest::keyClick(Source, Qt::Key_F12);
        QTRY_VERIFY(FForm->Editor()->Text().contains(QLatin1String("gamma beta")));
    }

    // In the picture dialog, Return after Browse is OK, not Browse again.
    void pictureDialogReturnAfterBrowseIsOk()
    {
        const QString Picture = WriteFile("dot.png", QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
        QWidget *Keys = OpenForEditing(WriteFile("picture.html", "<html><body><p>here</p></body></html>"),
                                       QStringLiteral("here"));
        QVERIFY(Keys);
        // Counts the file choosers that open during the whole test. One is expected, from the
        // click on Browse; a second would mean that Return had pressed Browse again.
        int Choosers = 0;
        QString Asked;
        // Watches for a second chooser until the test ends.
        QObject Scope;
        // The callbacks are nested as the dialogs are: the outer one runs in the picture dialog,
        // the next in the chooser that Browse opens, and the innermost when the picture dialog is
        // back in front. They refer to the test's variables directly, which works because the
        // click on dbInsertImage comes back only after the picture dialog has ended.
        AnswerModal<QDialog>([&](QDialog *Dialog) {
            Asked = Dialog->objectName();
            auto *Browse = Dialog->findChild<QPushButton *>(QStringLiteral("pictureBrowse"));
            if (!Browse) {
                Dialog->reject();
                return;
            }
            // The chooser answers itself, then Return goes to the dialog's focused widget; a
            // second chooser is counted and cancelled.
            AnswerModal<QFileDialog>([&, Dialog](QFileDialog *Chooser) {
                ++Choosers;
                if (auto *Name = Chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    Name->setText(Picture);
                static_cast<QDialog *>(Chooser)->accept();
                // Set up after the chooser has been accepted, because a QFileDialog is itself a
                // QDialog and could otherwise be taken for the picture dialog.
                AnswerModal<QDialog>([&](QDialog *Back) {
                    // Belongs to Scope, which is declared after Choosers and so is destroyed
                    // before it. The timer is thus gone before the counter that its callback
                    // changes.
                    auto *Again = new QTimer(&Scope);
                    connect(Again, &QTimer::timeout, &Scope, [&] {
                        if (auto *Chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                            ++Choosers;
                            Chooser->reject();
                        }
                    });
                    Again->start(10);
                    // If Return did open a second chooser, this call would wait inside it. The
                    // timer started just before keeps firing there and rejects it, so the test
                    // fails by its count and does not hang.
                    QTest::keyClick(Back->focusWidget() ? Back->focusWidget() : Back, Qt::Key_Return);
                    // A picture dialog that Return has not closed is rejected, so that the click
                    // that opened it returns and the checks below can report the failure.
                    if (Back->isVisible())
                        Back->reject();
                });
            });
            QTest::mouseClick(Browse, Qt::LeftButton);
        });
        MouseClick("dbInsertImage");
        QCOMPARE(Asked, QStringLiteral("pictureSourceDialog"));
        QTRY_VERIFY2(BodyHTML(Browser()).contains(QLatin1String("dot.png")), qPrintable(BodyHTML(Browser())));
        QCOMPARE(Choosers, 1);
    }

    // At the smallest size the document gets the room, and every tool-bar command stays within
    // reach: the buttons the bar has no room for are in its overflow menu.
    void smallestWindowKeepsTheDocumentAndEveryCommand()
    {
        CreateForm(true);
        // Makes the fake engine report that there is nothing to undo, so the Undo entry has to be
        // greyed even after Edit has been pressed.
        FEngine->UndoAvailableValue = false;
        FForm->resize(600, 450);
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        Click("dbEditDocument");
        // The size must still be what was asked for: a minimum size larger than 600 by 450 would
        // have made the window grow.
        QCOMPARE(FForm->size(), QSize(600, 450));
        QTRY_VERIFY2(FForm->Editor()->height() >= 150, qPrintable(QString::number(FForm->Editor()->height())));
        // At this size the rich edit gives up part of its height of 210, but it must keep at least
        // 40 and stay between the page control and the bottom of the window.
        QVERIFY(FForm->RichEdit1->height() >= 40);
        QVERIFY(FForm->RichEdit1->geometry().bottom() < FForm->height());
        QVERIFY(FForm->RichEdit1->geometry().top() > FForm->PageControl1->geometry().bottom());

        QToolBar *Bar = FForm->toolbarDBHTMLEditor;
        QToolButton *More = nullptr;
        // The bar's own overflow button is a plain QToolButton, while the form's buttons are of
        // the derived class TToolButton. The one that fails the cast is the overflow button.
        for (QToolButton *Button : Bar->findChildren<QToolButton *>())
            if (!qobject_cast<TToolButton *>(Button))
                More = Button;
        QVERIFY(More && More->isVisible());
        QStringList Listed;
        bool Shown = false;
        bool UndoGreyed = false;
        // The menu is open while the click that opened it may still be waiting for it to close, so
        // it is examined from a timer that fires in the meantime. A tick that finds no popup yet
        // does nothing.
        auto *Poll = new QTimer(this);
        connect(Poll, &QTimer::timeout, this, [&, Poll] {
            auto *Menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!Menu)
                return;
            // The work is done at the first tick that finds the menu. The timer is released with
            // deleteLater(), since it must not be destroyed while its own signal is being handled.
            Poll->deleteLater();
            Shown = true;
            // Right under the button, within the window.
            QVERIFY(Menu->geometry().right() <= FForm->geometry().right());
            // With nothing to undo, the Undo entry is greyed like the button.
            QAction *Link = nullptr;
            for (QAction *Action : Menu->actions()) {
                Listed << Action->text();
                if (Action->text() == QLatin1String("Undo"))
                    UndoGreyed = !Action->isEnabled();
                if (Action->text() == QLatin1String("Insert Hyperlink"))
                    Link = Action;
            }
            if (Link) {
                // The entry is run from the keyboard, which also closes the menu. Without such an
                // entry the menu is closed by hand, so that the test can go on to its checks.
                Menu->setActiveAction(Link);
                QTest::keyClick(Menu, Qt::Key_Return);
            } else {
                Menu->close();
            }
        });
        Poll->start(10);
        // Drops the designMode call made by Edit, so the last check sees just the command that the
        // menu entry runs.
        FEngine->ClearCalls();
        QTest::mouseClick(More, Qt::LeftButton);
        QTRY_VERIFY(Shown);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Every button that is neither shown on the bar nor hidden for good is in the menu.
        for (TToolButton *Button : Bar->findChildren<TToolButton *>()) {
            if (Button->Style() == TToolButton::tbsSeparator || Button->Style() == TToolButton::tbsDivider
                || Button->objectName() == QLatin1String("dbMakeAbsolute"))
                continue;
            // A button counts as being on the bar only if its whole rectangle fits; one that is
            // cut off at the edge has to be in the menu as well. The menu entries carry the
            // tooltips of the buttons, because some captions are empty or are only names.
            const bool OnBar = Button->isVisible() && Bar->rect().contains(Button->geometry());
            QVERIFY2(OnBar || Listed.contains(Button->toolTip()), qPrintable(Button->objectName()));
        }
        // A box the bar has no room for is listed too, as a submenu of its entries.
        for (QComboBox *Box : Bar->findChildren<QComboBox *>(Qt::FindDirectChildrenOnly)) {
            const bool OnBar = Box->isVisible() && Bar->rect().contains(Box->geometry());
            QVERIFY2(OnBar || Listed.contains(Box->toolTip()), qPrintable(Box->objectName()));
        }
        // These four must be in the menu at this width, whatever the loop above found. Otherwise
        // the test could pass with a bar that had moved nothing.
        for (const char *Hint : {"Undo", "Redo", "Insert Hyperlink", "Insert Image"})
            QVERIFY2(Listed.contains(QLatin1String(Hint)), qPrintable(Listed.join(QLatin1Char(','))));
        QVERIFY(UndoGreyed);
        // The entry in the menu must run the same single command as the button itself does in
        // buttonsRunTheirCommands.
        QCOMPARE(CommandCalls(FEngine), QStringList{QStringLiteral("IHTMLDocument2.execCommand(\"createlink\", true, 0)")});
    }

    // The title names the file with a mark while it has unsaved changes, the status line says
    // whether the document is viewed, edited or shown as source, and the editing buttons are
    // greyed while it is only viewed.
    void titleStatusAndButtonsFollowTheDocument()
    {
        const QString Name = WriteFile("shown.html", "<html><body><p>shown</p></body></html>");
        ShowWithDocument();
        auto *Status = FForm->findChild<QWidget *>(QStringLiteral("StatusBar1"));
        QVERIFY(Status && Status->isVisible());
        // The status line consists of several labels. Their texts are joined so that a check need
        // not know which of them holds the state and which the path.
        const auto StatusText = [Status] {
            QStringList Texts;
            for (QLabel *Label : Status->findChildren<QLabel *>())
                Texts << Label->text();
            return Texts.join(QLatin1Char(' '));
        };
        const QList<QAbstractButton *> Editing{FForm->dbBold, FForm->dbPaste, FForm->dbInsertLink, FForm->dbAlignLeft,
                                               FForm->dbFGColor};
        // Counts the enabled buttons, because a plain yes or no would hide a mixed state: 0 means
        // that none is enabled, and the size of the list, here 5, that all are.
        const auto EditingEnabled = [&Editing] {
            int Enabled = 0;
            for (QAbstractButton *Button : Editing)
                Enabled += Button->isEnabled();
            return Enabled;
        };
        QCOMPARE(FForm->windowTitle(), QStringLiteral("Form1"));
        QTRY_VERIFY(StatusText().contains(QLatin1String("Viewing")));
        QCOMPARE(EditingEnabled(), 0);
        QVERIFY(!FForm->dbUndo->isEnabled() && !FForm->dbRedo->isEnabled());
        QVERIFY(FForm->dbOpenDocument->isEnabled() && FForm->dbEditDocument->isEnabled() && FForm->dbFind->isEnabled());

        AnswerFileDialog(Name);
        MouseClick("dbOpenDocument");
        // The title shows just the file's name, while the status line is expected to hold the full
        // path with the platform's own separators.
        QTRY_COMPARE_WITH_TIMEOUT(FForm->windowTitle(), QStringLiteral("Form1 - shown.html"), LoadTimeout);
        QVERIFY(StatusText().contains(QLatin1String("Viewing")));
        QVERIFY(StatusText().contains(QDir::toNativeSeparators(Name)));
        MouseClick("dbEditDocument");
        QTRY_VERIFY(StatusText().contains(QLatin1String("Editing")));
        QCOMPARE(EditingEnabled(), Editing.size());
        // Undo and Redo follow the history: nothing to take back yet.
        QVERIFY(!FForm->dbUndo->isEnabled() && !FForm->dbRedo->isEnabled());

        QWidget *Keys = FocusForTyping(Browser());
        QVERIFY(Keys && PlaceCaretAfter(Browser(), QStringLiteral("shown")));
        QVERIFY(Type(Keys, QStringLiteral("!"), QStringLiteral("shown!")));
        QTRY_COMPARE(FForm->windowTitle(), QStringLiteral("Form1 - shown.html*"));
        QTRY_VERIFY(FForm->dbUndo->isEnabled());
        QVERIFY(!FForm->dbRedo->isEnabled());
        // A single character was typed, so one Undo empties the history: Undo goes grey and Redo
        // becomes available. Redo turns this round again.
        MouseClick("dbUndo");
        QTRY_VERIFY(FForm->dbRedo->isEnabled());
        QTRY_VERIFY(!FForm->dbUndo->isEnabled());
        MouseClick("dbRedo");
        QTRY_VERIFY(FForm->dbUndo->isEnabled());
        QTRY_VERIFY(!FForm->dbRedo->isEnabled());

        QTest::keyClick(Keys, Qt::Key_F12);
        QTRY_VERIFY(StatusText().contains(QLatin1String("Source")));
        // The editing buttons act on the page, which is hidden while the source shows, so they are
        // greyed although editing has not ended. Leaving the source must bring back "Editing" and
        // not "Viewing".
        QCOMPARE(EditingEnabled(), 0);
        QTest::keyClick(FForm->Editor()->SourceEditor(), Qt::Key_F12);
        QTRY_VERIFY(StatusText().contains(QLatin1String("Editing")));

        // A save under a new name names it and takes the mark away; a new load ends editing.
        const QString SavedName = QDir(TempDir()).filePath(QStringLiteral("shown-too.html"));
        // Removed first so that the dialog finds no file of that name and saves without asking
        // whether to replace it.
        QFile::remove(SavedName);
        AnswerFileDialog(SavedName);
        QTest::keyClick(FForm.get(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(FForm->windowTitle(), QStringLiteral("Form1 - shown-too.html"));
        QVERIFY(StatusText().contains(QDir::toNativeSeparators(SavedName)));
        // The document has just been saved, so opening the first file again must raise no question
        // about unsaved changes; no answer is prepared for one.
        AnswerFileDialog(Name);
        MouseClick("dbOpenDocument");
        QTRY_VERIFY_WITH_TIMEOUT(StatusText().contains(QLatin1String("Viewing")), LoadTimeout);
        QCOMPARE(EditingEnabled(), 0);
    }

    void closingDestroysTheEditorBeforeTheForm()
    {
        CreateForm(true);
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        // Both callbacks below write to this list by reference. The form is therefore destroyed
        // within the test and not left to cleanup(), when the list would no longer exist.
        QStringList Order;
        connect(FForm->Editor(), &QObject::destroyed, this, [&Order] { Order << QStringLiteral("editor"); });
        connect(FForm.get(), &QObject::destroyed, this, [&Order] { Order << QStringLiteral("form"); });
        QVERIFY(FForm->close());
        // Closing destroys the editor alone. The form object lives on, because FForm still owns
        // it.
        QCOMPARE(Order, QStringList{QStringLiteral("editor")});
        QVERIFY(!FForm->Editor());
        QVERIFY(!FForm->TabSheet1->findChild<TZoHTMLEditor *>());
        // The handlers find no editor once it is gone and do nothing.
        for (const char *Button : {"dbEditDocument", "dbSaveDocument", "Button1", "dbBold"})
            Click(Button);
        // Now the form follows, and the list must show the editor before it.
        FForm.reset();
        QCOMPARE(Order, (QStringList{QStringLiteral("editor"), QStringLiteral("form")}));
    }
};

// Written out instead of using QTEST_MAIN, because that would create a plain Qt application
// object. The tests need TApplication, whose handling of exceptions that leave an event handler is
// itself under test.
int main(int argc, char **argv)
{
    // The form runs under the program's own application object.
    TApplication Application(argc, argv);
    // Declared after the application object and so destroyed before it. This keeps the order Qt
    // requires, since a form still held by the test object is a widget and must not outlive the
    // application.
    TestFrmMain Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_frmmain.moc"

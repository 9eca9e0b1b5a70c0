// The engine's own dialogs, answered as a person would: picture, hyperlink, find, save-as and
// print preview.
#include "ModalAnswer.h"
#include "TestSupport.h"

#include "engine/WebBrowser.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace TestSupport;

namespace {
// Answers the next modal dialog, which must be the one named AName, with AAnswer (which accepts
// or rejects it).
void AnswerModal(const QString &AName, std::function<void(QDialog *)> AAnswer)
{
    ::AnswerModal<QDialog>([AName, AAnswer](QDialog *ADialog) {
        // QFAIL returns from this lambda only, so the reject has to come before it. Otherwise the
        // wrong dialog would stay open and hold up the command that opened it.
        if (ADialog->objectName() != AName) {
            ADialog->reject();
            QFAIL(qPrintable(QStringLiteral("expected the dialog %1, got %2").arg(AName, ADialog->objectName())));
        }
        AAnswer(ADialog);
    });
}
}

// The modal tests hand over their answer before they run the command, because the command returns
// only once its dialog is closed. The find dialog is answered differently: it stays open beside
// the page, so its test looks it up and drives it directly.
class TestEngineDialogs : public QObject
{
    Q_OBJECT

private:
    // Made anew in init() and destroyed in cleanup(), so a test's selection, edits and open
    // dialogs do not reach the next one.
    std::unique_ptr<TWebBrowser> FBrowser;
    IHTMLDocument2Ptr Doc() { return Supports<IHTMLDocument2>(FBrowser->Document()); }
    void Load(const QByteArray &AHTML)
    {
        LoadHTML(FBrowser.get(), AHTML);
        // Set after the load, on the document just loaded, because the editing commands need an
        // editable document.
        Doc()->setDesignMode(QStringLiteral("On"));
    }

private slots:
    void init()
    {
        FBrowser = OpenBrowser({640, 480}, TShow::Shown);
        // Ends init() on a null browser, before Load would dereference it.
        QVERIFY(FBrowser);
        Load("<html><body><p>alpha beta gamma</p></body></html>");
    }
    void cleanup() { FBrowser.reset(); }

    void pictureDialogInsertsALocalPicture()
    {
        // The space in the name makes this a path that has to survive the turn into a file URL;
        // the naturalWidth check below shows that the URL still finds the file.
        const QString File = TempDir() + QStringLiteral("/red dot.png");
        QImage Image(8, 8, QImage::Format_RGB32);
        Image.fill(Qt::red);
        QVERIFY(Image.save(File));
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("beta")));
        AnswerModal(QStringLiteral("pictureSourceDialog"), [File](QDialog *ADialog) {
            ADialog->findChild<QLineEdit *>(QStringLiteral("pictureSource"))->setText(File);
            ADialog->accept();
        });
        // The second argument, true, asks for the dialog; the third carries no address, so the one
        // typed into the dialog is what gets inserted.
        QVERIFY(Doc()->execCommand(QStringLiteral("InsertImage"), true, 0));
        QVERIFY(BodyHTML(FBrowser.get()).contains(QStringLiteral("<img src=\"file:///")));
        // The picture takes the place of the selected word instead of being added beside it.
        QVERIFY(!BodyHTML(FBrowser.get()).contains(QStringLiteral("beta")));
        // A picture that failed to load also reports complete, but with a natural width of 0, so
        // the width of 8 set above is what proves it. Loading goes on after the command returns,
        // hence the polling.
        QTRY_VERIFY(Evaluate(FBrowser.get(), QStringLiteral("document.images[0].complete && document.images[0].naturalWidth === 8")).toBool());
    }

    void cancelledDialogsChangeNothing_data()
    {
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QString>("Dialog");
        QTest::addRow("picture") << QStringLiteral("InsertImage") << QStringLiteral("pictureSourceDialog");
        QTest::addRow("hyperlink") << QStringLiteral("createlink") << QStringLiteral("hyperlinkURLDialog");
    }
    void cancelledDialogsChangeNothing()
    {
        QFETCH(QString, Command);
        QFETCH(QString, Dialog);
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("beta")));
        const QString Before = BodyHTML(FBrowser.get());
        AnswerModal(Dialog, [](QDialog *ADialog) { ADialog->reject(); });
        // A cancelled dialog makes the command return false. The name check in AnswerModal matters
        // here, since a wrong dialog is rejected too and would otherwise look the same.
        QVERIFY(!Doc()->execCommand(Command, true, 0));
        QCOMPARE(BodyHTML(FBrowser.get()), Before);
    }

    void hyperlinkDialogLinksTheSelection()
    {
        QVERIFY(SelectText(FBrowser.get(), QStringLiteral("beta")));
        AnswerModal(QStringLiteral("hyperlinkURLDialog"), [](QDialog *ADialog) {
            ADialog->findChild<QLineEdit *>(QStringLiteral("hyperlinkURL"))->setText(QStringLiteral("https://example.org/a?b=1&c=2"));
            ADialog->accept();
        });
        QVERIFY(Doc()->execCommand(QStringLiteral("createlink"), true, 0));
        // The address is typed with a plain ampersand and read back as an escaped one, because
        // BodyHTML gives serialised HTML.
        QCOMPARE(BodyHTML(FBrowser.get()), QStringLiteral("<p>alpha <a href=\"https://example.org/a?b=1&amp;c=2\">beta</a> gamma</p>"));
    }

    void findDialogFindsAndReportsNotFound()
    {
        Supports<IOleCommandTarget>(FBrowser->Document())->Exec(CGID_MSHTML, IDM_FIND, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
        QWidget *Dialog = nullptr;
        // The assignment is repeated at each attempt and leaves Dialog set for the lines below.
        QTRY_VERIFY((Dialog = FBrowser->findChild<QWidget *>(QStringLiteral("findDialog"))) && Dialog->isVisible());
        auto *Text = Dialog->findChild<QLineEdit *>(QStringLiteral("findText"));
        auto *Status = Dialog->findChild<QLabel *>(QStringLiteral("findStatus"));
        Text->setText(QStringLiteral("gamma"));
        Dialog->findChild<QPushButton *>(QStringLiteral("findNext"))->click();
        QTRY_COMPARE(Evaluate(FBrowser.get(), QStringLiteral("String(getSelection())")).toString(), QStringLiteral("gamma"));
        QVERIFY(Status->text().isEmpty());
        // This word is not in the document, so the same dialog has to go from an empty status to a
        // message.
        Text->setText(QStringLiteral("delta"));
        Dialog->findChild<QPushButton *>(QStringLiteral("findNext"))->click();
        QTRY_VERIFY(Status->text().contains(QStringLiteral("not found")));
    }

    void saveAsWritesTheDocument()
    {
        const QString File = TempDir() + QStringLiteral("/saved-as.html");
        AnswerModal(QStringLiteral("saveAsDialog"), [File](QDialog *ADialog) {
            // Typed into the name field, as a person would.
            ADialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(File);
            QMetaObject::invokeMethod(ADialog, "accept");
        });
        FBrowser->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT);
        // Read without waiting, so the file must be complete when ExecWB returns.
        QFile Saved(File);
        QVERIFY(Saved.open(QIODevice::ReadOnly));
        QVERIFY(Saved.readAll().contains("alpha beta gamma"));
    }

    void printPreviewShowsPages()
    {
        // Stays at -1 if the dialog never appears or shows no pages, so the last check fails in
        // those cases too.
        int Pages = -1;
        AnswerModal(QStringLiteral("printPreviewDialog"), [&Pages](QDialog *ADialog) {
            auto *Preview = ADialog->findChild<QPrintPreviewWidget *>();
            // The preview may not have laid out its pages when the dialog opens, so the count is
            // polled.
            QTRY_VERIFY(Preview->pageCount() > 0);
            Pages = Preview->pageCount();
            ADialog->reject();
        });
        FBrowser->ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DODEFAULT);
        QVERIFY(Pages > 0);
    }
};

QTEST_MAIN(TestEngineDialogs)
#include "tst_enginedialogs.moc"

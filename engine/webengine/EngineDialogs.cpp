// The engine's own dialogs.
#include "engine/webengine/EngineDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A small modal dialog with one line of input and OK / Cancel; with ABrowseName, a button of that
// name beside the line chooses a picture file for it.
QString AskLine(QWidget *AParent, const QString &ATitle, const QString &ALabel, const QString &AName,
                const QString &AInitial, const QString &ABrowseName)
{
    // The dialog is a local and exec() below blocks until it closes, so the browse handler can
    // hold a reference to it and a plain pointer to the line.
    QDialog Dialog(AParent);
    // The dialog's object name derives from the line's: "pictureSource" gives
    // "pictureSourceDialog". Renaming one renames both.
    Dialog.setObjectName(AName + QStringLiteral("Dialog"));
    Dialog.setWindowTitle(ATitle);
    auto *Layout = new QVBoxLayout(&Dialog);
    auto *Row = new QHBoxLayout;
    auto *Edit = new QLineEdit(AInitial, &Dialog);
    Edit->setObjectName(AName);
    Edit->setMinimumWidth(320);
    Row->addWidget(new QLabel(ALabel, &Dialog));
    Row->addWidget(Edit);
    if (!ABrowseName.isEmpty()) {
        auto *Browse = new QPushButton(QObject::tr("Browse..."), &Dialog);
        Browse->setObjectName(ABrowseName);
        // Return stays OK's: a button that was pressed last would otherwise take it.
        Browse->setAutoDefault(false);
        QObject::connect(Browse, &QPushButton::clicked, &Dialog, [&Dialog, Edit] {
            const QString File = QFileDialog::getOpenFileName(
                &Dialog, QObject::tr("Choose a picture"), QString(),
                QObject::tr("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.svg *.webp);;All files (*)"));
            // A cancelled file chooser returns an empty string; the text already typed must
            // survive that.
            if (!File.isEmpty())
                Edit->setText(File);
            Edit->setFocus();
        });
        Row->addWidget(Browse);
    }
    Layout->addLayout(Row);
    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
    // Return must confirm the line wherever the focus is, so OK is the explicit default and Cancel
    // may not become it when it gains focus.
    Buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    Buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
    QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    QObject::connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    Layout->addWidget(Buttons);
    Edit->selectAll();
    // Cancelling gives an empty string, and so does OK on a blank line; callers cannot tell the
    // two apart and treat both as no answer.
    if (Dialog.exec() != QDialog::Accepted)
        return QString();
    // Trimming here means that a line of spaces also counts as empty for the callers' checks.
    return Edit->text().trimmed();
}

} // namespace

QString EngineDialogs::AskPicture(QWidget *AParent)
{
    const QString Source = AskLine(AParent, QObject::tr("Picture"), QObject::tr("Picture source:"),
                                   QStringLiteral("pictureSource"), QString(), QStringLiteral("pictureBrowse"));
    if (Source.isEmpty())
        return QString();
    // A typed path is a local file; anything with a scheme is taken as a URL.
    const QUrl URL(Source);
    if (QFileInfo(Source).isAbsolute() || URL.scheme().isEmpty() || URL.scheme().size() == 1)
        return QUrl::fromLocalFile(QFileInfo(Source).absoluteFilePath()).toString(QUrl::FullyEncoded);
    return URL.toString(QUrl::FullyEncoded);
}

QString EngineDialogs::AskHyperlink(QWidget *AParent, const QString &AInitial)
{
    // The empty browse name leaves out the button. AInitial is shown selected, so typing replaces
    // it.
    QString URL = AskLine(AParent, QObject::tr("Hyperlink"), QObject::tr("URL:"),
                          QStringLiteral("hyperlinkURL"), AInitial, QString());
    // The prompt's own "http://" left alone means no link.
    if (URL == QLatin1String("http://") || URL == QLatin1String("https://"))
        return QString();
    // Unlike AskPicture, this adds no scheme and does no encoding: the text goes back as typed,
    // apart from the trimming.
    return URL;
}

QString EngineDialogs::AskSaveFileName(QWidget *AParent, const QString &ASuggestion)
{
    QFileDialog Dialog(AParent, QObject::tr("Save HTML Document"), ASuggestion,
                       QObject::tr("HTML documents (*.htm *.html);;All files (*)"));
    Dialog.setObjectName(QStringLiteral("saveAsDialog"));
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A native dialog is drawn by the platform and has no Qt child widgets to find by object name,
    // so Qt's own is forced.
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The suffix is added just to names without one: "page" becomes "page.html", while "page.htm"
    // stays.
    Dialog.setDefaultSuffix(QStringLiteral("html"));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return QString();
    return Dialog.selectedFiles().first();
}

TFindDialog::TFindDialog(QWidget *AParent, TSearch ASearch)
    : QDialog(AParent), FSearch(std::move(ASearch))
{
    setObjectName(QStringLiteral("findDialog"));
    setWindowTitle(tr("Find"));
    // Closing deletes the dialog, so it must be created with new, and nobody may keep a plain
    // pointer to it past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *Layout = new QVBoxLayout(this);
    auto *Row = new QHBoxLayout;
    FText = new QLineEdit(this);
    FText->setObjectName(QStringLiteral("findText"));
    Row->addWidget(new QLabel(tr("Find what:"), this));
    Row->addWidget(FText);
    auto *FindNextButton = new QPushButton(tr("Find Next"), this);
    FindNextButton->setObjectName(QStringLiteral("findNext"));
    FindNextButton->setDefault(true);
    Row->addWidget(FindNextButton);
    Layout->addLayout(Row);
    auto *Options = new QHBoxLayout;
    FMatchCase = new QCheckBox(tr("Match case"), this);
    FMatchCase->setObjectName(QStringLiteral("matchCase"));
    Options->addWidget(FMatchCase);
    auto *Direction = new QGroupBox(tr("Direction"), this);
    auto *DirectionLayout = new QHBoxLayout(Direction);
    // Both radio buttons have the group box as parent, which makes them exclude each other.
    // FindNext can therefore read the direction from FUp alone.
    FUp = new QRadioButton(tr("Up"), Direction);
    FUp->setObjectName(QStringLiteral("directionUp"));
    FDown = new QRadioButton(tr("Down"), Direction);
    FDown->setObjectName(QStringLiteral("directionDown"));
    FDown->setChecked(true);
    DirectionLayout->addWidget(FUp);
    DirectionLayout->addWidget(FDown);
    Options->addWidget(Direction);
    Layout->addLayout(Options);
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("findStatus"));
    Layout->addWidget(FStatus);
    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box reports it through rejected, not accepted.
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    Layout->addWidget(Buttons);
    connect(FindNextButton, &QPushButton::clicked, this, &TFindDialog::FindNext);
}

void TFindDialog::FindNext()
{
    const QString Text = FText->text();
    // With nothing to look for, or no search function, the previous status text stays as it is.
    if (Text.isEmpty() || !FSearch)
        return;
    // The answer may come later, so the old message goes first; otherwise it would seem to belong
    // to the running search.
    FStatus->clear();
    // The user may close the dialog before the search answers, which deletes the label. The
    // callback therefore captures a QPointer, which turns null then, and not the dialog itself.
    // Text is captured by value, so the message names what was searched even if the line has
    // changed since.
    QPointer<QLabel> Status = FStatus;
    FSearch(Text, FMatchCase->isChecked(), FUp->isChecked(), [Status, Text](bool AFound) {
        if (Status)
            Status->setText(AFound ? QString() : tr("\"%1\" was not found.").arg(Text));
    });
}

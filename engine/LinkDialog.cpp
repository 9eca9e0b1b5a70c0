// TLinkDialog: a link's properties.
#include "engine/LinkDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Lets the user edit a link's properties in a modal form and hands them back as a value. The
// constructor fills the fields from the given properties and sends OK through Check(), which
// accepts the dialog only when the address passes. Properties() reads the widgets afresh on each
// call, so edits reach the caller only through it. The dialog is the parent of its widgets and
// deletes them.
TLinkDialog::TLinkDialog(const TLinkProperties &AProperties, bool AExisting, QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("linkDialog"));
    setWindowTitle(AExisting ? tr("Edit Link") : tr("Insert Link"));
    const auto Field = [this](const char *AName, const QString &AValue) {
        auto *Edit = new QLineEdit(AValue, this);
        Edit->setObjectName(QLatin1String(AName));
        return Edit;
    };
    FAddress = Field("address", AProperties.Address);
    // Only a hint: text() stays empty until something is typed, so Check() still refuses an
    // untouched field.
    FAddress->setPlaceholderText(QStringLiteral("https://"));
    FText = Field("text", AProperties.Text);
    FTitle = Field("title", AProperties.Title);
    FNewWindow = new QCheckBox(tr("Open in a &new window"), this);
    FNewWindow->setObjectName(QStringLiteral("newWindow"));
    FNewWindow->setChecked(AProperties.NewWindow);
    FError = new QLabel(this);
    FError->setObjectName(QStringLiteral("error"));
    FError->setWordWrap(true);
    FError->setStyleSheet(QStringLiteral("color: #b00020"));
    FError->hide();
    // A refusal disappears as soon as the address is edited.
    connect(FAddress, &QLineEdit::textChanged, FError, &QWidget::hide);

    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TLinkDialog::Check);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (AExisting) {
        QPushButton *Remove = Buttons->addButton(tr("&Remove Link"), QDialogButtonBox::DestructiveRole);
        Remove->setObjectName(QStringLiteral("removeLink"));
        // Skips Check(), so a link whose address is refused can still be removed.
        connect(Remove, &QPushButton::clicked, this, [this] { done(Removed); });
    }
    auto *Layout = new QFormLayout(this);
    Layout->addRow(tr("&Address:"), FAddress);
    Layout->addRow(tr("&Text:"), FText);
    Layout->addRow(tr("T&itle:"), FTitle);
    Layout->addRow(FNewWindow);
    Layout->addRow(FError);
    Layout->addRow(Buttons);
}

void TLinkDialog::Check()
{
    const QString Address = FAddress->text().trimmed();
    // Tested first because IsSafe() takes text without a scheme, even none at all, as relative and
    // returns true.
    if (Address.isEmpty()) {
        FError->setText(tr("Enter the address the link goes to."));
    } else if (!LinkAddress::IsSafe(Address)) {
        FError->setText(tr("A link may only go to an http, https, mailto or file address, or one relative to the "
                           "document: \"%1\" is not allowed.")
                            .arg(Address));
    } else {
        accept();
        return;
    }
    FError->show();
    FAddress->setFocus();
}

TLinkProperties TLinkDialog::Properties() const
{
    // Trimmed as in Check(), so the address returned is the one tested there. The values follow
    // the field order of TLinkProperties.
    return {FAddress->text().trimmed(), FText->text(), FTitle->text(), FNewWindow->isChecked()};
}

// TReplaceDialog: find and replace.
#include "editor/ReplaceDialog.h"

#include "engine/ExceptionGuard.h"
#include "engine/WebBrowser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TReplaceDialog::TReplaceDialog(TWebBrowser *ABrowser, QWidget *AParent)
    : QDialog(AParent)
    , FBrowser(ABrowser)
{
    setObjectName(QStringLiteral("replaceDialog"));
    setWindowTitle(tr("Find and Replace"));
    FFind = new QLineEdit(this);
    FFind->setObjectName(QStringLiteral("findEdit"));
    FReplace = new QLineEdit(this);
    FReplace->setObjectName(QStringLiteral("replaceEdit"));
    FMatchCase = new QCheckBox(tr("Match &case"), this);
    FMatchCase->setObjectName(QStringLiteral("matchCase"));
    FWholeWords = new QCheckBox(tr("&Whole words"), this);
    FWholeWords->setObjectName(QStringLiteral("wholeWords"));
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("status"));

    auto *Fields = new QFormLayout;
    Fields->addRow(tr("&Find:"), FFind);
    Fields->addRow(tr("Replace &with:"), FReplace);
    auto *Buttons = new QDialogButtonBox(this);
    const auto Add = [&](const QString &AText, const char *AName, auto ASlot) {
        QPushButton *Button = Buttons->addButton(AText, QDialogButtonBox::ActionRole);
        Button->setObjectName(QLatin1String(AName));
        Button->setAutoDefault(false);
        connect(Button, &QPushButton::clicked, this, [this, ASlot] { RunGuarded([&] { ASlot(); }); });
        return Button;
    };
    Add(tr("&Next"), "nextButton", [this] { FindNext(false); })->setDefault(true);
    Add(tr("&Previous"), "previousButton", [this] { FindNext(true); });
    Add(tr("&Replace"), "replaceButton", [this] { ReplaceOne(); });
    Add(tr("Replace &All"), "replaceAllButton", [this] { ReplaceEvery(); });
    Buttons->addButton(QDialogButtonBox::Close);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *Layout = new QVBoxLayout(this);
    Layout->addLayout(Fields);
    Layout->addWidget(FMatchCase);
    Layout->addWidget(FWholeWords);
    Layout->addWidget(FStatus);
    Layout->addWidget(Buttons);
}

TFindFlags TReplaceDialog::Flags(bool ABackward) const
{
    TFindFlags Flags;
    Flags.setFlag(TFindFlag::CaseSensitive, FMatchCase->isChecked());
    Flags.setFlag(TFindFlag::WholeWords, FWholeWords->isChecked());
    Flags.setFlag(TFindFlag::Backward, ABackward);
    return Flags;
}

void TReplaceDialog::Tell(const QString &AText)
{
    FStatus->setText(AText);
}

void TReplaceDialog::FindNext(bool ABackward)
{
    if (!FBrowser || FFind->text().isEmpty())
        return;
    const bool Found = FBrowser->FindText(FFind->text(), Flags(ABackward));
    Tell(Found ? QString() : tr("\"%1\" was not found.").arg(FFind->text()));
}

void TReplaceDialog::ReplaceOne()
{
    if (!FBrowser || FFind->text().isEmpty())
        return;
    // The first press selects a match; the next replaces it.
    if (!FBrowser->ReplaceText(FFind->text(), FReplace->text(), Flags(false)) && FBrowser->SelectionLength() == 0)
        Tell(tr("\"%1\" was not found.").arg(FFind->text()));
    else
        Tell(QString());
}

void TReplaceDialog::ReplaceEvery()
{
    if (!FBrowser || FFind->text().isEmpty())
        return;
    const int Count = FBrowser->ReplaceAll(FFind->text(), FReplace->text(), Flags(false));
    Tell(tr("%n replaced.", nullptr, Count));
}

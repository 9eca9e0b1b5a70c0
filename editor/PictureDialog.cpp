// TPictureDialog: a picture's properties.
#include "editor/PictureDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

// Edits a copy of a picture's properties and leaves applying the result to the caller. The
// constructor fills the fields from the copy, a change of either size runs Follow to adjust the
// other, and Properties reads the fields back over the copy.
TPictureDialog::TPictureDialog(const TPictureProperties &AProperties, QWidget *AParent)
    : QDialog(AParent)
    , FProperties(AProperties)
{
    setObjectName(QStringLiteral("pictureDialog"));
    setWindowTitle(tr("Picture Properties"));
    FSource = new QLineEdit(AProperties.Source, this);
    FSource->setObjectName(QStringLiteral("source"));
    FText = new QLineEdit(AProperties.AlternativeText, this);
    FText->setObjectName(QStringLiteral("alternativeText"));
    const auto Size = [this](const char *AName, int AValue) {
        auto *Box = new QSpinBox(this);
        Box->setObjectName(QLatin1String(AName));
        Box->setRange(0, 20000);
        Box->setSuffix(tr(" px"));
        // Qt shows this text in place of the number at the range's minimum, so 0 stands for no
        // size set.
        Box->setSpecialValueText(tr("as the picture is"));
        Box->setValue(AValue);
        return Box;
    };
    FWidth = Size("width", AProperties.Width);
    FHeight = Size("height", AProperties.Height);
    FKeepRatio = new QCheckBox(tr("&Keep ratio"), this);
    FKeepRatio->setObjectName(QStringLiteral("keepRatio"));
    FKeepRatio->setChecked(true);
    // Connected only after the initial values are set, so opening the dialog leaves a picture's
    // stretched size as it is until the user changes it.
    connect(FWidth, &QSpinBox::valueChanged, this, [this] { Follow(FWidth); });
    connect(FHeight, &QSpinBox::valueChanged, this, [this] { Follow(FHeight); });

    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *Layout = new QFormLayout(this);
    Layout->addRow(tr("&Address:"), FSource);
    Layout->addRow(tr("Alternative &text:"), FText);
    Layout->addRow(tr("&Width:"), FWidth);
    Layout->addRow(tr("&Height:"), FHeight);
    Layout->addRow(FKeepRatio);
    Layout->addRow(Buttons);
}

void TPictureDialog::Follow(QSpinBox *AChanged)
{
    // setValue below emits valueChanged at once and re-enters here. Without the flag rounding
    // would alter what the user typed: at a ratio of 300 x 200, width 100 gives height 67, which
    // would turn the width into 101.
    if (FFollowing || !FKeepRatio->isChecked())
        return;
    double Width = FProperties.NaturalWidth, Height = FProperties.NaturalHeight;
    if (Width <= 0 || Height <= 0) {
        Width = FProperties.Width;
        Height = FProperties.Height;
    }
    // With neither pair of sizes known there is no ratio, and the division below could be by zero.
    if (Width <= 0 || Height <= 0)
        return;
    FFollowing = true;
    if (AChanged == FWidth)
        FHeight->setValue(qRound(FWidth->value() * Height / Width));
    else
        FWidth->setValue(qRound(FHeight->value() * Width / Height));
    FFollowing = false;
}

TPictureProperties TPictureDialog::Properties() const
{
    // Starting from the copy keeps the properties the dialog has no field for, such as the natural
    // size.
    TPictureProperties Result = FProperties;
    Result.Source = FSource->text().trimmed();
    Result.AlternativeText = FText->text();
    Result.Width = FWidth->value();
    Result.Height = FHeight->value();
    return Result;
}

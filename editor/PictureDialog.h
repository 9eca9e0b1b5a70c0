// TPictureDialog: a picture's address, alternative text and size, the size's ratio kept.
#pragma once

#include "engine/EngineBackend.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// Shows AProperties for editing. With "Keep ratio" on (as it starts), a new width gives the
// height of the same ratio and back: the picture's own ratio, else the ratio it is shown in.
class TPictureDialog : public QDialog
{
    Q_OBJECT
public:
    TPictureDialog(const TPictureProperties &AProperties, QWidget *AParent = nullptr);

    // The properties as the dialog shows them now.
    TPictureProperties Properties() const;

private:
    void Follow(QSpinBox *AChanged);

    TPictureProperties FProperties;
    QLineEdit *FSource = nullptr;
    QLineEdit *FText = nullptr;
    QSpinBox *FWidth = nullptr;
    QSpinBox *FHeight = nullptr;
    QCheckBox *FKeepRatio = nullptr;
    bool FFollowing = false;
};

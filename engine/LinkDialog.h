// TLinkDialog: a link's address, text, title and window, with "Remove link" for a link that exists.
#pragma once

#include "engine/LinkAddress.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Shows AProperties for editing. OK refuses an address that a link may not name (see
// LinkAddress::IsSafe): the dialog says why and stays open. With AExisting (the caret is in a
// link) "Remove link" ends the dialog with the result Removed.
class TLinkDialog : public QDialog
{
    Q_OBJECT
public:
    // The result of exec() after "Remove link", beside Accepted and Rejected.
    static constexpr int Removed = 2;

    TLinkDialog(const TLinkProperties &AProperties, bool AExisting, QWidget *AParent = nullptr);

    // The link as the dialog shows it now.
    TLinkProperties Properties() const;

private:
    void Check();

    QLineEdit *FAddress = nullptr;
    QLineEdit *FText = nullptr;
    QLineEdit *FTitle = nullptr;
    QCheckBox *FNewWindow = nullptr;
    QLabel *FError = nullptr;
};

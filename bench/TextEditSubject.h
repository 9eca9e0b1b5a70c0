// TTextEditSubject: Qt's own rich text editor (QTextEdit) as the side-by-side baseline.
#pragma once

#include "bench/SideSubject.h"

class QTextEdit;
class QWidget;

// A QTextEdit in a visible window of the editors' size. It does each job the way a Qt
// application does it with Qt's own rich text: setHtml, toHtml, a cursor over the whole
// document with a merged character or block format or a new list, and the character and block
// formats at the cursor for the tool bar's states.
class TTextEditSubject : public TSideSubject
{
public:
    TTextEditSubject();
    ~TTextEditSubject() override;

    QString Name() const override { return QStringLiteral("QTextEdit"); }
    void LoadDocument(const QString &AFileName) override;
    QString SerialiseDocument() override;
    bool SelectAllAndFormat(TSideCommand ACommand, int ADeadline) override;
    void SelectEverything() override;
    void RefreshState() override;
    double Coverage(TSideCommand ACommand) override;
    void PrepareTyping() override;
    bool TypeKey(int ATyped, int ADeadline) override;
    void Settle() override;
    void Activate() override;

private:
    QWidget *FWindow = nullptr;
    QTextEdit *FEdit = nullptr;
    // What the tool bar would show; kept so that the reads are not optimised away.
    int FStates = 0;
};

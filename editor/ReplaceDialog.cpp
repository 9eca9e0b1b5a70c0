// TReplaceDialog: find and replace.
#include "editor/ReplaceDialog.h"

#include "engine/ExceptionGuard.h"
#include "engine/WebBrowser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Translates the engine-neutral search options into Qt's, so the source view honours the same
// three choices the browser search gets. A new option needs a line here or the text search ignores
// it.
QTextDocument::FindFlags TextFlags(TFindFlags AFlags)
{
    QTextDocument::FindFlags Flags;
    Flags.setFlag(QTextDocument::FindCaseSensitively, AFlags.testFlag(TFindFlag::CaseSensitive));
    Flags.setFlag(QTextDocument::FindWholeWords, AFlags.testFlag(TFindFlag::WholeWords));
    Flags.setFlag(QTextDocument::FindBackward, AFlags.testFlag(TFindFlag::Backward));
    return Flags;
}

// The document's search in a plain text: the next match after the selection (before it going
// backward) is selected, going round the text's end.
bool FindInText(QPlainTextEdit *AText, const QString &AFind, TFindFlags AFlags)
{
    const QTextDocument::FindFlags Flags = TextFlags(AFlags);
    // QPlainTextEdit::find selects the match itself and leaves the cursor alone when it finds
    // none, so a failed first search loses nothing.
    if (AText->find(AFind, Flags))
        return true;
    // The second search starts at the text's start, or at its end going backward, and covers the
    // whole text. A single match that is already selected is therefore found again and counts as
    // found.
    QTextCursor From(AText->document());
    if (AFlags.testFlag(TFindFlag::Backward))
        From.movePosition(QTextCursor::End);
    const QTextCursor Found = AText->document()->find(AFind, From, Flags);
    if (Found.isNull())
        return false;
    AText->setTextCursor(Found);
    return true;
}

// Compares the whole selection with the search text, so a selection that merely contains the text
// is no match. With case ignored "Word" equals "word"; with case respected it does not.
bool IsMatch(const QString &ASelected, const QString &AFind, TFindFlags AFlags)
{
    return ASelected.compare(AFind, AFlags.testFlag(TFindFlag::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// Replaces only when the selection already is a match, then moves on to the next match either way.
// The result tells whether text was replaced, not whether another match exists.
bool ReplaceInText(QPlainTextEdit *AText, const QString &AFind, const QString &AReplacement, TFindFlags AFlags)
{
    QTextCursor Selection = AText->textCursor();
    const bool Replaced = Selection.hasSelection() && IsMatch(Selection.selectedText(), AFind, AFlags);
    if (Replaced) {
        Selection.insertText(AReplacement);
        // textCursor() returned a copy, so the moved cursor must be handed back. It now stands
        // behind the inserted text, and the search below continues from there.
        AText->setTextCursor(Selection);
    }
    FindInText(AText, AFind, AFlags);
    return Replaced;
}

int ReplaceAllInText(QPlainTextEdit *AText, const QString &AFind, const QString &AReplacement, TFindFlags AFlags)
{
    // The pass runs from position 0 to the end, so a backward flag, which would look before
    // position 0, is removed.
    const QTextDocument::FindFlags Flags = TextFlags(AFlags & ~TFindFlags(TFindFlag::Backward));
    // One cursor for the whole pass: the replacements are one undo step.
    QTextCursor Edit(AText->document());
    int Count = 0;
    // Each search resumes behind the last replacement, so inserted text is not searched again.
    // Replacing "a" with "aa" in "aba" edits position 0, resumes at 2, edits position 3, resumes
    // at 5 and ends with "aabaa" and a count of 2.
    for (QTextCursor Found = AText->document()->find(AFind, 0, Flags); !Found.isNull();
         Found = AText->document()->find(AFind, Edit.position(), Flags)) {
        // The edit block opens with the first match, so a search without a match leaves no undo
        // step; the test after the loop closes it under the same condition.
        if (Count++ == 0)
            Edit.beginEditBlock();
        Edit.setPosition(Found.selectionStart());
        Edit.setPosition(Found.selectionEnd(), QTextCursor::KeepAnchor);
        Edit.insertText(AReplacement);
    }
    if (Count > 0)
        Edit.endEditBlock();
    return Count;
}

} // namespace

TReplaceDialog::TReplaceDialog(TWebBrowser *ABrowser, QWidget *AParent, TSourceText ASourceText)
    : QDialog(AParent)
    , FBrowser(ABrowser)
    , FSourceText(std::move(ASourceText))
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
    // Every action button goes through RunGuarded, because an exception must not leave a slot
    // through Qt's event code. ASlot is captured by value, as it has to outlive this call.
    const auto Add = [&](const QString &AText, const char *AName, auto ASlot) {
        QPushButton *Button = Buttons->addButton(AText, QDialogButtonBox::ActionRole);
        Button->setObjectName(QLatin1String(AName));
        // Push buttons in a dialog are auto-default otherwise, and Enter could then press one
        // other than Next.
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

// Asked anew at each press, since the user may switch views while the dialog stays open. Null
// means that the browser is to be searched.
QPlainTextEdit *TReplaceDialog::SourceText() const
{
    return FSourceText ? FSourceText() : nullptr;
}

void TReplaceDialog::FindNext(bool ABackward)
{
    if (FFind->text().isEmpty())
        return;
    bool Found = false;
    if (QPlainTextEdit *Source = SourceText())
        Found = FindInText(Source, FFind->text(), Flags(ABackward));
    else if (FBrowser)
        Found = FBrowser->FindText(FFind->text(), Flags(ABackward));
    else
        return;
    Tell(Found ? QString() : tr("\"%1\" was not found.").arg(FFind->text()));
}

void TReplaceDialog::ReplaceOne()
{
    if (FFind->text().isEmpty())
        return;
    // The first press selects a match; the next replaces it.
    bool Replaced = false;
    int Selected = 0;
    if (QPlainTextEdit *Source = SourceText()) {
        Replaced = ReplaceInText(Source, FFind->text(), FReplace->text(), Flags(false));
        // Read after the call, when the selection is already the next match, if there is one.
        Selected = int(Source->textCursor().selectedText().size());
    } else if (FBrowser) {
        Replaced = FBrowser->ReplaceText(FFind->text(), FReplace->text(), Flags(false));
        Selected = FBrowser->SelectionLength();
    } else {
        return;
    }
    // Replacing the last match leaves nothing selected, but Replaced is true then, so the status
    // is cleared instead of reporting a failed search.
    Tell(!Replaced && Selected == 0 ? tr("\"%1\" was not found.").arg(FFind->text()) : QString());
}

void TReplaceDialog::ReplaceEvery()
{
    if (FFind->text().isEmpty())
        return;
    int Count = 0;
    if (QPlainTextEdit *Source = SourceText())
        Count = ReplaceAllInText(Source, FFind->text(), FReplace->text(), Flags(false));
    else if (FBrowser)
        Count = FBrowser->ReplaceAll(FFind->text(), FReplace->text(), Flags(false));
    else
        return;
    // tr puts Count in place of %n and lets a translation choose the plural form; a count of 0 is
    // reported too.
    Tell(tr("%n replaced.", nullptr, Count));
}

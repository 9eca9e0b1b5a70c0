// TZoHTMLEditor beside its own API, for Qt programs: the modified flag, selecting, finding and
// replacing text, and the source view.
#include "editor/ZoHTMLEditor.h"

#include "editor/EditorTables.h"
#include "editor/HtmlHighlighter.h"
#include "editor/PictureDialog.h"
#include "editor/ReplaceDialog.h"
#include "engine/ExceptionGuard.h"
#include "engine/WebBrowser.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedLayout>

// ---- Modified flag and selection ----

IDocumentControl &TZoHTMLEditor::Control() const
{
    // The selection calls of this interface raise EOleException without a document, so the methods
    // below test HasDocument before they use it.
    return FHTMLEditor->DocumentControl();
}

bool TZoHTMLEditor::IsModified() const
{
    return HasDocument() && Control().Modified();
}

// SaveToStream clears the flag through this once the content is written; SaveToFile sets it again
// when the save fails after that.
void TZoHTMLEditor::SetModified(bool AModified)
{
    if (HasDocument())
        Control().SetModified(AModified);
}

void TZoHTMLEditor::SetModifiedGuarded(bool AModified)
{
    RunGuarded([&] { SetModified(AModified); });
}

bool TZoHTMLEditor::FindText(const QString &AText, TFindFlags AFlags)
{
    return HasDocument() && Control().FindText(AText, AFlags);
}

void TZoHTMLEditor::SelectText(int AStart, int ALength)
{
    if (HasDocument())
        Control().SelectText(AStart, ALength);
}

int TZoHTMLEditor::SelectionStart() const
{
    // -1 is also what SelectionOffsets gives for no selection; 0 would mean the start of the
    // body's text.
    return HasDocument() ? FHTMLEditor->SelectionStart() : -1;
}

int TZoHTMLEditor::SelectionLength() const
{
    return HasDocument() ? FHTMLEditor->SelectionLength() : 0;
}

QString TZoHTMLEditor::SelectedText() const
{
    return HasDocument() ? Control().SelectedText() : QString();
}

QString TZoHTMLEditor::SelectedHTML() const
{
    return HasDocument() ? Control().SelectedHTML() : QString();
}

bool TZoHTMLEditor::ReplaceText(const QString &AText, const QString &AReplacement, TFindFlags AFlags)
{
    return HasDocument() && Control().ReplaceText(AText, AReplacement, AFlags);
}

int TZoHTMLEditor::ReplaceAll(const QString &AText, const QString &AReplacement, TFindFlags AFlags)
{
    return HasDocument() ? Control().ReplaceAll(AText, AReplacement, AFlags) : 0;
}

bool TZoHTMLEditor::SourceView() const
{
    // The view is read from the stacked layout's current widget, so there is no flag to keep in
    // step. FSourceEditor stays null until the source is first shown.
    return FSourceEditor && FViews->currentWidget() == FSourceEditor;
}

void TZoHTMLEditor::SetSourceView(bool AOn)
{
    // Turning the source view on twice must not fetch the source again, which would overwrite what
    // the user has typed there. Without a document the view stays as it is, in either direction.
    if (AOn == SourceView() || !HasDocument())
        return;
    if (AOn) {
        if (!FSourceEditor) {
            FSourceEditor = new QPlainTextEdit(this);
            FSourceEditor->setObjectName(QStringLiteral("sourceEditor"));
            FSourceEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
            FSourceEditor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            new THtmlHighlighter(FSourceEditor->document());
            FViews->addWidget(FSourceEditor);
        }
        // The editor widget is reused, but its text is fetched anew at each switch. FShownSource
        // keeps that text for the comparison on the way back.
        FShownSource = Control().DocumentSource();
        FSourceEditor->setPlainText(FShownSource);
        FViews->setCurrentWidget(FSourceEditor);
        FSourceEditor->setFocus();
        return;
    }
    // The edited source goes into the document before the view changes: when it cannot, the
    // user still has the text.
    const QString Source = FSourceEditor->toPlainText();
    // SetDocumentSource makes an undo step, so a text equal to the shown one is not written. An
    // emptied text makes it raise EOleException; the lines below are then skipped and the source
    // view stays.
    if (Source != FShownSource)
        Control().SetDocumentSource(Source);
    FViews->setCurrentWidget(FHTMLEditor);
    FHTMLEditor->setFocus();
}

void TZoHTMLEditor::SearchAndReplace()
{
    // The dialog is made once and used again, so it gets a function rather than a pointer:
    // whenever it is called, it gives the source editor while that is shown and null otherwise.
    if (!FReplaceDialog)
        FReplaceDialog = new TReplaceDialog(FHTMLEditor, this, [this] { return SourceView() ? FSourceEditor : nullptr; });
    FReplaceDialog->show();
    FReplaceDialog->raise();
    FReplaceDialog->activateWindow();
    FReplaceDialog->FindEdit()->setFocus();
    FReplaceDialog->FindEdit()->selectAll();
}

void TZoHTMLEditor::PasteAsPlainText()
{
    if (HasDocument())
        FHTMLEditor->PasteAsPlainText();
}

QString TZoHTMLEditor::SpellCheckLanguage() const
{
    // Read from the class, not from FHTMLEditor: all documents of the engine share the checker, so
    // a language set through one editor holds for the others too.
    return TWebBrowser::SpellCheckLanguage();
}

void TZoHTMLEditor::SetSpellCheckLanguage(const QString &ALanguage)
{
    FHTMLEditor->SetSpellCheckLanguage(ALanguage);
}

void TZoHTMLEditor::InsertTable(int ACols, int ARows, bool AHeaderRow)
{
    InsertHTML(EditorTables::Markup(ACols, ARows, AHeaderRow));
}

bool TZoHTMLEditor::InsertTableWithDialog()
{
    if (!HasDocument())
        return false;
    // No parent: the dialog must not go with the control while its loop runs.
    QDialog Dialog;
    Dialog.setObjectName(QStringLiteral("tableDialog"));
    Dialog.setWindowTitle(tr("Insert Table"));
    auto *Rows = new QSpinBox(&Dialog);
    Rows->setObjectName(QStringLiteral("rows"));
    Rows->setRange(1, 500);
    Rows->setValue(2);
    auto *Columns = new QSpinBox(&Dialog);
    Columns->setObjectName(QStringLiteral("columns"));
    Columns->setRange(1, 100);
    Columns->setValue(2);
    auto *Header = new QCheckBox(tr("&Header row"), &Dialog);
    Header->setObjectName(QStringLiteral("headerRow"));
    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
    connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    auto *Layout = new QFormLayout(&Dialog);
    Layout->addRow(tr("&Rows:"), Rows);
    Layout->addRow(tr("&Columns:"), Columns);
    Layout->addRow(Header);
    Layout->addRow(Buttons);
    QPointer<TZoHTMLEditor> Self(this);
    // Self is tested before HasDocument, since events run by exec may have destroyed the control.
    // They may also have taken the document away, so that is asked again.
    if (Dialog.exec() != QDialog::Accepted || !Self || !HasDocument())
        return false;
    // Columns go first here, although the dialog lists rows first: 3 rows and 4 columns are passed
    // as 4, 3.
    InsertTable(Columns->value(), Rows->value(), Header->isChecked());
    return true;
}

bool TZoHTMLEditor::EditTable(TTableEdit AEdit)
{
    return HasDocument() && Control().EditTable(AEdit);
}

bool TZoHTMLEditor::EditPicture()
{
    TPictureProperties Properties;
    if (!HasDocument() || !Control().SelectedPicture(Properties))
        return false;
    // No parent: the dialog must not go with the control while its loop runs.
    TPictureDialog Dialog(Properties);
    QPointer<TZoHTMLEditor> Self(this);
    if (Dialog.exec() != QDialog::Accepted || !Self || !HasDocument())
        return false;
    // This acts on the picture selected now, not on one remembered from before the dialog; it
    // gives false when none is selected any more.
    return Control().SetPictureProperties(Dialog.Properties());
}

// TZoHTMLEditor's paragraph styles, links and format at the caret, over its browser control.
#include "editor/ZoHTMLEditor.h"

#include "engine/WebBrowser.h"

#include <QDesktopServices>
#include <QMetaMethod>

void TZoHTMLEditor::ConnectFormatSignals()
{
    connect(FHTMLEditor, &TWebBrowser::caretFormatChanged, this, &TZoHTMLEditor::caretFormatChanged);
    // The browser hands every open to the control, which opens it in the system's browser unless
    // the program took it.
    connect(FHTMLEditor, &TWebBrowser::linkOpenRequested, this, [this](const QUrl &AUrl) {
        if (isSignalConnected(QMetaMethod::fromSignal(&TZoHTMLEditor::linkOpenRequested)))
            emit linkOpenRequested(AUrl);
        else
            QDesktopServices::openUrl(AUrl);
    });
}

void TZoHTMLEditor::SetBlockFormat(TBlockFormat AFormat)
{
    if (HasDocument())
        FHTMLEditor->SetBlockFormat(AFormat);
}

TBlockFormat TZoHTMLEditor::BlockFormat() const
{
    return CaretFormat().BlockFormat;
}

TCaretFormat TZoHTMLEditor::CaretFormat() const
{
    return HasDocument() ? FHTMLEditor->CaretFormat() : TCaretFormat();
}

bool TZoHTMLEditor::LinkAtSelection(TLinkProperties &AProperties) const
{
    return HasDocument() && FHTMLEditor->LinkAtSelection(AProperties);
}

void TZoHTMLEditor::SetLink(const TLinkProperties &AProperties)
{
    LinkAddress::Check(AProperties.Address);
    if (HasDocument())
        FHTMLEditor->SetLink(AProperties);
}

bool TZoHTMLEditor::RemoveLink()
{
    return HasDocument() && FHTMLEditor->RemoveLink();
}

bool TZoHTMLEditor::EditLinkWithDialog()
{
    return HasDocument() && FHTMLEditor->EditLinkWithDialog();
}

// TZoHTMLEditor: pictures from outside the document, through its browser control.
#include "editor/ZoHTMLEditor.h"

#include "engine/WebBrowser.h"

// Hands the picture settings and insertions on to the browser control and keeps no copy of them
// here, so a getter answers with what the browser control holds. The settings are passed on
// whether or not there is a document. The two insertions test HasDocument first and return false
// without one, before the browser control is asked.
TPicturePolicy TZoHTMLEditor::PicturePolicy() const
{
    return FHTMLEditor->PicturePolicy();
}

void TZoHTMLEditor::SetPicturePolicy(TPicturePolicy APolicy)
{
    FHTMLEditor->SetPicturePolicy(APolicy);
}

void TZoHTMLEditor::SetPictureHandler(TPictureHandler AHandler)
{
    FHTMLEditor->SetPictureHandler(std::move(AHandler));
}

qint64 TZoHTMLEditor::MaxPictureSize() const
{
    return FHTMLEditor->MaxPictureSize();
}

void TZoHTMLEditor::SetMaxPictureSize(qint64 ASize)
{
    FHTMLEditor->SetMaxPictureSize(ASize);
}

bool TZoHTMLEditor::PictureResizeKeepsRatio() const
{
    return FHTMLEditor->PictureResizeKeepsRatio();
}

void TZoHTMLEditor::SetPictureResizeKeepsRatio(bool AKeep)
{
    FHTMLEditor->SetPictureResizeKeepsRatio(AKeep);
}

bool TZoHTMLEditor::InsertPictureFile(const QString &AFileName)
{
    return HasDocument() && FHTMLEditor->InsertPictureFile(AFileName);
}

bool TZoHTMLEditor::InsertPictureData(const QByteArray &AData, const QString &AName)
{
    return HasDocument() && FHTMLEditor->InsertPictureData(AData, AName);
}

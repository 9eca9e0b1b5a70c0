// The real engine behind TWebBrowser: the browser-level commands (navigate, the command status
// and ExecWB with printing and save-as) over the document operations and their page transport.
#pragma once

#include "engine/EngineBackend.h"
#include "engine/webengine/DocumentOperations.h"

#include <memory>

class TWebEngineBackend : public TEngineBackend
{
    Q_OBJECT
public:
    explicit TWebEngineBackend(QWidget *AHost);
    ~TWebEngineBackend() override;

    // IWebBrowser2
    void Navigate(const QString &AURL) override;
    IInterfacePtr Document() override;
    int ReadyState() override;
    int QueryStatusWB(int ACmdID) override;
    void ExecWB(int ACmdID, int ACmdExecOpt, QVariant *AIn, QVariant *AOut) override;
    QWidget *DocumentWindow() override;
    bool Modified() override;
    void SetModified(bool AModified) override;
    bool UndoAvailable() override;
    bool RedoAvailable() override;
    void EndWrittenLoad(bool AOk) override;
    bool FindText(const QString &AText, TFindFlags AFlags) override;
    void SelectText(int AStart, int ALength) override;
    void SelectionOffsets(int &AStart, int &ALength) override;
    QString SelectedText() override;
    QString SelectedHTML() override;
    bool ReplaceText(const QString &AText, const QString &AReplacement, TFindFlags AFlags) override;
    int ReplaceAll(const QString &AText, const QString &AReplacement, TFindFlags AFlags) override;
    QString DocumentSource() override;
    void SetDocumentSource(const QString &ASource) override;
    void InsertPlainText(const QString &AText) override;
    bool EditTable(TTableEdit AEdit) override;
    bool SelectedPicture(TPictureProperties &AProperties) override;
    bool SetPictureProperties(const TPictureProperties &AProperties) override;
    bool InsertContent(const QString &AContent, bool AHtml, const QPoint &APoint) override;
    void SetSaveHooks(const TSaveHooks &AHooks) override;
    void ApplySpellCheckLanguage(const QString &ALanguage) override;
    void KeepForCancel(bool AMarkup) override;
    void CancelLoad() override;
    bool CancelPending() override;
    void ReturnToKept() override;
    void EndCancellable() override;
    TDocumentCounts DocumentCounts() override;
    double ZoomFactor() override;
    void SetZoomFactor(double AFactor) override;
    void PrintToPdf(const QString &AFileName) override;

    TCaretFormat CaretFormat() override;
    bool LinkAtSelection(TLinkProperties &AProperties) override;
    void SetLink(const TLinkProperties &AProperties) override;
    bool RemoveLink() override;

    TDocumentOperations &Operations() { return *FOperations; }
    TPageTransport &Transport() { return FOperations->Transport(); }

private:
    // The address that the context menu's "Open link" hands on for the link AResolved, resolved
    // by the engine (the link is selected): one a program or the system's browser can open.
    QUrl OutsideAddress(const QUrl &AResolved);
    // A call about the selection: waits for a load on its way; raises without a document.
    QVariant SelectionCall(TAgentOp AOp, const QVariantList &AArgs = {});
    void PrintDocument(bool APreview);
    void PageSetup();
    // Asks for a file name and writes the document there; AWritten, when given, gets the name
    // written (left as it was when the user cancels).
    void SaveAsDialog(QVariant *AWritten);
    // Tells the save hooks that a save-as has ended (AOk: it succeeded).
    void SaveEnded(bool AOk);

    std::shared_ptr<TDocumentOperations> FOperations;
    // The zoom the document is shown at, given again after each load (WebEngineBackendTools.cpp).
    void ApplyZoom();
    double FZoomFactor = 1.0;
};

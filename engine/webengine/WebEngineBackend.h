// The real engine behind TWebBrowser: the browser-level commands (navigate, the command status
// and ExecWB with printing and save-as) over the document operations and their page transport.
#pragma once

#include "engine/EngineBackend.h"
#include "engine/webengine/DocumentOperations.h"

#include <QObject>
#include <QPointer>
#include <memory>

class TWebEngineBackend : public TEngineBackend
{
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

    TDocumentOperations &Operations() { return *FOperations; }
    TPageTransport &Transport() { return FOperations->Transport(); }

private:
    void PrintDocument(bool APreview);
    void PageSetup();
    void SaveAsDialog();

    std::shared_ptr<TDocumentOperations> FOperations;
    QObject FContext; // ends the transport's connections to this object with it
};

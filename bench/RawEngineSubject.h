// TRawEngineSubject: the bare engine (a shown QWebEnginePage in design mode) side by side.
#pragma once

#include "bench/PageSubject.h"

#include <memory>

class TBarePage;

// A QWebEnginePage shown in a QWebEngineView of the editors' size, in design mode, driven by
// scripts of its own through runJavaScript: document.execCommand for formatting,
// queryCommandState for the states, outerHTML to serialise. It has no layer of ours, so it
// shows what the engine alone costs. Its calls are asynchronous: a formatting run that does not
// answer within its deadline is abandoned.
class TRawEngineSubject : public TPageSubject
{
public:
    TRawEngineSubject();
    ~TRawEngineSubject() override;

    QString Name() const override { return QStringLiteral("raw engine"); }
    void LoadDocument(const QString &AFileName) override;
    QString SerialiseDocument() override;
    bool SelectAllAndFormat(TSideCommand ACommand, int ADeadline) override;
    void SelectEverything() override;
    void RefreshState() override;
    void PrepareTyping() override;
    bool TypeKey(int ATyped, int ADeadline) override;
    void Activate() override;

protected:
    QWebEnginePage *Page() const override;

private:
    std::unique_ptr<TBarePage> FPage;
};

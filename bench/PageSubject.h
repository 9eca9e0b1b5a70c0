// TPageSubject: a side-by-side subject whose document is an engine page, what such subjects share.
#pragma once

#include "bench/SideSubject.h"

#include <QString>
#include <QVariant>

class QWebEnginePage;

// The bare engine and our controls show their document in a QWebEnginePage: the page is reached
// directly for what only a page has (its scripts, its renderer) and to check results, the same
// way for each of them. A descendant says where its page is.
class TPageSubject : public TSideSubject
{
public:
    // Runs AScript in the engine's isolated world of the subject's page and waits for its value.
    QVariant Evaluate(const QString &AScript);
    // Read from the page, whatever did the formatting.
    double Coverage(TSideCommand ACommand) override;
    // Forces layout and lets the page paint, so one run's rendering does not fall into the next
    // run's time.
    void Settle() override;
    qint64 RendererPid() const override;
    bool RunPageScript(const QString &AScript, QVariant *AValue) override;

protected:
    // The page behind the subject's document; raises when there is none.
    virtual QWebEnginePage *Page() const = 0;
};

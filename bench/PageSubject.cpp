// What the side-by-side subjects over an engine page share.
#include "bench/PageSubject.h"

#include "bench/BarePage.h"

#include <QWebEnginePage>

QVariant TPageSubject::Evaluate(const QString &AScript)
{
    return TBarePage::EvaluateOn(Page(), AScript);
}

double TPageSubject::Coverage(TSideCommand ACommand)
{
    // A script value that cannot be converted to a number comes out as 0.
    return Evaluate(SideScripts::Coverage(ACommand)).toDouble();
}

void TPageSubject::Settle()
{
    TBarePage::SettlePage(Page());
}

qint64 TPageSubject::RendererPid() const
{
    return Page()->renderProcessPid();
}

bool TPageSubject::RunPageScript(const QString &AScript, QVariant *AValue)
{
    *AValue = Evaluate(AScript);
    // True means that this kind of subject can run page scripts. AValue is written without a
    // check, so it must not be null.
    return true;
}

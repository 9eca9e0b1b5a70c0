// THistoryBase: the abstract history log.
#include "htmledit/HistoryBase.h"

#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"

THistoryBase::THistoryBase(QObject *AOwner)
    : QObject(AOwner)
{
}

THistoryBase::~THistoryBase() = default;

void THistoryBase::SetActive(bool AValue)
{
    if (AValue == FActive)
        return;
    // The flag changes first: a failing Open leaves the log active with nothing open, and
    // switching it off again then succeeds.
    FActive = AValue;
    if (FLoading)
        return;
    if (AValue)
        Open();
    else
        Close();
}

void THistoryBase::SetActiveGuarded(bool AValue)
{
    RunGuarded([&] { SetActive(AValue); });
}

void THistoryBase::Write(const QString &)
{
    throw EAbstractError();
}

void THistoryBase::BeginLoad()
{
    FLoading = true;
}

void THistoryBase::EndLoad()
{
    if (!FLoading)
        return;
    FLoading = false;
    if (FActive)
        Open();
}

void THistoryBase::Close()
{
    throw EAbstractError();
}

void THistoryBase::Open()
{
    throw EAbstractError();
}

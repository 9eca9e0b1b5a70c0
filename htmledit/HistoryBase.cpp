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
    if (FLoading)
        return;
    FLoading = true;
    FActiveBeforeLoad = FActive;
}

void THistoryBase::EndLoad()
{
    if (!FLoading)
        return;
    FLoading = false;
    // A log that was already open may have been given new properties (another file, say): it
    // opens afresh, and Open releases what it held first. One switched off while loading closes.
    if (FActive)
        Open();
    else if (FActiveBeforeLoad)
        Close();
}

void THistoryBase::Close()
{
    throw EAbstractError();
}

void THistoryBase::Open()
{
    throw EAbstractError();
}

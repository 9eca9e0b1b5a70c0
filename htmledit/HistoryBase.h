// THistoryBase: the abstract history log, a sink for text entries with an on/off switch.
#pragma once

#include <QObject>
#include <QString>

// A pluggable sink for text entries. Active switches it on and off: switching on calls Open,
// switching off calls Close; Write records one entry. The base class implements none of the
// three: calling them on it raises EAbstractError.
//
// A form loader sets stored properties in declaration order, so Active arrives before the
// properties that a descendant needs to open (a file name, say). Between BeginLoad and EndLoad,
// setting Active (and a descendant's properties) only records the wish; EndLoad then opens the
// log when it is to be active, and closes it when it was switched off meanwhile. A descendant's
// Open therefore first releases anything it still holds.
class THistoryBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActiveGuarded)

public:
    // An inactive log owned by AOwner (deleted with it).
    explicit THistoryBase(QObject *AOwner = nullptr);

    ~THistoryBase() override;

    // Whether the log is switched on; false at creation.
    bool Active() const { return FActive; }
    // Switches the log on (Open) or off (Close); setting the value it already has does nothing.
    // The flag changes first: when Open raises, the log reads active with nothing open, and
    // switching it off again succeeds.
    void SetActive(bool AValue);

    // Records one entry.
    virtual void Write(const QString &AText);

    // Starts loading properties from a stored form (see the class comment): until EndLoad,
    // setting Active only records the wish. A second call does nothing.
    void BeginLoad();
    // Ends loading: opens the log when it is to be active (afresh when it already was), and
    // closes it when it was switched off meanwhile. Raises as Open and Close do.
    void EndLoad();
    // Whether a load of properties is under way.
    bool IsLoading() const { return FLoading; }

protected:
    // Ends writing: releases whatever the sink holds open.
    virtual void Close();
    // Prepares writing.
    virtual void Open();

private:
    // The property as Qt writes it (form loaders): a failure goes to the application's error
    // display instead of through Qt's property system. C++ callers use SetActive and get it.
    void SetActiveGuarded(bool AValue);

    bool FActive = false;
    bool FLoading = false;
    bool FActiveBeforeLoad = false;
};

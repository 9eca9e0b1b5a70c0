// Exception types that the engine layer and the components raise; each carries the text users see.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base of every failure the system raises. The message is what the application's error display
// shows, so it is written for people, not for developers.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &AMessage);
    QString Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A failing call on the browser control or on the engine's document, selection, range,
// element or window.
class EOleException : public Exception
{
public:
    using Exception::Exception;

    // The failures every engine call can meet, each worded once.
    static EOleException DocumentReplaced();
    static EOleException RendererEnded();
    // The renderer ended while the call waited; the document comes back from its recovery copy.
    static EOleException RendererRestarting();
    // A call made while the host's event loop ran inside another call's wait of the same control.
    static EOleException Reentered(const QString &AWhat);
    static EOleException NoAnswer(int AMilliseconds);
    static EOleException NotInTime(const QString &AWhat);
};

// Not a failure of the caller's: the engine's renderer ended, and the engine layer brought the
// document back from the copy it keeps. Shown once through the application's display, so the user
// knows which edits a restart may have cost; the control goes on working.
class EDocumentRestored : public EOleException
{
public:
    explicit EDocumentRestored(const QString &ATime);
};

// An object asked for an interface that it does not offer.
class EIntfCastError : public Exception
{
public:
    EIntfCastError() : Exception(QStringLiteral("Interface not supported")) {}
};

// File-stream failures: a file that cannot be opened, created, read or written.
class EStreamError : public Exception
{
public:
    using Exception::Exception;
};
// The file names in these messages are shown as given; callers pass the name the user knows.
class EFOpenError : public EStreamError
{
public:
    using EStreamError::EStreamError;
    EFOpenError(const QString &AFileName, const QString &AReason);
};
class EFCreateError : public EStreamError
{
public:
    using EStreamError::EStreamError;
    EFCreateError(const QString &AFileName, const QString &AReason);
};
class EReadError : public EStreamError
{
public:
    using EStreamError::EStreamError;
    static EReadError FromStream(const QString &AReason);
};
class EWriteError : public EStreamError
{
public:
    using EStreamError::EStreamError;
    static EWriteError FromStream(const QString &AReason);
    static EWriteError FromFile(const QString &AFileName, const QString &AReason);
};

// A call of an operation that a base class leaves to its descendants.
class EAbstractError : public Exception
{
public:
    EAbstractError() : Exception(QStringLiteral("Abstract Error")) {}
};

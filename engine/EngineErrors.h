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
    // An exception that shows AMessage.
    explicit Exception(const QString &AMessage);
    // The text the application's error display shows.
    QString Message() const { return FMessage; }
    // The message as UTF-8, for code that knows only std::exception.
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
    // An engine failure that shows AMessage.
    using Exception::Exception;

    // The failures every engine call can meet, each worded once.

    // The object belongs to a document that a later load or navigation has replaced.
    static EOleException DocumentReplaced();
    // The engine's renderer process ended (crashed or was killed); its document is lost.
    static EOleException RendererEnded();
    // The renderer ended while the call waited; the document comes back from its recovery copy.
    static EOleException RendererRestarting();
    // A call made while the host's event loop ran inside another call's wait of the same control.
    static EOleException Reentered(const QString &AWhat);
    // The engine gave no answer to a call within AMilliseconds ms.
    static EOleException NoAnswer(int AMilliseconds);
    // The engine did not finish AWhat before its deadline; AWhat completes the sentence
    // "The HTML engine did not ... in time" ("prepare a blank document", say).
    static EOleException NotInTime(const QString &AWhat);
};

// Not a failure of the caller's: the engine's renderer ended, and the engine layer brought the
// document back from the copy it keeps. Shown once through the application's display, so the user
// knows which edits a restart may have cost; the control goes on working.
class EDocumentRestored : public EOleException
{
public:
    // The notice for a document restored as it was at ATime (HH:MM:SS).
    explicit EDocumentRestored(const QString &ATime);
};

// A call on an editor, its browser control or one of its document objects from a thread other
// than the one the control lives on (the GUI thread). The engine answers only there: such a call
// would run on the wrong thread, or wait for a GUI thread that waits for the caller.
class EWrongThread : public EOleException
{
public:
    // Shows that every call must come from the GUI thread, and how to get there.
    EWrongThread();
};

// The engine cannot start in this process, and would end the process if it tried: it runs as
// root while the engine's sandbox is on (the sandbox refuses root). Raised by the first browser
// control's construction, before the engine starts.
class EEngineStartError : public EOleException
{
public:
    // An engine start refused with AMessage.
    using EOleException::EOleException;
    // Shows that the process runs as root and names QTWEBENGINE_DISABLE_SANDBOX.
    static EEngineStartError SandboxAsRoot();
};

// A link address whose scheme a document may not hold (javascript:, data: and the like): links
// name http, https, mailto, file or a relative address. Nothing was changed.
class EUnsafeLink : public EOleException
{
public:
    // Shows that AAddress was refused and which schemes a link may use.
    explicit EUnsafeLink(const QString &AAddress);
};

// The user (or the program) stopped an operation on purpose: a load cancelled with the Escape key
// or CancelLoad. The error display stays silent about it, as nothing failed; callers that go on
// only after a complete operation still see it raised.
class EAbort : public Exception
{
public:
    // An abort whose message, for callers that log it, is AMessage.
    using Exception::Exception;
    // Shows "Loading AName was cancelled; the document before it is shown again."
    static EAbort LoadCancelled(const QString &AName);
};

// An object asked for an interface that it does not offer.
class EIntfCastError : public Exception
{
public:
    // Shows "Interface not supported".
    EIntfCastError() : Exception(QStringLiteral("Interface not supported")) {}
};

// File-stream failures: a file that cannot be opened, created, read or written.
class EStreamError : public Exception
{
public:
    // A stream failure that shows AMessage.
    using Exception::Exception;
};

// An existing file that cannot be opened. File names in these messages are shown as given:
// callers pass the name the user knows.
class EFOpenError : public EStreamError
{
public:
    // An open failure that shows AMessage as it is.
    using EStreamError::EStreamError;
    // The message: Cannot open file "AFileName", followed by AReason, the system's explanation.
    EFOpenError(const QString &AFileName, const QString &AReason);
};

// A file that cannot be created (or replaced).
class EFCreateError : public EStreamError
{
public:
    // A create failure that shows AMessage as it is.
    using EStreamError::EStreamError;
    // The message: Cannot create file "AFileName", followed by AReason.
    EFCreateError(const QString &AFileName, const QString &AReason);
};

// A stream or file that cannot be read to the end.
class EReadError : public EStreamError
{
public:
    // A read failure that shows AMessage as it is.
    using EStreamError::EStreamError;
    // The message: Stream read error, followed by AReason.
    static EReadError FromStream(const QString &AReason);
    static EReadError FromFile(const QString &AFileName, const QString &AReason);
};

// A stream or file that does not take everything written to it (a full disk, say).
class EWriteError : public EStreamError
{
public:
    // A write failure that shows AMessage as it is.
    using EStreamError::EStreamError;
    // The message: Stream write error, followed by AReason.
    static EWriteError FromStream(const QString &AReason);
    // The message: Cannot write file "AFileName", followed by AReason.
    static EWriteError FromFile(const QString &AFileName, const QString &AReason);
};

// A call of an operation that a base class leaves to its descendants.
class EAbstractError : public Exception
{
public:
    // Shows "Abstract Error".
    EAbstractError() : Exception(QStringLiteral("Abstract Error")) {}
};

// A picture refused: clipboard data or a file that is no picture the engine shows, one larger
// than the limit, a file that cannot be read, or a picture the program's handler turned down.
// Nothing of the document has changed when it is raised.
class EPictureError : public Exception
{
public:
    // A refusal that shows AMessage.
    using Exception::Exception;
};

// Exception types that the engine layer and the components raise.
#include "engine/EngineErrors.h"

// FUtf8 is filled here, not in what(): what() returns a bare pointer, which stays valid only
// because the bytes live as long as the exception. An empty message still gives a valid, empty C
// string.
Exception::Exception(const QString &AMessage)
    : FMessage(AMessage), FUtf8(AMessage.toUtf8())
{
}

// Only builds the exception and returns it by value, as the other static functions here do;
// nothing is raised until the caller throws the result.
EOleException EOleException::DocumentReplaced()
{
    return EOleException(QStringLiteral("The document has been replaced by another document"));
}

EOleException EOleException::RendererEnded()
{
    return EOleException(
        QStringLiteral("The HTML engine's renderer process ended; the document is lost. Reload it to continue."));
}

EOleException EOleException::RendererRestarting()
{
    return EOleException(QStringLiteral(
        "The HTML engine's renderer process ended during the call; the document is being restored."));
}

EOleException EOleException::Reentered(const QString &AWhat)
{
    return EOleException(
        QStringLiteral("The HTML engine cannot run \"%1\" while the same control waits for another call").arg(AWhat));
}

// FMessage is private and has no setter, so the finished text must be built before the base
// constructor runs. ATime is inserted as given, without a check of its form.
EDocumentRestored::EDocumentRestored(const QString &ATime)
    : EOleException(QStringLiteral("The engine stopped; your document was restored as of %1.").arg(ATime))
{
}

EWrongThread::EWrongThread()
    : EOleException(QStringLiteral(
          "The HTML editor was called from another thread: an editor, its browser and its documents live on "
          "the GUI thread and answer calls from that thread only. Hand the call to the GUI thread (a queued "
          "signal or QMetaObject::invokeMethod)."))
{
}

// Returns the derived type, so a handler for EEngineStartError catches it. The functions inherited
// from EOleException still return a plain EOleException, even when called through this class.
EEngineStartError EEngineStartError::SandboxAsRoot()
{
    return EEngineStartError(QStringLiteral(
        "The HTML engine cannot start: the program runs as root, where the engine's sandbox refuses to run and "
        "the engine would end the program. Run it as an ordinary user, or switch the sandbox off by setting "
        "the environment variable QTWEBENGINE_DISABLE_SANDBOX=1 (or --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS) "
        "before the program starts."));
}

// EAbort descends from Exception directly, so a handler for EOleException lets a cancelled load
// pass.
EAbort EAbort::LoadCancelled(const QString &AName)
{
    // Without a name the general sentence would read "Loading  was cancelled", with a gap.
    if (AName.isEmpty())
        return EAbort(QStringLiteral("Loading the document was cancelled; the document before it is shown again."));
    return EAbort(QStringLiteral("Loading %1 was cancelled; the document before it is shown again.").arg(AName));
}

EOleException EOleException::NoAnswer(int AMilliseconds)
{
    // The number is written in plain digits: 15000 gives "within 15000 ms".
    return EOleException(QStringLiteral("The HTML engine did not answer within %1 ms").arg(AMilliseconds));
}

EOleException EOleException::NotInTime(const QString &AWhat)
{
    return EOleException(QStringLiteral("The HTML engine did not %1 in time").arg(AWhat));
}

// Both values go into one arg call, which does not search inserted text for markers. With chained
// calls, the name "a%2.htm" and the reason "Access denied" would give "aAccess denied.htm".
EFOpenError::EFOpenError(const QString &AFileName, const QString &AReason)
    : EStreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, AReason))
{
}

EFCreateError::EFCreateError(const QString &AFileName, const QString &AReason)
    : EStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, AReason))
{
}

// A named function, because a constructor taking one string already exists and shows its text
// without the prefix.
EReadError EReadError::FromStream(const QString &AReason)
{
    return EReadError(QStringLiteral("Stream read error: %1").arg(AReason));
}

EReadError EReadError::FromFile(const QString &AFileName, const QString &AReason)
{
    return EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(AFileName, AReason));
}

EWriteError EWriteError::FromStream(const QString &AReason)
{
    return EWriteError(QStringLiteral("Stream write error: %1").arg(AReason));
}

EWriteError EWriteError::FromFile(const QString &AFileName, const QString &AReason)
{
    // One arg call again, so that a "%2" inside the file name survives.
    return EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, AReason));
}

// Does not examine AAddress: the code that raises this has already decided to refuse it.
EUnsafeLink::EUnsafeLink(const QString &AAddress)
    : EOleException(QStringLiteral("The link address \"%1\" is not allowed: a link may only name an http, https, "
                                   "mailto or file address, or one relative to the document")
                        .arg(AAddress))
{
}

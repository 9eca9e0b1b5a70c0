// The engine runtime: the counted start and stop that OleInitialize/OleUninitialize stand for,
// and the one browser profile (request filter, document scheme) that every browser control uses.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWebEngineProfile;

// Starts the engine runtime for the calling thread; every call must be balanced by one
// OleUninitialize. The argument is accepted for the platform's signature and ignored.
void OleInitialize(void *AReserved = nullptr);
void OleUninitialize();
// How many starts are not yet balanced by a stop.
int OleInitializeCount();

// The browser profile and the in-memory documents that it serves through its own URL scheme.
// Only engine/ uses this.
class TEngineRuntime
{
public:
    static QWebEngineProfile *Profile();
    static void AddBrowser();
    static void RemoveBrowser();

    // Serves ABytes as text/html (with AMimeCharset when not empty) at the returned URL. When
    // ALocalFolder is set, relative resources resolve into that folder and are served from disk.
    // A document published with AOwnRenderer gets a site of its own, so the engine loads it in a
    // new renderer process and ends the one that held the document before.
    static QUrl PublishDocument(const QByteArray &ABytes, const QString &AMimeCharset,
                                const QString &ALocalFile, bool AOwnRenderer = false);
    static void WithdrawDocument(const QUrl &AURL);
    static QUrl BlankURL();
    static QString SchemeName();
};

// The one browser profile that every browser control uses: its request filter and the document
// scheme through which documents of any size load. The runtime's counted start and stop keep it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWebEngineProfile;

class TEngineProfile
{
public:
    // Raises EEngineStartError where the engine would end the process as it starts: as root with
    // its sandbox on. Nothing is checked once the engine runs.
    static void CheckEngineCanStart();
    static QWebEngineProfile *Profile();
    static void AddBrowser();
    static void RemoveBrowser();

    // Serves ABytes as text/html (with AMimeCharset when not empty) at the returned URL. When
    // ALocalFile is set, relative resources resolve into its folder and are served from disk.
    // A document published with AOwnRenderer gets a site of its own, so the engine loads it in a
    // new renderer process and ends the one that held the document before.
    static QUrl PublishDocument(const QByteArray &ABytes, const QString &AMimeCharset,
                                const QString &ALocalFile, bool AOwnRenderer = false);
    static void WithdrawDocument(const QUrl &AURL);
    // The local file that AURL, an address the engine resolved against a document published with
    // a local file, names in that file's folder (the document's own address: the file itself);
    // empty for any other address.
    static QString LocalFileOf(const QUrl &AURL);
    static QUrl BlankURL();
    static QString SchemeName();
};

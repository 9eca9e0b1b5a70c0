// The operations on the document that are more than one page call: the engine's commands with
// their translation (clipboard, undo, colours), the command states, charset and serialising,
// loading a stream, and the find dialog. Every document object of a browser control reaches the
// page through this object.
#pragma once

#include "engine/DocumentControl.h"
#include "engine/webengine/PageTransport.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

class QIODevice;
class TFindDialog;

class TDocumentOperations : public std::enable_shared_from_this<TDocumentOperations>
{
public:
    explicit TDocumentOperations(QWidget *AHost);
    ~TDocumentOperations();

    TPageTransport &Transport() { return FTransport; }

    bool ExecCommand(const QString &ACmdID, bool AShowUI, const QVariant &AValue, int AGeneration);
    bool QueryCommandState(const QString &ACmdID, int AGeneration);
    void SetCharset(const QString &ACharset, int AGeneration);
    // The whole document in the charset it is in (or was given), ready to be written.
    // For a document saved as ADocumentFile, the save hooks' Markup has its say and the pictures
    // in its folder or below it are named relatively (nothing of this when it is empty).
    QByteArray Serialize(int AGeneration, const QString &ADocumentFile = QString());
    // What a save into a file does besides writing the markup (IDocumentControl::SetSaveHooks).
    TSaveHooks FSaveHooks;
    void Save(QIODevice *AStream, bool AClearDirty, int AGeneration);
    // Replaces the document with what AStream holds and waits for it to load.
    void Load(QIODevice *AStream);
    void ShowFindDialog();

private:
    // Copy, cut or paste (AName in lower case); returns once the document or the clipboard has
    // the command's result.
    void ClipboardCommand(const QString &AName, int AGeneration);

    TPageTransport FTransport;
    QString FCharsetOverride; // the charset set on the current document, if any
    QPointer<TFindDialog> FFindDialog;
};

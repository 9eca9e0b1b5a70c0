// Pictures that come from outside the document (the clipboard, dropped files, a program's
// data): what they are, where they go as the picture policy says, and their files beside a
// saved document.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// Where a picture from outside goes.
enum class TPicturePolicy {
    // Into the document itself, as a data: address (the default: a document saved anywhere, or
    // sent on, keeps its pictures; nothing to lose or to clean up).
    Embed,
    // Into a file in a folder beside the document ("<name>_files/"), written when the document
    // is saved and named relatively. Until then the picture travels in the document as data.
    BesideDocument,
    // Wherever the program's handler puts it: the handler gives the address.
    Handler,
};

// A picture's bytes, its MIME type ("image/png") and a name it may be saved under.
struct TPicture
{
    QByteArray Data;  // the picture's bytes as a file holds them
    QString MimeType; // its type ("image/png"), judged by its content
    QString Name; // a file name without folder ("screenshot.png"); may be empty
};

// Gives the address (any URL the document can show) under which APicture goes into the document;
// an empty address refuses the picture.
using TPictureHandler = std::function<QString(const TPicture &APicture)>;

// The pictures of one browser control: the policy, the checks every picture passes, and what
// was written beside a saved document.
class TPictureStore
{
public:
    // The largest picture taken, in bytes, unless SetMaxPictureSize says otherwise: 32 MB, more
    // than a screenshot of an 8K display as PNG, less than a document can carry without making
    // every edit slow.
    static constexpr qint64 DefaultMaxPictureSize = 32 * 1024 * 1024;

    // Where pictures from outside go (TPicturePolicy); Embed unless set.
    TPicturePolicy Policy() const { return FPolicy; }
    // Sets Policy.
    void SetPolicy(TPicturePolicy APolicy) { FPolicy = APolicy; }
    // The program's handler of the Handler policy; none unless set.
    TPictureHandler Handler() const { return FHandler; }
    // Sets Handler.
    void SetHandler(TPictureHandler AHandler) { FHandler = std::move(AHandler); }
    // The largest picture taken, in bytes.
    qint64 MaxPictureSize() const { return FMaxPictureSize; }
    // Sets MaxPictureSize (at least one byte).
    void SetMaxPictureSize(qint64 ASize) { FMaxPictureSize = qMax<qint64>(1, ASize); }

    // The MIME type of a picture the engine shows (PNG, JPEG, GIF, WebP, BMP, ICO, SVG) that
    // AData holds, judged by its content; empty for anything else.
    static QString PictureType(const QByteArray &AData);
    // APicture's data checked (a picture, within the limit) and its type filled in; raises
    // EPictureError naming AWhat ("the clipboard's picture", a file's name) otherwise.
    TPicture Checked(TPicture APicture, const QString &AWhat) const;
    // The picture in the file APath, checked; raises EPictureError when it cannot be read.
    TPicture FromFile(const QString &APath) const;
    // The address APicture (checked) goes into the document under, as the policy says; raises
    // EPictureError when the handler refuses it.
    QString Address(const TPicture &APicture);
    // The picture element's markup for APicture at its address.
    QString PictureMarkup(const TPicture &APicture);

    // Whether AHtml names a local picture file (a picture element with a file: address).
    static bool NamesLocalPictures(const QString &AHtml);
    // AHtml with every local picture file it names read and put in under the policy's address;
    // raises EPictureError (nothing changed) when one is missing, unreadable or no picture.
    QString TakeLocalPictures(const QString &AHtml);

    // For a document saved as ADocumentFile, under BesideDocument: AHtml with each picture this
    // store put in as data written into the folder beside the file and named relatively. A file
    // is never overwritten: a new picture gets a name no file has, and one written by an earlier
    // save into the same folder is used again while its content is unchanged. What was written
    // new is undone by SaveEnded(false). Other policies return AHtml as it is.
    QString ForSave(const QString &AHtml, const QString &ADocumentFile);
    // The save that ForSave prepared has ended: a failed one removes the files it wrote (the
    // earlier files and the document stay as they were).
    void SaveEnded(bool AOk);
    // The folder beside ADocumentFile that BesideDocument writes into.
    static QString FolderFor(const QString &ADocumentFile);

private:
    // Raises EPictureError naming AWhat when ASize is over the limit.
    void CheckSize(qint64 ASize, const QString &AWhat) const;
    // Writes APicture into AFolder under a name no file has; returns the file's path.
    QString WriteNew(const TPicture &APicture, const QString &AFolder);

    TPicturePolicy FPolicy = TPicturePolicy::Embed;
    TPictureHandler FHandler;
    qint64 FMaxPictureSize = DefaultMaxPictureSize;
    // The pictures put in as data under BesideDocument, by the hash of their data: address.
    QHash<QByteArray, TPicture> FPending;
    // The file each of them was last written to.
    QHash<QByteArray, QString> FWritten;
    // What the save under way wrote new (files, and the folder when it made it).
    QStringList FNewFiles;
    QString FNewFolder;
};

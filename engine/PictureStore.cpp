// Pictures from outside the document: their checks, their addresses and their saved files.
#include "engine/PictureStore.h"

#include "engine/EngineErrors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// An <img> start tag's src attribute, quoted; group 3 is the address as written.
const QRegularExpression &PictureSource(const QString &AScheme)
{
    // Group 1 is the tag up to the opening quote, and \2 asks for the same quote at the end. The
    // space required before src keeps a data-src attribute from matching, and [^>] keeps the match
    // inside one tag.
    static const QRegularExpression File(QStringLiteral("(<img\\b[^>]*?\\ssrc\\s*=\\s*)([\"'])(file:[^\"']*)\\2"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Data(QStringLiteral("(<img\\b[^>]*?\\ssrc\\s*=\\s*)([\"'])(data:[^\"']*)\\2"),
                                         QRegularExpression::CaseInsensitiveOption);
    return AScheme == QLatin1String("file") ? File : Data;
}

// AHtml with the address of each <img> of AScheme replaced by what AReplace gives for it (the
// address unescaped, as a URL); an empty replacement keeps the address.
QString ReplaceSources(const QString &AHtml, const QString &AScheme, const std::function<QString(const QString &)> &AReplace)
{
    QString Result;
    // At is the end of the last replaced address. A skipped match leaves it alone, so its text is
    // copied unchanged with the next piece or with the tail.
    qsizetype At = 0;
    auto Matches = PictureSource(AScheme).globalMatch(AHtml);
    while (Matches.hasNext()) {
        const QRegularExpressionMatch Match = Matches.next();
        const QString Address = Match.captured(3).replace(QLatin1String("&amp;"), QLatin1String("&"));
        const QString Replacement = AReplace(Address);
        if (Replacement.isEmpty())
            continue;
        Result += AHtml.mid(At, Match.capturedStart(3) - At) + QString(Replacement).replace(QLatin1Char('&'), QLatin1String("&amp;"));
        At = Match.capturedEnd(3);
    }
    return Result + AHtml.mid(At);
}

QString Extension(const QString &AMimeType)
{
    static const QHash<QString, QString> Extensions = {
        {QStringLiteral("image/png"), QStringLiteral("png")},   {QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
        {QStringLiteral("image/gif"), QStringLiteral("gif")},   {QStringLiteral("image/webp"), QStringLiteral("webp")},
        {QStringLiteral("image/bmp"), QStringLiteral("bmp")},   {QStringLiteral("image/x-icon"), QStringLiteral("ico")},
        {QStringLiteral("image/svg+xml"), QStringLiteral("svg")}};
    // PictureType yields only types from the table, so a checked picture never gets the fallback.
    return Extensions.value(AMimeType, QStringLiteral("img"));
}

// A short fixed-length key in place of a data: address that may be megabytes long. Address and
// ForSave must hash exactly the same text, or a picture put in earlier is not found at the save.
QByteArray KeyOf(const QString &AAddress)
{
    return QCryptographicHash::hash(AAddress.toUtf8(), QCryptographicHash::Sha1);
}

QString HtmlEscaped(const QString &AText)
{
    return QString(AText).toHtmlEscaped();
}

} // namespace

QString TPictureStore::PictureType(const QByteArray &AData)
{
    if (AData.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("image/png");
    if (AData.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (AData.startsWith("GIF87a") || AData.startsWith("GIF89a"))
        return QStringLiteral("image/gif");
    // Bytes 4 to 7 of a RIFF file hold its length, so the format's name is looked for at byte 8.
    if (AData.startsWith("RIFF") && AData.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    // Two letters may begin ordinary text as well, so a minimum length is asked for too.
    if (AData.startsWith("BM") && AData.size() > 26)
        return QStringLiteral("image/bmp");
    // The length is given because the signature begins with a zero byte: as a plain literal it
    // would end there and match any data.
    if (AData.startsWith(QByteArray("\0\0\1\0", 4)))
        return QStringLiteral("image/x-icon");
    // SVG is text: an <svg> element near the start, after an XML declaration or comments.
    const QByteArray Head = AData.left(4096).trimmed().toLower();
    // Other XML and HTML may begin the same ways, so <svg must also occur within the bytes taken
    // into Head.
    if ((Head.startsWith("<?xml") || Head.startsWith("<svg") || Head.startsWith("<!--") || Head.startsWith("<!doctype svg"))
        && Head.contains("<svg"))
        return QStringLiteral("image/svg+xml");
    return QString();
}

void TPictureStore::CheckSize(qint64 ASize, const QString &AWhat) const
{
    // A picture of exactly the limit passes. With the default limit, one of 40 MB is refused as
    // "40.0 MB, the limit is 32.0 MB".
    if (ASize > FMaxPictureSize)
        throw EPictureError(QStringLiteral("%1 is too large to insert: %2 MB, the limit is %3 MB.")
                                .arg(AWhat)
                                .arg(double(ASize) / (1024 * 1024), 0, 'f', 1)
                                .arg(double(FMaxPictureSize) / (1024 * 1024), 0, 'f', 1));
}

TPicture TPictureStore::Checked(TPicture APicture, const QString &AWhat) const
{
    CheckSize(APicture.Data.size(), AWhat);
    // The type found in the bytes replaces whatever the caller had set.
    APicture.MimeType = PictureType(APicture.Data);
    if (APicture.MimeType.isEmpty())
        throw EPictureError(QStringLiteral("%1 is not a picture that can be shown (PNG, JPEG, GIF, WebP, BMP, ICO or SVG).").arg(AWhat));
    return APicture;
}

TPicture TPictureStore::FromFile(const QString &APath) const
{
    const QString Shown = QDir::toNativeSeparators(APath);
    QFile File(APath);
    if (!QFileInfo(APath).isFile())
        throw EPictureError(QStringLiteral("The picture \"%1\" does not exist.").arg(Shown));
    // The size is checked before the file is read whole.
    CheckSize(File.size(), QStringLiteral("The picture \"%1\"").arg(Shown));
    if (!File.open(QIODevice::ReadOnly))
        throw EPictureError(QStringLiteral("The picture \"%1\" cannot be read. %2").arg(Shown, File.errorString()));
    TPicture Picture{File.readAll(), {}, QFileInfo(APath).fileName()};
    // readAll returns what it got even when reading breaks off, so only the file's error state
    // tells of a partial read.
    if (File.error() != QFileDevice::NoError)
        throw EPictureError(QStringLiteral("The picture \"%1\" cannot be read. %2").arg(Shown, File.errorString()));
    // Checked measures the size again, now on the bytes really read, as the file may have grown
    // since the first check.
    return Checked(Picture, QStringLiteral("The file \"%1\"").arg(Shown));
}

QString TPictureStore::Address(const TPicture &APicture)
{
    // The Handler policy without a handler set falls through to a data: address.
    if (FPolicy == TPicturePolicy::Handler && FHandler) {
        const QString Given = FHandler(APicture);
        if (Given.isEmpty())
            throw EPictureError(QStringLiteral("The program did not take the picture."));
        return Given;
    }
    const QString Data = QStringLiteral("data:%1;base64,%2").arg(APicture.MimeType, QString::fromLatin1(APicture.Data.toBase64()));
    // ForSave later recognises the picture by this key. The same bytes put in twice give the same
    // address and share one entry.
    if (FPolicy == TPicturePolicy::BesideDocument)
        FPending.insert(KeyOf(Data), APicture);
    return Data;
}

QString TPictureStore::PictureMarkup(const TPicture &APicture)
{
    const QString Alternative = QFileInfo(APicture.Name).completeBaseName();
    return QStringLiteral("<img src=\"%1\" alt=\"%2\">").arg(HtmlEscaped(Address(APicture)), HtmlEscaped(Alternative));
}

bool TPictureStore::NamesLocalPictures(const QString &AHtml)
{
    return PictureSource(QStringLiteral("file")).match(AHtml).hasMatch();
}

QString TPictureStore::TakeLocalPictures(const QString &AHtml)
{
    // Every file is read and checked before any address is given, so a refusal changes nothing.
    QHash<QString, TPicture> Pictures;
    // This pass only collects: the empty replacement keeps each address and the result is dropped.
    // A file named several times is read once.
    ReplaceSources(AHtml, QStringLiteral("file"), [&](const QString &AAddress) {
        const QUrl URL(AAddress);
        if (!Pictures.contains(AAddress))
            Pictures.insert(AAddress, FromFile(URL.toLocalFile()));
        return QString();
    });
    QHash<QString, QString> Addresses;
    // Each distinct file gets its address once, so a handler is not called again for a repeated
    // picture. The order is the hash's, not the document's.
    for (auto It = Pictures.cbegin(); It != Pictures.cend(); ++It)
        Addresses.insert(It.key(), Address(It.value()));
    return ReplaceSources(AHtml, QStringLiteral("file"), [&](const QString &AAddress) { return Addresses.value(AAddress); });
}

QString TPictureStore::FolderFor(const QString &ADocumentFile)
{
    const QFileInfo Info(ADocumentFile);
    // Only the last suffix is dropped: /docs/report.v2.html gives /docs/report.v2_files.
    return Info.absoluteDir().filePath(Info.completeBaseName() + QStringLiteral("_files"));
}

QString TPictureStore::WriteNew(const TPicture &APicture, const QString &AFolder)
{
    if (!QFileInfo(AFolder).isDir()) {
        if (!QDir().mkpath(AFolder))
            throw EFCreateError(QDir::toNativeSeparators(AFolder), QStringLiteral("The folder cannot be created."));
        // Noted only when the folder was made here, so that a failed save does not try to remove
        // one that was there before.
        FNewFolder = AFolder;
    }
    QString Base = QFileInfo(APicture.Name).completeBaseName();
    // Each run of other characters becomes one hyphen: "My cat (1)" gives "My-cat-1-".
    Base.replace(QRegularExpression(QStringLiteral("[^\\w.-]+")), QStringLiteral("-"));
    if (Base.isEmpty() || Base.startsWith(QLatin1Char('.')))
        Base = QStringLiteral("picture");
    const QString Suffix = Extension(APicture.MimeType);
    for (int Number = 1;; ++Number) {
        // A named picture tries cat.png, then cat-2.png; one without a usable name starts at
        // picture-1.png.
        const QString Name = Number == 1 && Base != QLatin1String("picture")
                                 ? QStringLiteral("%1.%2").arg(Base, Suffix)
                                 : QStringLiteral("%1-%2.%3").arg(Base).arg(Number).arg(Suffix);
        const QString Path = QDir(AFolder).filePath(Name);
        QFile File(Path);
        // NewOnly: a file that appeared meanwhile is never overwritten.
        if (!File.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name moves on to the next number. Any other failure would recur with
            // every name and keep the loop going, so it is raised.
            if (File.exists())
                continue;
            throw EFCreateError(QDir::toNativeSeparators(Path), File.errorString());
        }
        // Listed before the data is written, so that SaveEnded(false) also removes a half-written
        // file.
        FNewFiles << Path;
        // The flush brings out errors, such as a full disk, that buffered writing can hide.
        if (File.write(APicture.Data) != APicture.Data.size() || !File.flush())
            throw EWriteError::FromFile(QDir::toNativeSeparators(Path), File.errorString());
        return Path;
    }
}

QString TPictureStore::ForSave(const QString &AHtml, const QString &ADocumentFile)
{
    FNewFiles.clear();
    FNewFolder.clear();
    if (FPolicy != TPicturePolicy::BesideDocument || FPending.isEmpty() || ADocumentFile.isEmpty())
        return AHtml;
    const QString Folder = FolderFor(ADocumentFile);
    const QDir DocumentFolder = QFileInfo(ADocumentFile).absoluteDir();
    return ReplaceSources(AHtml, QStringLiteral("data"), [&](const QString &AAddress) {
        const QByteArray Key = KeyOf(AAddress);
        const auto Pending = FPending.constFind(Key);
        // A data: address this store did not put in stays in the document as it is.
        if (Pending == FPending.cend())
            return QString();
        QString Path = FWritten.value(Key);
        bool Reuse = false;
        // An earlier file serves only if it lies in this document's folder; a save to another
        // place writes its own copy. The size is compared first, so a file of another length is
        // not read.
        if (!Path.isEmpty() && QFileInfo(Path).absolutePath() == QFileInfo(Folder).absoluteFilePath()) {
            QFile Earlier(Path);
            Reuse = Earlier.open(QIODevice::ReadOnly) && Earlier.size() == Pending->Data.size() && Earlier.readAll() == Pending->Data;
        }
        if (!Reuse) {
            Path = WriteNew(*Pending, Folder);
            // Recorded only once the write succeeded. A picture shown twice in the document finds
            // this entry the second time and shares the file.
            FWritten.insert(Key, Path);
        }
        // The path is encoded as a URL: "my doc_files/cat.png" becomes "my%20doc_files/cat.png".
        return QString::fromUtf8(QUrl(DocumentFolder.relativeFilePath(Path)).toEncoded());
    });
}

void TPictureStore::SaveEnded(bool AOk)
{
    if (!AOk) {
        for (const QString &File : std::as_const(FNewFiles))
            QFile::remove(File);
        // Entries for the removed files go too, while FPending keeps the pictures, so the next
        // save can write them again.
        for (auto It = FWritten.begin(); It != FWritten.end();)
            It = FNewFiles.contains(It.value()) ? FWritten.erase(It) : std::next(It);
        // rmdir removes only an empty folder, so one that has meanwhile received other files
        // stays.
        if (!FNewFolder.isEmpty())
            QDir().rmdir(FNewFolder);
    }
    FNewFiles.clear();
    FNewFolder.clear();
}

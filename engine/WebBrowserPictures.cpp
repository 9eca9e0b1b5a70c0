// TWebBrowser: pictures and content from outside the document (the clipboard, drops) and the
// pictures a saved document keeps beside it.
#include "engine/WebBrowser.h"

#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"
#include "engine/PictureInput.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The picture data AData holds, checked by AStore; a null picture when it holds none. Data
// offered as a picture that is none raises EPictureError.
TPicture PictureIn(const QMimeData *AData, const TPictureStore &AStore, const QString &AWhat)
{
    // Tells "nothing offered as a picture", which returns a null picture so that callers can try
    // something else, from "offered but unreadable", which raises.
    bool Offered = false;
    for (const QString &Format : AData->formats()) {
        if (!Format.startsWith(QLatin1String("image/")))
            continue;
        Offered = true;
        const QByteArray Bytes = AData->data(Format);
        // The bytes decide, not the format's name: an image/ format whose data is not recognised
        // is passed over and the next one tried.
        if (!TPictureStore::PictureType(Bytes).isEmpty())
            return AStore.Checked({Bytes, {}, QStringLiteral("picture")}, AWhat);
    }
    // Reached when no image/ format held usable bytes. The decoded image is written as PNG in
    // memory, so the store still gets encoded data to check.
    if (AData->hasImage()) {
        const QImage Image = qvariant_cast<QImage>(AData->imageData());
        if (!Image.isNull()) {
            QByteArray Bytes;
            QBuffer Buffer(&Bytes);
            Buffer.open(QIODevice::WriteOnly);
            Image.save(&Buffer, "PNG");
            return AStore.Checked({Bytes, {}, QStringLiteral("picture")}, AWhat);
        }
        Offered = true;
    }
    if (Offered)
        throw EPictureError(QStringLiteral("%1 is not a picture that can be shown.").arg(AWhat));
    return {};
}

// Whether AHtml shows nothing but pictures (a browser's copy of one picture: the picture's data
// is what can be shown here, its address may lie on the network).
bool OnlyPictures(const QString &AHtml)
{
    // Whatever is left after tags, &nbsp; and white space are removed counts as text: "<p><img
    // src='a.png'>&nbsp;</p>" leaves nothing and gives true, "<p>Hi</p>" leaves "Hi" and gives
    // false.
    static const QRegularExpression Tags(QStringLiteral("<[^>]*>|&nbsp;|\\s"));
    return QString(AHtml).remove(Tags).isEmpty();
}

} // namespace

bool TWebBrowser::OffersPicture(const QMimeData *AData)
{
    if (AData->hasImage())
        return true;
    for (const QString &Format : AData->formats())
        if (Format.startsWith(QLatin1String("image/")))
            return true;
    return false;
}

bool TWebBrowser::ClipboardHoldsPictures() const
{
    // Asks the same questions in the same order as PastePictures, so keep the two in step. Picture
    // data is not examined here, so PastePictures can still raise after this returned true.
    const QMimeData *Data = QGuiApplication::clipboard()->mimeData();
    if (!Data)
        return false;
    const QString Html = Data->hasHtml() ? Data->html() : QString();
    if (!Html.isEmpty() && TPictureStore::NamesLocalPictures(Html))
        return true;
    return (Html.isEmpty() || OnlyPictures(Html)) && OffersPicture(Data);
}

void TWebBrowser::AttachPictures()
{
    // The store comes first because the save hooks and the paste handler below work through
    // FPictures.
    FPictures = std::make_unique<TPictureStore>();
    DocumentControl().SetSaveHooks({[this](const QString &AHtml, const QString &AFileName) { return MarkupForSave(AHtml, AFileName); },
                                    [this](bool AOk) { PictureSaveEnded(AOk); }});
    connect(FBackend.get(), &TEngineBackend::PasteRequested, this, [this] { RunGuarded([this] { PasteClipboard(); }); });
    if (QWidget *Window = DocumentWindow())
        FPictureInput = new TPictureInput(this, Window);
}

bool TWebBrowser::InsertPictureFile(const QString &AFileName)
{
    // FromFile runs before InsertContent, so a file it refuses raises while the document is still
    // untouched. The true passed below marks the content as markup, and the point (-1, -1) means
    // the selection.
    const TPicture Picture = FPictures->FromFile(AFileName);
    return DocumentControl().InsertContent(FPictures->PictureMarkup(Picture), true, QPoint(-1, -1));
}

bool TWebBrowser::InsertPictureData(const QByteArray &AData, const QString &AName)
{
    const TPicture Picture = FPictures->Checked({AData, {}, AName}, QStringLiteral("The picture data"));
    return DocumentControl().InsertContent(FPictures->PictureMarkup(Picture), true, QPoint(-1, -1));
}

bool TWebBrowser::PastePictures()
{
    const QMimeData *Data = QGuiApplication::clipboard()->mimeData();
    if (!Data)
        return false;
    const QString Html = Data->hasHtml() ? Data->html() : QString();
    // Tested before the clipboard's picture data, so markup naming local files goes in as markup
    // even when an image is offered beside it.
    if (!Html.isEmpty() && TPictureStore::NamesLocalPictures(Html)) {
        DocumentControl().InsertContent(FPictures->TakeLocalPictures(Html), true, QPoint(-1, -1));
        return true;
    }
    // Markup with text of its own is left to the engine's paste; taking the picture data here
    // would lose that text.
    if (!Html.isEmpty() && !OnlyPictures(Html))
        return false;
    const TPicture Picture = PictureIn(Data, *FPictures, QStringLiteral("The clipboard's picture"));
    if (Picture.Data.isEmpty())
        return false;
    DocumentControl().InsertContent(FPictures->PictureMarkup(Picture), true, QPoint(-1, -1));
    // True means the clipboard was dealt with, whatever InsertContent returned, so PasteClipboard
    // does not paste a second time.
    return true;
}

void TWebBrowser::PasteClipboard()
{
    // When PastePictures raises, the engine's paste is not tried either.
    if (!PastePictures())
        ExecWB(OLECMDID_PASTE, OLECMDEXECOPT_DODEFAULT);
}

bool TWebBrowser::InsertMimeData(const QMimeData *AData, const QPoint &APoint)
{
    if (!AData)
        return false;
    // Local files first: each must be a picture, and all are read before anything goes in.
    QList<TPicture> Pictures;
    // Addresses that are not local files are skipped, and data with only such addresses goes on to
    // the cases below.
    for (const QUrl &URL : AData->urls()) {
        if (URL.isLocalFile())
            Pictures << FPictures->FromFile(URL.toLocalFile());
    }
    QString Markup;
    if (!Pictures.isEmpty()) {
        // The markup of all files is joined for a single InsertContent call: three dropped
        // pictures are one undo step, not three.
        for (const TPicture &Picture : std::as_const(Pictures))
            Markup += FPictures->PictureMarkup(Picture);
        return DocumentControl().InsertContent(Markup, true, APoint);
    }
    const QString Html = AData->hasHtml() ? AData->html() : QString();
    if (Html.isEmpty() || OnlyPictures(Html)) {
        // A null picture is no failure here: markup made only of pictures, with no picture data
        // beside it, goes in as markup below.
        const TPicture Picture = PictureIn(AData, *FPictures, QStringLiteral("The dropped picture"));
        if (!Picture.Data.isEmpty())
            return DocumentControl().InsertContent(FPictures->PictureMarkup(Picture), true, APoint);
    }
    if (!Html.isEmpty())
        return DocumentControl().InsertContent(FPictures->TakeLocalPictures(Html), true, APoint);
    // The false passes the text as text, so a dropped "<b>" appears as typed.
    if (AData->hasText() && !AData->text().isEmpty())
        return DocumentControl().InsertContent(AData->text(), false, APoint);
    throw EPictureError(QStringLiteral("What was dropped holds no picture, markup or text to put in the document."));
}

QString TWebBrowser::MarkupForSave(const QString &AHtml, const QString &AFileName)
{
    // Called through the save hook set in AttachPictures; PictureSaveEnded, the other hook, then
    // tells the store how that save ended.
    return FPictures->ForSave(AHtml, AFileName);
}

void TWebBrowser::PictureSaveEnded(bool AOk)
{
    FPictures->SaveEnded(AOk);
}

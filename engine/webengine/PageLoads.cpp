// The loads of one page.
#include "engine/webengine/PageLoads.h"

#include "engine/EngineInterfaces.h"
#include "engine/WebBrowser.h"
#include "engine/webengine/EngineProfile.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QStringDecoder>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The charset the bytes declare or carry: a byte-order mark or a meta declaration near the
// start leave the choice to the engine; otherwise valid UTF-8 is said to be UTF-8, because the
// engine would take it for windows-1252.
QString MimeCharsetFor(const QByteArray &ABytes)
{
    if (ABytes.startsWith("\xEF\xBB\xBF") || ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
        return QString();
    const QByteArray Head = ABytes.left(4096).toLower();
    if (Head.contains("charset"))
        return QString();
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)Decoder.decode(ABytes);
    if (!Decoder.hasError())
        return QStringLiteral("utf-8");
    return QString();
}

} // namespace

TPageLoads::TPageLoads(QWebEngineView *AView, QWebEnginePage *APage)
    : FView(AView), FPage(APage)
{
    // A document in another renderer comes with a new widget for the keys: the view hides the old
    // one, and the keyboard focus leaves it for the next widget in the chain (or none), sometimes
    // after the load has ended and handed the focus back. The focus that leaves a key widget the
    // view has just given up goes back to the view and so to its new key widget, unless something
    // else has taken it meanwhile.
    QObject::connect(qApp, &QApplication::focusChanged, FView, [View = FView](QWidget *AOld, QWidget *ANow) {
        if (!AOld || AOld == View || !View->isAncestorOf(AOld) || (ANow && View->isAncestorOf(ANow)))
            return;
        QMetaObject::invokeMethod(
            View,
            [View, Old = QPointer<QWidget>(AOld), Now = QPointer<QWidget>(ANow), HadNow = ANow != nullptr] {
                const bool Replaced = !Old || View->focusProxy() != Old;
                const bool Untouched = QApplication::focusWidget() == Now.data() && (Now || !HadNow);
                if (Replaced && Untouched && View->isVisible())
                    View->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    });
}

TPageLoads::~TPageLoads()
{
    for (const QUrl &Served : {FPublished.URL, FRetired.URL})
        if (Served.isValid())
            TEngineProfile::WithdrawDocument(Served);
}

// ---- Publishing ----

bool TPageLoads::WantsOwnRenderer(qint64 ASize) const
{
    // A renderer keeps the memory a large document made it take (and an edit of all of it takes
    // gigabytes) long after the document has gone, and later loads in it run slower. A large
    // document therefore comes and goes with a renderer of its own; small ones share one, as a
    // new renderer costs about a tenth of a second.
    const qint64 Limit = TWebBrowser::OwnRendererSize();
    return ASize >= Limit || FPublished.Size >= Limit;
}

QUrl TPageLoads::Publish(const QByteArray &ABytes, const QString &ALocalFile)
{
    return Publish(ABytes, MimeCharsetFor(ABytes), ALocalFile, ABytes.size(), WantsOwnRenderer(ABytes.size()));
}

QUrl TPageLoads::Publish(const QByteArray &ABytes, const QString &ACharset, const QString &ALocalFile, qint64 ASize,
                         bool AOwnRenderer)
{
    const QUrl Published = TEngineProfile::PublishDocument(ABytes, ACharset, ALocalFile, AOwnRenderer);
    // The document served so far stays until the new one has loaded: a cancelled load goes back
    // to it.
    if (FRetired.URL.isValid())
        TEngineProfile::WithdrawDocument(FRetired.URL);
    FRetired = FPublished;
    FPublished = {Published, ASize};
    return Published;
}

// ---- Generations and phases ----

void TPageLoads::Begin(const QUrl &AURL)
{
    ++FGeneration;
    FDocumentURL = AURL;
    FPhase = TPhase::Loading;
}

void TPageLoads::Navigate(const QUrl &AURL)
{
    FRequestedURL = AURL;
    // A load into a new renderer replaces the view's widget for the keys, and the keyboard focus
    // goes nowhere with the old one; the load's end gives it back.
    FRefocus = FRefocus || FView->hasFocus();
    FPage->load(AURL);
}

void TPageLoads::BringBack(const QUrl &AURL)
{
    FDocumentURL = AURL;
    FPhase = TPhase::Loading;
    Navigate(AURL);
}

void TPageLoads::Finish(const QUrl &AURL, bool AOk)
{
    FPhase = AOk ? TPhase::Loaded : TPhase::Failed;
    // A document has replaced the one before it for good (the blank page that comes first in
    // some loads does not count).
    if (AURL != TEngineProfile::BlankURL()) {
        FBeforeLoad = TBeforeLoad();
        FCancellable = false;
        if (FRetired.URL.isValid())
            TEngineProfile::WithdrawDocument(FRetired.URL);
        FRetired = TServed();
    }
    FHasDocument = true;
    HandFocusToPage();
}

void TPageLoads::FinishRestore()
{
    FPhase = TPhase::Loaded;
    FHasDocument = true;
    HandFocusToPage();
}

void TPageLoads::LoseRenderer(bool ARecovering)
{
    FPhase = ARecovering ? TPhase::Loading : TPhase::RendererGone;
    if (ARecovering)
        FRequestedURL = QUrl();
}

void TPageLoads::CrashRenderer()
{
    FRequestedURL = QUrl(QStringLiteral("chrome://crash"));
    FPhase = TPhase::Loading;
    FPage->load(FRequestedURL);
}

void TPageLoads::HandFocusToPage()
{
    // The page was hidden while it loaded; it shows again with its view. A document that loads
    // hidden does not get the engine's focus, while the view keeps the keyboard focus and so gets
    // no new focus event: keys typed after the load would go nowhere until a click. The view's
    // focus is handed to the page again (the engine ignores a focus-in it believes it has).
    FPage->setVisible(FView->isVisible());
    if (FPage->isVisible()) {
        if (FView->hasFocus()) {
            QWidget *Target = FView;
            while (Target->focusProxy())
                Target = Target->focusProxy();
            QFocusEvent FocusOut(QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(Target, &FocusOut);
            QFocusEvent FocusIn(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(Target, &FocusIn);
        } else if (FRefocus && !QApplication::focusWidget()) {
            FView->setFocus(Qt::OtherFocusReason);
        }
    }
    FRefocus = false;
}

int TPageLoads::ReadyState() const
{
    // A blank page that is still on its way is as good as there: calls on it wait for it, and a
    // load that follows replaces it without waiting for it.
    if (Loading())
        return FRequestedURL == TEngineProfile::BlankURL() ? READYSTATE_INTERACTIVE : READYSTATE_LOADING;
    return FHasDocument ? READYSTATE_COMPLETE : READYSTATE_UNINITIALIZED;
}

// ---- Cancelling ----

void TPageLoads::BeginCancellable()
{
    FBeforeLoad = TBeforeLoad();
    FCancelRequested = false;
    FCancellable = true;
}

void TPageLoads::RestoreCancellable(const TBeforeLoad &ABefore, bool ACancellable)
{
    FBeforeLoad = ABefore;
    FCancellable = ACancellable;
}

bool TPageLoads::RequestCancel()
{
    if ((FPhase != TPhase::Loading && !FCancellable) || FCancelRequested)
        return false;
    FCancelRequested = true;
    return true;
}

void TPageLoads::EndCancellable()
{
    FCancellable = false;
    FCancelRequested = false;
    FBeforeLoad = TBeforeLoad();
}

void TPageLoads::ServeKeptAgain(const QUrl &AURL)
{
    // The cancelled document is no longer served; the one before it is again.
    if (FRetired.URL != AURL)
        return;
    TEngineProfile::WithdrawDocument(FPublished.URL);
    FPublished = FRetired;
    FRetired = TServed();
}

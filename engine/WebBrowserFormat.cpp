// TWebBrowser's paragraph styles, links and format at the caret, over the engine's document control.
#include "engine/WebBrowser.h"

#include "engine/EngineCommands.h"
#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"
#include "engine/LinkDialog.h"

#include <QDesktopServices>
#include <QMetaMethod>
#include <QShortcut>

// Caret reports go straight on to the control's own signal. Link actions and the shortcut call
// methods that can raise, so their bodies run in RunGuarded to keep an exception out of Qt's event
// delivery.
void TWebBrowser::InstallFormatHandlers()
{
    TEngineBackend *Backend = FBackend.get();
    connect(Backend, &TEngineBackend::CaretFormatChanged, this, &TWebBrowser::caretFormatChanged);
    connect(Backend, &TEngineBackend::LinkActionRequested, this, [this](TLinkAction AAction, const QUrl &AUrl) {
        RunGuarded([&] {
            switch (AAction) {
            case TLinkAction::Edit: EditLinkWithDialog(); break;
            case TLinkAction::Open: OpenLink(AUrl); break;
            case TLinkAction::Remove: RemoveLink(); break;
            }
        });
    });
    // The engine binds no Ctrl+K of its own; the shortcut reaches the control from the page.
    auto *LinkKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    LinkKey->setObjectName(QStringLiteral("linkShortcut"));
    connect(LinkKey, &QShortcut::activated, this, [this] {
        RunGuarded([this] {
            // Doc is null before the first Navigate, and then the key does nothing; the same goes
            // for a document whose designMode is not "on", compared without regard to case.
            const auto Doc = Supports<IHTMLDocument2>(Document());
            if (Doc && Doc->designMode().compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
                EditLinkWithDialog();
        });
    });
}

void TWebBrowser::SetBlockFormat(TBlockFormat AFormat)
{
    const auto Doc = Supports<IHTMLDocument2>(Document());
    if (!Doc || AFormat == TBlockFormat::Other)
        return;
    Doc->execCommand(EngineCommands::Name(TEngineCommand::FormatBlock), false, CaretFormat::Tag(AFormat));
}

TCaretFormat TWebBrowser::CaretFormat() const
{
    return FBackend->CaretFormat();
}

bool TWebBrowser::LinkAtSelection(TLinkProperties &AProperties) const
{
    return FBackend->LinkAtSelection(AProperties);
}

void TWebBrowser::SetLink(const TLinkProperties &AProperties)
{
    // The check raises before the engine is called, which is what leaves the document unchanged
    // when an address is refused.
    LinkAddress::Check(AProperties.Address);
    FBackend->SetLink(AProperties);
}

bool TWebBrowser::RemoveLink()
{
    return FBackend->RemoveLink();
}

bool TWebBrowser::EditLinkWithDialog()
{
    if (!Document())
        return false;
    TLinkProperties Properties;
    // Properties is filled even when this returns false: its Text then holds the selected text,
    // which the dialog starts with.
    const bool Existing = LinkAtSelection(Properties);
    TLinkDialog Dialog(Properties, Existing, this);
    const int Result = Dialog.exec();
    // Removed is a result of its own beside Accepted; without this test it would pass for a cancel
    // below.
    if (Result == TLinkDialog::Removed)
        return RemoveLink();
    if (Result != QDialog::Accepted)
        return false;
    // An address refused by SetLink raises from here, after the dialog has closed.
    SetLink(Dialog.Properties());
    return true;
}

void TWebBrowser::OpenLink(const QUrl &AUrl)
{
    // Checked ahead of the choice below, so a receiver of linkOpenRequested gets no refused
    // address either.
    LinkAddress::Check(AUrl.toString());
    if (isSignalConnected(QMetaMethod::fromSignal(&TWebBrowser::linkOpenRequested)))
        emit linkOpenRequested(AUrl);
    else
        QDesktopServices::openUrl(AUrl);
}

// The real engine's paragraph styles, links and format at the caret (IFormatControl).
#include "engine/webengine/WebEngineBackend.h"

#include "engine/ExceptionGuard.h"

// Connects the backend's callers with the page transport for the caret format and for links. Two
// transport signals are handed on to callbacks that may be unset, while link queries and edits go
// out as selection calls. Both link edits end by having the transport report the change at once.
void TWebEngineBackend::ConnectFormatNews()
{
    connect(&Transport().News(), &TDocumentNews::CaretFormatChanged, this, [this](const TCaretFormat &AFormat) {
        if (OnCaretFormatChanged)
            OnCaretFormatChanged(AFormat);
    });
    connect(&Transport(), &TPageTransport::LinkActionRequested, this, [this](TLinkAction AAction, const QUrl &AUrl) {
        if (OnLinkAction)
            RunGuarded([&] { OnLinkAction(AAction, AUrl); });
    });
}

TCaretFormat TWebEngineBackend::CaretFormat()
{
    // The wait comes first, so that the test for a document sees the outcome of a load still under
    // way.
    Transport().WaitForLoad();
    if (!Transport().HasDocument())
        return {};
    return Transport().CaretFormat();
}

bool TWebEngineBackend::LinkAtSelection(TLinkProperties &AProperties)
{
    const QVariantMap Link = SelectionCall(TAgentOp::LinkAtSelection).toMap();
    // Text is filled in even when no link is found; the other fields then keep what the caller put
    // there.
    AProperties.Text = Link.value(QStringLiteral("text")).toString();
    if (!Link.value(QStringLiteral("found")).toBool())
        return false;
    AProperties.Address = Link.value(QStringLiteral("href")).toString();
    AProperties.Title = Link.value(QStringLiteral("title")).toString();
    AProperties.NewWindow = Link.value(QStringLiteral("newWindow")).toBool();
    return true;
}

void TWebEngineBackend::SetLink(const TLinkProperties &AProperties)
{
    SelectionCall(TAgentOp::SetLink, {AProperties.Address, AProperties.Text, AProperties.Title, AProperties.NewWindow});
    Transport().ReportChangeNow();
}

bool TWebEngineBackend::RemoveLink()
{
    const bool Removed = SelectionCall(TAgentOp::RemoveLink).toBool();
    Transport().ReportChangeNow();
    return Removed;
}

// IFormatControl: paragraph styles' and links' reads and writes, and the format at the caret,
// as an engine offers them to TWebBrowser beside its browser interface.
#pragma once

#include "engine/CaretFormat.h"
#include "engine/LinkAddress.h"

#include <QUrl>
#include <functional>

// An engine without a page (the recording fake) does not offer it: TWebBrowser then reads an
// empty format and finds no link.
class IFormatControl
{
public:
    virtual ~IFormatControl() = default;
    // The format at the selection's start (see TCaretFormat).
    virtual TCaretFormat CaretFormat() = 0;
    // The link the selection lies in or holds whole: true and its properties; false and
    // AProperties.Text the selected text when there is none.
    virtual bool LinkAtSelection(TLinkProperties &AProperties) = 0;
    // Gives the link at the selection AProperties, or makes the selection (a caret: AProperties'
    // text) a link, as one undoable edit. The address has been checked.
    virtual void SetLink(const TLinkProperties &AProperties) = 0;
    // Takes out the link at the selection and those the selection touches, their text kept, as
    // one undoable edit; false when there is none.
    virtual bool RemoveLink() = 0;

    // Called from the event loop when the format at the caret differs from the one told last.
    std::function<void(const TCaretFormat &)> OnCaretFormatChanged;
    // Called when the document's context menu over the link AUrl asks for an action.
    std::function<void(TLinkAction, const QUrl &)> OnLinkAction;
};

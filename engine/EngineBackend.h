// What a browser control needs of an engine, and where the real one comes from.
#pragma once

#include "engine/DocumentControl.h"
#include "engine/EngineInterfaces.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

// The browser interface, the document's operations, the widget that shows the document, and the
// signals that tell a browser control about its document. The signals come from the event loop,
// never while an engine call waits; a handler's failure goes to the application's display.
class TEngineBackend : public QObject, public virtual IWebBrowser2, public IDocumentControl
{
    Q_OBJECT
public:
    // The widget that shows the document, placed inside the browser control; null when the
    // engine shows nothing (the recording fake).
    virtual QWidget *DocumentWindow() = 0;

signals:
    // The command ACommand (-1: every command) may have changed its state (AEnable).
    void CommandStateChanged(int ACommand, bool AEnable);
    // A load has ended; the modified flag changed; the content changed (a load is no change);
    // the selection moved; Undo's (Redo's) availability changed.
    void LoadFinished(bool AOk);
    void ModificationChanged(bool AModified);
    void ContentsChanged();
    void SelectionChanged();
    void UndoAvailabilityChanged(bool AAvailable);
    void RedoAvailabilityChanged(bool AAvailable);
    // The engine's estimate (0 to 100) of a load's progress, from inside the wait for the load:
    // a handler may cancel the load, and must not otherwise call the engine.
    void LoadProgress(int AProgress);
    // The format at the caret differs from the one told last.
    void CaretFormatChanged(const TCaretFormat &AFormat);
    // The document's context menu over the link AUrl asks for AAction.
    void LinkActionRequested(TLinkAction AAction, const QUrl &AUrl);
    // The document's context menu asks for a paste of the clipboard (TWebBrowser::PasteClipboard).
    void PasteRequested();
};
using TEngineBackendPtr = std::shared_ptr<TEngineBackend>;
using TEngineFactory = std::function<TEngineBackendPtr(QWidget *AHost)>;

// The real engine (Qt WebEngine) for a browser control whose widget is AHost.
TEngineBackendPtr CreateWebEngineBackend(QWidget *AHost);

// What a browser control needs of an engine, and where the real one comes from.
#pragma once

#include "engine/EngineInterfaces.h"

#include <functional>
#include <memory>

class QWidget;

// The browser interface, the widget that shows the document, and a way to say that command
// states may have changed.
class TEngineBackend : public virtual IWebBrowser2
{
public:
    // The widget that shows the document, placed inside the browser control; null when the
    // engine shows nothing (the recording fake).
    virtual QWidget *DocumentWindow() = 0;
    // Set by the browser control; the engine calls it with (command, enable) whenever the
    // selection or the content may have changed.
    std::function<void(int, bool)> FCommandStateChanged;
};
using TEngineBackendPtr = std::shared_ptr<TEngineBackend>;
using TEngineFactory = std::function<TEngineBackendPtr(QWidget *AHost)>;

// The real engine (Qt WebEngine) for a browser control whose widget is AHost.
TEngineBackendPtr CreateWebEngineBackend(QWidget *AHost);

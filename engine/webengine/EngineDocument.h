// The document object model of the real engine: C++ objects that stand for page-side objects
// through handles kept by the page agent.
#pragma once

#include "engine/EngineInterfaces.h"
#include "engine/webengine/DocumentOperations.h"

#include <memory>


// The document object for one navigation of a backend.
IInterfacePtr CreateEngineDocument(const std::shared_ptr<TDocumentOperations> &AOwner, int AGeneration);
// The element that a page-side descriptor ({handle, tag}) names, or null for a null descriptor.
// Tables, rows and cells also offer their table interfaces.
IInterfacePtr CreateEngineElement(const std::shared_ptr<TDocumentOperations> &AOwner, int AGeneration,
                                  const QVariant &ADescriptor);

// Exception types that the engine layer and the components raise.
#include "engine/EngineErrors.h"

Exception::Exception(const QString &AMessage)
    : FMessage(AMessage), FUtf8(AMessage.toUtf8())
{
}

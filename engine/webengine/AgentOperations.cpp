// The operations of the page agent that the C++ side calls.
#include "engine/webengine/AgentOperations.h"

const QStringList &AgentOperations::Names()
{
    static const QStringList List{
#define ZO_AGENT_NAME(Id, Name) QStringLiteral(Name),
        ZO_AGENT_OPERATIONS(ZO_AGENT_NAME)
#undef ZO_AGENT_NAME
    };
    return List;
}

QString AgentOperations::Name(TAgentOp AOp)
{
    return Names().at(static_cast<int>(AOp));
}

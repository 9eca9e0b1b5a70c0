// Which addresses a link may name; the page agent applies the same rule to pasted and inserted
// markup (AgentLinks.js).
#include "engine/LinkAddress.h"

#include "engine/EngineErrors.h"

#include <QRegularExpression>

bool LinkAddress::IsSafe(const QString &AAddress)
{
    // The engine drops tabs and line ends anywhere in an address, and control characters and
    // blanks before it, before it reads the scheme.
    QString Plain = AAddress;
    Plain.remove(QRegularExpression(QStringLiteral("[\\t\\n\\r]")));
    Plain.remove(QRegularExpression(QStringLiteral("^[\\x00-\\x20]+")));
    static const QRegularExpression Scheme(QStringLiteral("^([a-zA-Z][a-zA-Z0-9+.-]*):"));
    const QRegularExpressionMatch Match = Scheme.match(Plain);
    if (!Match.hasMatch())
        return true;
    const QString Name = Match.captured(1).toLower();
    return Name == QLatin1String("http") || Name == QLatin1String("https") || Name == QLatin1String("mailto")
        || Name == QLatin1String("file");
}

void LinkAddress::Check(const QString &AAddress)
{
    if (!IsSafe(AAddress))
        throw EUnsafeLink(AAddress);
}

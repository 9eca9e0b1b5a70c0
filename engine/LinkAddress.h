// A link's properties, and which addresses a link may name.
#pragma once

#include <QString>

// A link as the link dialog and the editors' link calls see it.
struct TLinkProperties
{
    QString Address;        // the href as written in the document
    QString Text;           // the text the link shows; empty: the selection's, or the address
    QString Title;          // the tooltip (title attribute); empty for none
    bool NewWindow = false; // opens in a new window (target="_blank")
};

// What the context menu over a link asks of its browser: the link dialog for the link, the link
// opened outside the editor, the link taken out (its text stays).
enum class TLinkAction { Edit, Open, Remove };

namespace LinkAddress {
// Whether a link may name AAddress: an http, https, mailto or file address, or a relative one.
// Tabs and line ends inside it and blanks before it do not hide a scheme ("java\tscript:").
bool IsSafe(const QString &AAddress);
// Raises EUnsafeLink unless IsSafe(AAddress).
void Check(const QString &AAddress);
}

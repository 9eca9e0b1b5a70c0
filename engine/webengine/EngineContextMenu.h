// The document's context menu and the spell checker that feeds it.
#pragma once

#include "engine/LinkAddress.h"

#include <QString>
#include <functional>

class QUrl;
class QWebEngineView;
class QWebEngineProfile;

namespace EngineContextMenu {
using TLinkHandler = std::function<void(TLinkAction, const QUrl &)>;

// Gives AView the editors' context menu: cut, copy, paste, paste as plain text and select all,
// and over a misspelt word the checker's suggestions and "Add to dictionary" (when words can be
// added) first, and over a link (the agent has selected its text) "Edit link", "Open link",
// "Copy link address" and "Remove link". APaste pastes the clipboard (pictures as the keys paste
// them), APastePlainText inserts its text as text; ALink carries out the link actions but the copy.
void Install(QWebEngineView *AView, std::function<void()> APaste, std::function<void()> APastePlainText,
             TLinkHandler ALink);
// Makes the folder the engine reads its dictionaries from one of this process, holding links to
// the shipped dictionaries and the user's dictionary, and names it to the engine. Must run before
// the engine starts; does nothing after the first time, or without Qt's dictionary converter.
void PrepareDictionaryFolder();
// Whether "Add to dictionary" works: the folder is prepared and the converter is there.
bool CanAddWords();
// Adds AWord to the user's word list (TWebBrowser::UserDictionary) and has the checker accept
// it from now on. Raises EOleException when AWord is not one word or words cannot be added,
// EFOpenError, EFCreateError or EWriteError when the list cannot be read or written (the old
// list stays as it was).
void AddWord(QWebEngineProfile *AProfile, const QString &AWord);
// Switches the profile's spell checker to ALanguage (a BCP 47 name such as "en-US") when a
// dictionary for it is installed, with the words of the user's list accepted beside it; without
// a dictionary the checker stays off and a warning says so, once per language.
void ApplySpellChecking(QWebEngineProfile *AProfile, const QString &ALanguage);
// The folder the engine reads its dictionaries from.
QString DictionaryFolder();
}

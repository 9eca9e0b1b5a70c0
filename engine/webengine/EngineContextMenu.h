// The document's context menu and the spell checker that feeds it.
#pragma once

#include <QString>
#include <functional>

class QWebEngineView;
class QWebEngineProfile;

namespace EngineContextMenu {
// Gives AView the editors' context menu: cut, copy, paste, paste as plain text and select all,
// and over a misspelt word the checker's suggestions first. APastePlainText inserts the
// clipboard's text as text.
void Install(QWebEngineView *AView, std::function<void()> APastePlainText);
// Switches the profile's spell checker to ALanguage (a BCP 47 name such as "en-US") when a
// dictionary for it is installed; without one the checker stays off and a warning says so, once
// per language.
void ApplySpellChecking(QWebEngineProfile *AProfile, const QString &ALanguage);
// The folder the engine reads its dictionaries from.
QString DictionaryFolder();
}

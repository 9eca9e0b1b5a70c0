// The document's context menu and the spell checker.
#include "engine/webengine/EngineContextMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The engine reads its spelling dictionaries (.bdic) from one folder, named by this variable
// before the engine starts. Unless the application names one, it is the folder this library's
// build or installation converted Debian's hunspell dictionaries into.
const char DictionaryVariable[] = "QTWEBENGINE_DICTIONARIES_PATH";

void NameDictionaryFolder()
{
    if (qEnvironmentVariableIsSet(DictionaryVariable))
        return;
    for (const char *Folder : {ZOHTML_BUILD_DICTIONARIES, ZOHTML_INSTALLED_DICTIONARIES})
        if (QFileInfo(QString::fromUtf8(Folder)).isDir()) {
            qputenv(DictionaryVariable, Folder);
            return;
        }
}
Q_CONSTRUCTOR_FUNCTION(NameDictionaryFolder)

QAction *AddAction(QMenu *AMenu, const QString &AText, QWebEnginePage *APage, QWebEnginePage::WebAction AAction)
{
    QAction *Action = AMenu->addAction(AText, APage, [APage, AAction] { APage->triggerAction(AAction); });
    Action->setEnabled(APage->action(AAction)->isEnabled());
    return Action;
}

} // namespace

void EngineContextMenu::Install(QWebEngineView *AView, std::function<void()> APastePlainText)
{
    AView->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(AView, &QWidget::customContextMenuRequested, AView, [AView, APastePlainText](const QPoint &APosition) {
        QWebEngineContextMenuRequest *Request = AView->lastContextMenuRequest();
        QWebEnginePage *Page = AView->page();
        auto *Menu = new QMenu(AView);
        Menu->setObjectName(QStringLiteral("documentContextMenu"));
        Menu->setAttribute(Qt::WA_DeleteOnClose);
        if (Request && !Request->misspelledWord().isEmpty()) {
            const QStringList Suggestions = Request->spellCheckerSuggestions();
            for (const QString &Suggestion : Suggestions)
                Menu->addAction(Suggestion, Page, [Page, Suggestion] { Page->replaceMisspelledWord(Suggestion); });
            if (Suggestions.isEmpty())
                Menu->addAction(QCoreApplication::translate("EngineContextMenu", "No suggestions"))->setEnabled(false);
            Menu->addSeparator();
        }
        AddAction(Menu, QCoreApplication::translate("EngineContextMenu", "Cu&t"), Page, QWebEnginePage::Cut);
        AddAction(Menu, QCoreApplication::translate("EngineContextMenu", "&Copy"), Page, QWebEnginePage::Copy);
        AddAction(Menu, QCoreApplication::translate("EngineContextMenu", "&Paste"), Page, QWebEnginePage::Paste);
        QAction *Plain = Menu->addAction(QCoreApplication::translate("EngineContextMenu", "Paste as plain &text"), AView,
                                         [APastePlainText] { APastePlainText(); });
        Plain->setEnabled(Page->action(QWebEnginePage::Paste)->isEnabled());
        Menu->addSeparator();
        AddAction(Menu, QCoreApplication::translate("EngineContextMenu", "Select &all"), Page, QWebEnginePage::SelectAll);
        Menu->popup(AView->mapToGlobal(APosition));
    });
}

QString EngineContextMenu::DictionaryFolder()
{
    return QString::fromLocal8Bit(qgetenv(DictionaryVariable));
}

void EngineContextMenu::ApplySpellChecking(QWebEngineProfile *AProfile, const QString &ALanguage)
{
    const QString Dictionary = QDir(DictionaryFolder()).filePath(ALanguage + QStringLiteral(".bdic"));
    if (ALanguage.isEmpty() || !QFileInfo::exists(Dictionary)) {
        static QSet<QString> Told;
        if (!Told.contains(ALanguage)) {
            Told.insert(ALanguage);
            qWarning("No spelling dictionary for \"%s\" (%s): spell checking is off", qUtf8Printable(ALanguage),
                     qUtf8Printable(Dictionary));
        }
        AProfile->setSpellCheckEnabled(false);
        return;
    }
    AProfile->setSpellCheckLanguages({ALanguage});
    AProfile->setSpellCheckEnabled(true);
}

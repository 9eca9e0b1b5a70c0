// The component palette of the document editor unit.
#include "htmledit/HtmlEditRegistry.h"

#include "htmledit/HistoryFile.h"
#include "htmledit/HtmlEdit.h"

#include <QMetaObject>

namespace {
// Keeps the palette as one process-wide list of named pages, each holding class pointers it does
// not own. Registering finds or creates the page and appends to it; the lookups hand out copies,
// so a caller's changes to a result do not reach the palette.
struct TPalettePage
{
    QString Name;
    QList<const QMetaObject *> Classes;
};
QList<TPalettePage> &Palette()
{
    // Built on the first call, so registration also works during static initialization.
    static QList<TPalettePage> Pages;
    return Pages;
}
} // namespace

void THtmlEditRegistry::RegisterComponents(const QString &APage, const QList<const QMetaObject *> &AClasses)
{
    auto Page = std::find_if(Palette().begin(), Palette().end(),
                             [&](const TPalettePage &AItem) { return AItem.Name == APage; });
    if (Page == Palette().end()) {
        Palette().append({APage, {}});
        // Appending may move the list's storage, so the iterator is taken again, at the page just
        // added.
        Page = std::prev(Palette().end());
    }
    for (const QMetaObject *Class : AClasses)
        if (!Page->Classes.contains(Class))
            Page->Classes.append(Class);
}

QList<const QMetaObject *> THtmlEditRegistry::Components(const QString &APage)
{
    for (const TPalettePage &Page : std::as_const(Palette()))
        if (Page.Name == APage)
            return Page.Classes;
    return {};
}

QStringList THtmlEditRegistry::Pages()
{
    QStringList Names;
    for (const TPalettePage &Page : std::as_const(Palette()))
        Names.append(Page.Name);
    return Names;
}

void uHtmlEdit::Register()
{
    THtmlEditRegistry::RegisterComponents(QStringLiteral("HtmlEdit"),
                                          {&THtmlEdit::staticMetaObject, &THistoryFile::staticMetaObject});
}

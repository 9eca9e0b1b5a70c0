// The component palette of the document editor unit: which classes the form designer offers,
// on which page.
#pragma once

#include <QList>
#include <QString>

struct QMetaObject;

// A palette of component classes by page, in the order they were registered.
class THtmlEditRegistry
{
public:
    // Adds AClasses to the palette page APage, after what the page already holds; a class
    // already on the page is not added twice.
    static void RegisterComponents(const QString &APage, const QList<const QMetaObject *> &AClasses);
    // The classes on the page APage in the order they were added; empty for an unknown page.
    static QList<const QMetaObject *> Components(const QString &APage);
    // The names of the pages in the order they were first used.
    static QStringList Pages();
};

namespace uHtmlEdit {
// The unit's registration, run by the form designer: THtmlEdit, then THistoryFile, on the page
// "HtmlEdit".
void Register();
}

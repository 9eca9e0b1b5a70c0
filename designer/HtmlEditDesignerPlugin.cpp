// The Qt Designer plugin for both editors.
#include "designer/HtmlEditDesignerPlugin.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/ExceptionGuard.h"
#include "htmledit/HtmlEdit.h"
#include "htmledit/HtmlEditRegistry.h"

#include <QIcon>

namespace {
// Describes each editor class to Qt Designer through one generic entry, which differs only in its
// strings and its factory. The collection builds the entries once in its constructor and hands
// them out through customWidgets. This page name serves twice, as the widget box group and as the
// key for the registry lookup, so changing it affects both.
const QString PalettePage = QStringLiteral("HtmlEdit");
}

// Only a reference to AClass is kept, so it must outlive the plugin; a class's staticMetaObject
// does.
TEditorWidgetPlugin::TEditorWidgetPlugin(const QMetaObject &AClass, const QString &AInclude, const QString &AName,
                                         const QString &AToolTip, const QString &AWhatsThis, TFactory AFactory,
                                         QObject *AParent)
    : QObject(AParent)
    , FClass(AClass)
    , FInclude(AInclude)
    , FName(AName)
    , FToolTip(AToolTip)
    , FWhatsThis(AWhatsThis)
    , FFactory(std::move(AFactory))
{
}

// Designer matches a form's widgets to plugins by this name, so domXml takes its class from here
// as well.
QString TEditorWidgetPlugin::name() const { return QString::fromLatin1(FClass.className()); }
QString TEditorWidgetPlugin::group() const { return PalettePage; }
QIcon TEditorWidgetPlugin::icon() const { return QIcon::fromTheme(QStringLiteral("text-html")); }

QWidget *TEditorWidgetPlugin::createWidget(QWidget *AParent)
{
    QWidget *Widget = nullptr;
    // When the factory throws, the assignment is not reached and Widget stays null, which selects
    // the placeholder below.
    RunGuarded([&] { Widget = FFactory(AParent); });
    return Widget ? Widget : new QWidget(AParent);
}

QString TEditorWidgetPlugin::domXml() const
{
    // Both values go in with one arg call, so a percent sign in the first could not be taken for a
    // placeholder of the second.
    return QStringLiteral("<ui language=\"c++\">\n"
                          " <widget class=\"%1\" name=\"%2\">\n"
                          "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>400</width><height>300</height></rect></property>\n"
                          " </widget>\n"
                          "</ui>\n")
        .arg(name(), FName);
}

THtmlEditDesignerPlugins::THtmlEditDesignerPlugins(QObject *AParent)
    : QObject(AParent)
{
    // Registration has to precede the registry lookup in the loop below.
    uHtmlEdit::Register();
    // Classes are compared by meta-object address; other components on the page get no entry.
    for (const QMetaObject *Class : THtmlEditRegistry::Components(PalettePage))
        if (Class == &THtmlEdit::staticMetaObject)
            FWidgets.append(new TEditorWidgetPlugin(
                THtmlEdit::staticMetaObject, QStringLiteral("htmledit/HtmlEdit.h"), QStringLiteral("htmlEdit"),
                QStringLiteral("WYSIWYG HTML document editor"),
                QStringLiteral("An HTML document editor with a command object for formatting and insertion."),
                [](QWidget *AParent) { return new THtmlEdit(AParent); }, this));
    // Added whatever the registry holds. Like the entry above, it has this collection as its
    // parent, which deletes it.
    FWidgets.append(new TEditorWidgetPlugin(
        TZoHTMLEditor::staticMetaObject, QStringLiteral("editor/ZoHTMLEditor.h"), QStringLiteral("htmlEditor"),
        QStringLiteral("WYSIWYG HTML editor control"),
        QStringLiteral("An HTML editor control whose commands bind to actions and buttons."),
        [](QWidget *AParent) { return new TZoHTMLEditor(AParent); }, this));
}

QList<QDesignerCustomWidgetInterface *> THtmlEditDesignerPlugins::customWidgets() const
{
    return FWidgets;
}

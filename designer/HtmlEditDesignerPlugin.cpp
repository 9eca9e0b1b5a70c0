// The Qt Designer plugin for the document editor component.
#include "designer/HtmlEditDesignerPlugin.h"

#include "engine/ExceptionGuard.h"
#include "htmledit/HtmlEdit.h"
#include "htmledit/HtmlEditRegistry.h"

#include <QIcon>

namespace {
const QString PalettePage = QStringLiteral("HtmlEdit");
}

THtmlEditWidgetPlugin::THtmlEditWidgetPlugin(QObject *AParent)
    : QObject(AParent)
{
}

QString THtmlEditWidgetPlugin::name() const { return QString::fromLatin1(THtmlEdit::staticMetaObject.className()); }
QString THtmlEditWidgetPlugin::group() const { return PalettePage; }
QString THtmlEditWidgetPlugin::toolTip() const { return QStringLiteral("WYSIWYG HTML document editor"); }
QString THtmlEditWidgetPlugin::whatsThis() const
{
    return QStringLiteral("An HTML document editor with a command object for formatting and insertion.");
}
QString THtmlEditWidgetPlugin::includeFile() const { return QStringLiteral("htmledit/HtmlEdit.h"); }
QIcon THtmlEditWidgetPlugin::icon() const { return QIcon::fromTheme(QStringLiteral("text-html")); }
bool THtmlEditWidgetPlugin::isContainer() const { return false; }
bool THtmlEditWidgetPlugin::isInitialized() const { return FInitialized; }

void THtmlEditWidgetPlugin::initialize(QDesignerFormEditorInterface *)
{
    FInitialized = true;
}

QWidget *THtmlEditWidgetPlugin::createWidget(QWidget *AParent)
{
    QWidget *Widget = nullptr;
    RunGuarded([&] { Widget = new THtmlEdit(AParent); });
    return Widget ? Widget : new QWidget(AParent);
}

QString THtmlEditWidgetPlugin::domXml() const
{
    return QStringLiteral(
        "<ui language=\"c++\">\n"
        " <widget class=\"THtmlEdit\" name=\"htmlEdit\">\n"
        "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>400</width><height>300</height></rect></property>\n"
        " </widget>\n"
        "</ui>\n");
}

THtmlEditDesignerPlugins::THtmlEditDesignerPlugins(QObject *AParent)
    : QObject(AParent)
{
    uHtmlEdit::Register();
    for (const QMetaObject *Class : THtmlEditRegistry::Components(PalettePage))
        if (Class == &THtmlEdit::staticMetaObject)
            FWidgets.append(new THtmlEditWidgetPlugin(this));
}

QList<QDesignerCustomWidgetInterface *> THtmlEditDesignerPlugins::customWidgets() const
{
    return FWidgets;
}

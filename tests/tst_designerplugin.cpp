// The palette registration: the unit's registry, the Qt Designer plugin with both editors, and a
// .ui form that names each of them loading into a working editor with its signals.
#include "editor/ZoHTMLEditor.h"
#include "htmledit/HistoryFile.h"
#include "htmledit/HtmlEdit.h"
#include "htmledit/HtmlEditRegistry.h"

#include <QTest>

// The plugin's build (and with it Qt's form loader) can be switched off; the registry is there
// in every build.
#ifdef ZO_DESIGNER_PLUGIN
#include <QBuffer>
#include <QFileInfo>
#include <QPluginLoader>
#include <QUiLoader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#endif

// Checks in three steps, each going further, that the HTML editors can be placed from a palette.
// First the registry's list for the HtmlEdit page is compared, which needs no plugin. Where
// ZO_DESIGNER_PLUGIN is defined, holding the plugin's path, the built plugin is loaded and asked
// for its widgets. Then a form text goes through QUiLoader, which finds the same plugin by its
// folder, and the widgets it makes are used as editors. No slot relies on another having run.
class TestDesignerPlugin : public QObject
{
    Q_OBJECT

private slots:
    void registryListsTheComponentsInOrder()
    {
        // Registering twice must change nothing: a second set of entries would make the list below
        // four long instead of two.
        uHtmlEdit::Register();
        uHtmlEdit::Register();
        const QList<const QMetaObject *> Expected{&THtmlEdit::staticMetaObject, &THistoryFile::staticMetaObject};
        QCOMPARE(THtmlEditRegistry::Components(QStringLiteral("HtmlEdit")), Expected);
        QVERIFY(THtmlEditRegistry::Pages().contains(QStringLiteral("HtmlEdit")));
    }

#ifdef ZO_DESIGNER_PLUGIN
    void pluginOffersBothEditors()
    {
        QPluginLoader Loader(QStringLiteral(ZO_DESIGNER_PLUGIN));
        QObject *Instance = Loader.instance();
        QVERIFY2(Instance, qPrintable(Loader.errorString()));
        auto *Collection = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(Instance);
        QVERIFY(Collection);
        QStringList Names;
        for (QDesignerCustomWidgetInterface *Widget : Collection->customWidgets()) {
            Names.append(Widget->name());
            QCOMPARE(Widget->group(), QStringLiteral("HtmlEdit"));
            // The class attribute in the XML has to equal name(), because a form creates the
            // widget by that class name.
            QVERIFY(Widget->domXml().contains(QStringLiteral("class=\"%1\"").arg(Widget->name())));
            // Created without a parent, so the unique_ptr is the sole owner and deletes the widget
            // at the end of each pass.
            std::unique_ptr<QWidget> Created(Widget->createWidget(nullptr));
            QCOMPARE(QString::fromLatin1(Created->metaObject()->className()), Widget->name());
        }
        QCOMPARE(Names, (QStringList{QStringLiteral("THtmlEdit"), QStringLiteral("TZoHTMLEditor")}));
    }

    void formFileLoadsBothEditors()
    {
        // The markup in the HTML property is escaped once for the XML, so the editor receives a
        // real paragraph element and not the entities.
        QByteArray Form(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <layout class="QVBoxLayout" name="layout">
   <item>
    <widget class="THtmlEdit" name="editor">
     <property name="CharSet"><string>utf-8</string></property>
     <property name="HTML"><string>&lt;p&gt;stored&lt;/p&gt;</string></property>
    </widget>
   </item>
   <item>
    <widget class="TZoHTMLEditor" name="control">
     <property name="CharSet"><string>utf-8</string></property>
    </widget>
   </item>
  </layout>
 </widget>
</ui>
)");
        // The buffer reads Form in place, so the byte array has to outlive it.
        QBuffer Buffer(&Form);
        QVERIFY(Buffer.open(QIODevice::ReadOnly));
        QUiLoader Loader;
        // The loader takes folders and not files, hence the absolute path of the folder that holds
        // the plugin.
        Loader.addPluginPath(QFileInfo(QStringLiteral(ZO_DESIGNER_PLUGIN)).absolutePath());
        std::unique_ptr<QWidget> Widget(Loader.load(&Buffer));
        QVERIFY2(Widget, qPrintable(Loader.errorString()));
        auto *Edit = Widget->findChild<THtmlEdit *>(QStringLiteral("editor"));
        QVERIFY(Edit);
        QCOMPARE(Edit->CharSet(), QStringLiteral("utf-8"));
        QVERIFY2(Edit->GetText().contains(QStringLiteral("stored")), qPrintable(Edit->GetHTML()));
        // Commands run on the loaded widget, since matching properties alone would not show a
        // working editor behind it.
        Edit->Edit()->Bold();
        Edit->Append(QStringLiteral("<p>more</p>"));
        QVERIFY(Edit->GetText().contains(QStringLiteral("more")));

        auto *Control = Widget->findChild<TZoHTMLEditor *>(QStringLiteral("control"));
        QVERIFY(Control);
        QCOMPARE(Control->CharSet(), QStringLiteral("utf-8"));
        // Both show their signals to the designer's signal editor, and a form connects to them.
        for (const QMetaObject *Class : {Edit->metaObject(), Control->metaObject()}) {
            // indexOfSignal expects normalized signatures: parameter types only, without names or
            // blanks.
            for (const char *Signal : {"modificationChanged(bool)", "contentsChanged()", "selectionChanged()",
                                       "loadFinished(bool)", "commandStateChanged()"})
                QVERIFY2(Class->indexOfSignal(Signal) >= 0, Signal);
            const int Modified = Class->indexOfProperty("Modified");
            QVERIFY(Modified >= 0);
            QVERIFY(Class->property(Modified).hasNotifySignal());
        }
    }
#endif
};

QTEST_MAIN(TestDesignerPlugin)
#include "tst_designerplugin.moc"

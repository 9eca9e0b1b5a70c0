// The Qt Designer plugin: puts THtmlEdit on the widget box under "HtmlEdit" and lets .ui forms use it.
#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// The widget box entry of THtmlEdit.
class THtmlEditWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit THtmlEditWidgetPlugin(QObject *AParent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    // A component that cannot start its engine shows the error and gives an empty placeholder,
    // so that the designer keeps running.
    QWidget *createWidget(QWidget *AParent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface *ACore) override;
    QString domXml() const override;

private:
    bool FInitialized = false;
};

// The plugin's entry point: the widget classes of the palette page "HtmlEdit". Only widgets can
// live on a Designer form, so the non-visual THistoryFile stays in the unit's own registry.
class THtmlEditDesignerPlugins : public QObject, public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit THtmlEditDesignerPlugins(QObject *AParent = nullptr);
    QList<QDesignerCustomWidgetInterface *> customWidgets() const override;

private:
    QList<QDesignerCustomWidgetInterface *> FWidgets;
};

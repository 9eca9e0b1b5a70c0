// The Qt Designer plugin: puts both editors (THtmlEdit and TZoHTMLEditor) on the widget box under
// "HtmlEdit" and lets .ui forms use them.
#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <functional>

// The widget box entry of one editor class.
class TEditorWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    using TFactory = std::function<QWidget *(QWidget *AParent)>;
    // AClass names the editor; AInclude is the header a generated form includes; AName is the
    // object name a new widget gets on a form.
    TEditorWidgetPlugin(const QMetaObject &AClass, const QString &AInclude, const QString &AName,
                        const QString &AToolTip, const QString &AWhatsThis, TFactory AFactory,
                        QObject *AParent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override { return FToolTip; }
    QString whatsThis() const override { return FWhatsThis; }
    QString includeFile() const override { return FInclude; }
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    // A component that cannot start its engine shows the error and gives an empty placeholder,
    // so that the designer keeps running.
    QWidget *createWidget(QWidget *AParent) override;
    bool isInitialized() const override { return FInitialized; }
    void initialize(QDesignerFormEditorInterface *) override { FInitialized = true; }
    QString domXml() const override;

private:
    const QMetaObject &FClass;
    QString FInclude;
    QString FName;
    QString FToolTip;
    QString FWhatsThis;
    TFactory FFactory;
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

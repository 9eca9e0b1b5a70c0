// THtmlEditSubject: the document editor component THtmlEdit as the benchmark measures it.
#pragma once

#include "bench/WindowSubject.h"

#include <QHash>

class QIODevice;
class THtmlEdit;

// One THtmlEdit in a visible window; its constructor gives it its editable blank document.
// Side by side, formatting goes through its commander (TEditCommander). The component has no
// state refresh of its own: the one measured is what an application's tool bar does on the
// browser's command-state notification, the eight states read through its document.
class THtmlEditSubject : public TWindowSubject
{
public:
    THtmlEditSubject();

    void LoadFromStream(QIODevice *AStream);
    void SaveToStream(QIODevice *AStream);

    QString Name() const override { return QStringLiteral("THtmlEdit"); }
    // LoadFromFile of the document in the component's own file format (UTF-16LE, converted
    // once outside the timing) and the first layout.
    void LoadDocument(const QString &AFileName) override;
    // The body's HTML (GetHTML), the component's serialisation.
    QString SerialiseDocument() override;
    bool SelectAllAndFormat(TSideCommand ACommand, int ADeadline) override;
    void SelectEverything() override;
    void RefreshState() override;
    void PrepareTyping() override;
    bool TypeKey(int ATyped, int ADeadline) override;

private:
    // The UTF-16LE copy of a UTF-8 document, written on its first load.
    QString Utf16File(const QString &AFileName);

    THtmlEdit *FHtmlEdit = nullptr;
    QHash<QString, QString> FUtf16Files;
    int FRefreshes = 0;
};

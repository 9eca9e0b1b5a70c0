// Text as UTF-16LE code units, the form in which the document editor and the history log keep
// their files: no byte-order mark, two bytes a character.
#pragma once

#include <QByteArray>
#include <QString>

namespace Utf16Text {
QByteArray Encode(const QString &AText);
// A final odd byte makes no character and is dropped.
QString Decode(const QByteArray &ABytes);
}

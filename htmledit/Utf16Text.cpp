// Text as UTF-16LE code units.
#include "htmledit/Utf16Text.h"

#include <QtEndian>

// Converts between text and little-endian bytes whatever the host's byte order; surrogate halves
// pass through as separate units, unchecked.
QByteArray Utf16Text::Encode(const QString &AText)
{
    QByteArray Bytes(AText.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(AText.utf16(), AText.size(), Bytes.data());
    return Bytes;
}

QString Utf16Text::Decode(const QByteArray &ABytes)
{
    // Five bytes give two units.
    QString Text(ABytes.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(ABytes.constData(), Text.size(), Text.data());
    return Text;
}

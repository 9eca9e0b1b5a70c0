// How deep a document's markup nests its elements, to refuse one the engine cannot lay out in time.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace MarkupDepth {
// The deepest nesting a load accepts. The engine keeps at most 512 levels of a document and
// flattens the rest, but its time to parse and lay out grows with the square of the nesting:
// 10,000 levels take under a second, 100,000 nearly a minute.
constexpr int Limit = 10000;

// The deepest nesting of elements in AMarkup as written: elements whose end tag may be left out
// (p, li, td, ...), those a second of their kind closes (a, button, form), void elements,
// comments and the content of script, style, textarea and title do not count; an end tag closes
// one level. A tag name is compared in any case. ASCII-compatible bytes or text; bytes in another
// encoding (UTF-16) show no elements and give 0. Stops counting once past AStopAt.
int Deepest(QByteArrayView AMarkup, int AStopAt = Limit);
int Deepest(QStringView AMarkup, int AStopAt = Limit);

// Raises EReadError (naming AShownName, the file, when there is one) for markup nested deeper
// than Limit.
void Check(QByteArrayView AMarkup, const QString &AShownName);
void Check(QStringView AMarkup, const QString &AShownName);
}

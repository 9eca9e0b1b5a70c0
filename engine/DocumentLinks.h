// The links of a document's markup as they are saved.
#pragma once

#include <QString>

namespace DocumentLinks {
// AHtml with every picture named by an absolute file: URL that lies in AFolder or below it
// named relatively instead, so that the saved document and its pictures can move together.
// Pictures elsewhere, and other links, stay as they are.
QString PicturesRelativeTo(const QString &AHtml, const QString &AFolder);
}

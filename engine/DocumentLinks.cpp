// The links of a document's markup as they are saved.
#include "engine/DocumentLinks.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

// Scans the markup once for quoted src values of img tags that begin with file: and rebuilds the
// text from the untouched stretches and the rewritten values.
QString DocumentLinks::PicturesRelativeTo(const QString &AHtml, const QString &AFolder)
{
    if (AFolder.isEmpty())
        return AHtml;
    const QDir Folder(AFolder);
    const QString Root = QDir::cleanPath(Folder.absolutePath());
    // Group 2 holds the opening quote and the pattern ends on the same one, so an unquoted value
    // never matches.
    static const QRegularExpression Picture(QStringLiteral("(<img\\b[^>]*?\\ssrc\\s*=\\s*)([\"'])(file:[^\"']*)\\2"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString Result;
    qsizetype At = 0;
    auto Matches = Picture.globalMatch(AHtml);
    while (Matches.hasNext()) {
        const QRegularExpressionMatch Match = Matches.next();
        // The attribute's text is escaped markup: an ampersand is written &amp;.
        const QString Written = Match.captured(3);
        const QUrl URL(QString(Written).replace(QLatin1String("&amp;"), QLatin1String("&")));
        const QString Path = QDir::cleanPath(URL.toLocalFile());
        // The slash keeps a sibling out: with the root /a/doc, /a/docs/x.png does not match.
        if (URL.isLocalFile() && Path.startsWith(Root + QLatin1Char('/'))) {
            const QString Relative = QString::fromUtf8(QUrl(Folder.relativeFilePath(Path)).toEncoded());
            Result += AHtml.mid(At, Match.capturedStart(3) - At) + QString(Relative).replace(QLatin1Char('&'), QLatin1String("&amp;"));
            // At moves only after a rewrite, so a skipped picture is copied with the next stretch.
            At = Match.capturedEnd(3);
        }
    }
    return Result + AHtml.mid(At);
}

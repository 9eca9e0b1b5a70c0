// TImageList: a list of same-sized glyphs that tool-bar buttons pick by index.
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>

// Holds glyphs of one size (Width x Height pixels) in index order. The list is a non-visual
// component of its owner; buttons refer to glyphs by index, and an index outside the list
// gives a null icon.
class TImageList : public QObject
{
    Q_OBJECT
public:
    TImageList(int AWidth, int AHeight, QObject *AOwner = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return FIcons.size(); }
    // Appends AIcon and returns its index.
    int Add(const QIcon &AIcon);
    QIcon GetIcon(int AIndex) const;

private:
    int FWidth;
    int FHeight;
    QList<QIcon> FIcons;
};

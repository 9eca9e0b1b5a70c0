// TImageList: a list of same-sized glyphs that tool-bar buttons pick by index.
#include "app/ImageList.h"

TImageList::TImageList(int AWidth, int AHeight, QObject *AOwner)
    : QObject(AOwner), FWidth(AWidth), FHeight(AHeight)
{
}

int TImageList::Add(const QIcon &AIcon)
{
    FIcons.append(AIcon);
    return FIcons.size() - 1;
}

QIcon TImageList::GetIcon(int AIndex) const
{
    return AIndex >= 0 && AIndex < FIcons.size() ? FIcons.at(AIndex) : QIcon();
}

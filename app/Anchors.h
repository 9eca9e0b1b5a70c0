// TAnchors: keeps child widgets placed as the form description placed them while the form
// resizes, each tied to the form's edges it names.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

// At the form's starting size every widget keeps its described geometry exactly. A widget tied
// to the left and the right edge widens with the form; one tied to the bottom only moves down
// with it; one tied to the top and the bottom grows in height.
class TAnchors
{
public:
    // Takes AWidget's current geometry, within a form of ABase, as its described place.
    void Add(QWidget *AWidget, Qt::Edges AEdges, QSize ABase);
    // Places every widget for a form of ASize.
    void Apply(QSize ASize) const;

private:
    struct TAnchor
    {
        QWidget *Widget;
        Qt::Edges Edges;
        QRect Geometry;
        QSize Base;
    };
    QList<TAnchor> FAnchors;
};

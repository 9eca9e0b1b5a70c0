// TAnchors: the form's widgets follow its edges.
#include "app/Anchors.h"

#include <QWidget>

// Each record pairs a widget's geometry with the form size it belongs to, and Apply works out
// every place from these records, so repeated resizes add up no drift.
void TAnchors::Add(QWidget *AWidget, Qt::Edges AEdges, QSize ABase)
{
    FAnchors.append({AWidget, AEdges, AWidget->geometry(), ABase});
}

void TAnchors::Apply(QSize ASize) const
{
    for (const TAnchor &Anchor : FAnchors) {
        const int Wider = ASize.width() - Anchor.Base.width();
        const int Taller = ASize.height() - Anchor.Base.height();
        QRect Place = Anchor.Geometry;
        if (Anchor.Edges.testFlag(Qt::RightEdge)) {
            // With Wider at 50, a 100-wide widget tied to both sides becomes 150; tied right only,
            // it shifts by 50.
            if (Anchor.Edges.testFlag(Qt::LeftEdge))
                Place.setWidth(qMax(0, Place.width() + Wider));
            else
                Place.moveLeft(Place.left() + Wider);
        }
        if (Anchor.Edges.testFlag(Qt::BottomEdge)) {
            if (Anchor.Edges.testFlag(Qt::TopEdge))
                Place.setHeight(qMax(0, Place.height() + Taller));
            else
                Place.moveTop(Place.top() + Taller);
        }
        Anchor.Widget->setGeometry(Place);
    }
}

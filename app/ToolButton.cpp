// TToolButton: a tool-bar button that shows only its glyph.
#include "app/ToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

// The style drives both size and drawing: sizeHint derives the fixed size from it, and paintEvent
// picks blank space, an etched line or the glyph.
TToolButton::TToolButton(QWidget *AOwner) : QToolButton(AOwner)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A click leaves the keyboard focus where it was, so typing can go on there.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

void TToolButton::SetStyle(TToolButtonStyle AValue)
{
    FStyle = AValue;
    setCheckable(FStyle == tbsCheck);
    // Must follow the assignment to FStyle, which sizeHint reads: going from tbsButton to
    // tbsDivider narrows 23 to 8.
    setFixedSize(sizeHint());
    update();
}

QSize TToolButton::sizeHint() const
{
    const bool Spacer = FStyle == tbsSeparator || FStyle == tbsDivider;
    return QSize(Spacer ? SeparatorWidth : ButtonWidth, ButtonHeight);
}

void TToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter Painter(this);
    if (FStyle == tbsSeparator)
        return;
    if (FStyle == tbsDivider) {
        QStyleOption Option;
        Option.initFrom(this);
        // Tells the style the bar runs horizontally, so the line is drawn upright.
        Option.state |= QStyle::State_Horizontal;
        Painter.drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, Option);
        return;
    }
    QStyleOptionToolButton Option;
    initStyleOption(&Option);
    // The caption is component data: without a glyph the style would draw it instead.
    Option.text.clear();
    Option.toolButtonStyle = Qt::ToolButtonIconOnly;
    Painter.drawComplexControl(QStyle::CC_ToolButton, Option);
}

// TToolButton: a tool-bar button that shows only its glyph, in one of the tool bar's button styles.
#pragma once

#include <QToolButton>

// A button of a tool bar. Its caption (the button's text) is data for programs and is never
// drawn: the button shows its glyph only. The style decides the rest: a plain button clicks,
// a check button toggles its pressed state on each click, a separator is blank space and a
// divider is blank space with an etched line in the middle. Buttons are 23 pixels square;
// separators and dividers are 8 pixels wide. ImageIndex names the button's glyph in the tool
// bar's image list (-1: none); the form that owns the list assigns the glyph.
class TToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(TToolButtonStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)

public:
    enum TToolButtonStyle { tbsButton, tbsCheck, tbsSeparator, tbsDivider };
    Q_ENUM(TToolButtonStyle)

    static constexpr int ButtonWidth = 23;
    static constexpr int ButtonHeight = 23;
    static constexpr int SeparatorWidth = 8;

    explicit TToolButton(QWidget *AOwner = nullptr);

    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle AValue);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue) { FImageIndex = AValue; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TToolButtonStyle FStyle = tbsButton;
    int FImageIndex = -1;
};

#pragma once

#include <QColor>
#include <QGraphicsSimpleTextItem>

namespace ui {

class TGraphicNetworkElement;

// The caption of an element: its own item on the canvas, so it can come to the front on its own. It is
// placed by its centre and hands its mouse events to its element, which drags or hides it.
class TGraphicNetworkLabel : public QGraphicsSimpleTextItem {
public:
    explicit TGraphicNetworkLabel(TGraphicNetworkElement& element);

    void SetText(const QString& text);
    // A bold or larger font widens the caption; it stays centred.
    void SetFont(const QFont& font);
    void SetCenterX(int x);
    void SetCenterY(int y);
    int CenterX() const { return centerX_; }
    int CenterY() const { return centerY_; }
    int Width() const;
    int Height() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void place();

    TGraphicNetworkElement& element_;
    int centerX_ = 0;
    int centerY_ = 0;
};

// A small opaque label that shows a value next to an element in display mode; placed by its top-left
// corner. Clicks go through it to what lies below.
class TValueLabel : public QGraphicsSimpleTextItem {
public:
    explicit TValueLabel(QColor background);

    // Only a changed text touches the item, so refreshing unchanged values costs nothing.
    void SetText(const QString& text);
    void SetPosition(int left, int top);
    void SetTextColor(QColor color);
    int Left() const { return static_cast<int>(pos().x()); }
    int Top() const { return static_cast<int>(pos().y()); }
    int Width() const;
    int Height() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QColor background_;
};

// The font of captions and value labels at the given point size.
QFont labelFont(int pointSize);

} // namespace ui

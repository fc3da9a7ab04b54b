#include "ui/editor/networkLabels.h"

#include "platform/numberText.h"
#include "ui/editor/networkElement.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <cmath>

namespace ui {

namespace {

int ceilPixels(qreal length) {
    return static_cast<int>(std::ceil(length));
}

// The item's cached scene position lags behind a move made in the same event; its own position does not.
QPoint localPoint(const QGraphicsSceneMouseEvent& event, const QGraphicsItem& item) {
    return (event.scenePos() - item.pos()).toPoint();
}

} // namespace

QFont labelFont(int pointSize) {
    QFont font;
    font.setPointSize(pointSize);
    return font;
}

TGraphicNetworkLabel::TGraphicNetworkLabel(TGraphicNetworkElement& element) : element_(element) {
    setBrush(Qt::black);
    setAcceptedMouseButtons(Qt::AllButtons);
}

void TGraphicNetworkLabel::SetText(const QString& text) {
    if (text == this->text())
        return;
    setText(text);
    place();
}

void TGraphicNetworkLabel::SetFont(const QFont& font) {
    setFont(font);
    place();
}

void TGraphicNetworkLabel::SetCenterX(int x) {
    if (x == centerX_)
        return;
    centerX_ = x;
    place();
}

void TGraphicNetworkLabel::SetCenterY(int y) {
    if (y == centerY_)
        return;
    centerY_ = y;
    place();
}

int TGraphicNetworkLabel::Width() const {
    return ceilPixels(boundingRect().width());
}
int TGraphicNetworkLabel::Height() const {
    return ceilPixels(boundingRect().height());
}

void TGraphicNetworkLabel::place() {
    const int left = centerX_ - static_cast<int>(platform::roundHalfEven(Width() / 2.0));
    const int top = centerY_ - static_cast<int>(platform::roundHalfEven(Height() / 2.0));
    setPos(left, top);
}

void TGraphicNetworkLabel::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    element_.CaptionEvent([&] { element_.CaptionMouseDown(event->button(), localPoint(*event, *this)); });
}

void TGraphicNetworkLabel::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    element_.CaptionEvent([&] { element_.CaptionMouseMove(localPoint(*event, *this)); });
}

void TGraphicNetworkLabel::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    element_.CaptionEvent([&] { element_.CaptionMouseUp(event->button(), localPoint(*event, *this)); });
}

void TGraphicNetworkLabel::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    // The owner opens a modal form in the notification: the grab must not outlive it.
    ungrabMouse();
    if (event->button() == Qt::LeftButton)
        element_.CaptionEvent([&] { element_.CaptionDblClick(); });
}

TValueLabel::TValueLabel(QColor background) : background_(background) {
    setBrush(Qt::black);
    setAcceptedMouseButtons(Qt::NoButton);
    QGraphicsSimpleTextItem::setText(QStringLiteral("0"));
}

void TValueLabel::SetText(const QString& text) {
    if (text != this->text())
        setText(text);
}

void TValueLabel::SetPosition(int left, int top) {
    if (QPointF(left, top) != pos())
        setPos(left, top);
}

void TValueLabel::SetTextColor(QColor color) {
    setBrush(color);
}

int TValueLabel::Width() const {
    return ceilPixels(boundingRect().width());
}
int TValueLabel::Height() const {
    return ceilPixels(boundingRect().height());
}

void TValueLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    if (background_.isValid())
        painter->fillRect(boundingRect(), background_);
    QGraphicsSimpleTextItem::paint(painter, option, widget);
}

} // namespace ui

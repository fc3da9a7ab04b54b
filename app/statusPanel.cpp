#include "app/statusPanel.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace app {

TStatusPanel::TStatusPanel(int width, bool givesWay, bool last, QWidget* parent)
    : QLabel(parent), width_(width), givesWay_(givesWay), last_(last) {
    if (!last)
        setMaximumWidth(width);
}

QSize TStatusPanel::sizeHint() const {
    const QSize text = QLabel::sizeHint();
    return {last_ ? std::max(width_, text.width()) : width_, text.height()};
}

QSize TStatusPanel::minimumSizeHint() const {
    const QSize text = QLabel::minimumSizeHint();
    if (last_)
        return {std::clamp(text.width(), width_, 4 * width_), text.height()};
    return {givesWay_ ? 0 : width_, text.height()};
}

QRect TStatusPanel::TextArea() const {
    const int inset = std::max(margin(), 0) + std::max(indent(), 0);
    return contentsRect().adjusted(inset, margin(), -inset, -margin());
}

QString TStatusPanel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, TextArea().width());
}

void TStatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, TextArea(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), ShownText(), foregroundRole());
}

} // namespace app

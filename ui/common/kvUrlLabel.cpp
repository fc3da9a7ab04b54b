#include "ui/common/kvUrlLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace ui {

TKvURLLabel::TKvURLLabel(QWidget* parent) : QLabel(parent) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
    setCursor(Qt::PointingHandCursor);
}

void TKvURLLabel::SetURL(const QString& url) {
    if (url == url_)
        return;
    if (text().isEmpty() || text() == url_)
        setText(url);
    url_ = url;
}

void TKvURLLabel::SetCaption(const QString& caption) {
    setText(caption.isEmpty() ? url_ : caption);
}

void TKvURLLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    QDesktopServices::openUrl(QUrl::fromUserInput(url_));
    emit clicked();
}

} // namespace ui

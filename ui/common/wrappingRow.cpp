#include "ui/common/wrappingRow.h"

#include <QBoxLayout>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {

QBoxLayout& BoxLayoutOf(QWidget& row) {
    auto* layout = qobject_cast<QBoxLayout*>(row.layout());
    if (!layout)
        throw std::logic_error("a wrapping row needs a box layout");
    return *layout;
}

} // namespace

TWrappingRow::TWrappingRow(QWidget& row) : QObject(&row), row_(row), layout_(BoxLayoutOf(row)) {
    row.installEventFilter(this);
}

bool TWrappingRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &row_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Arrange();
    return QObject::eventFilter(watched, event);
}

void TWrappingRow::Arrange() {
    const QMargins margins = layout_.contentsMargins();
    int sideBySide = margins.left() + margins.right();
    int shown = 0;
    for (int index = 0; index < layout_.count(); ++index)
        if (QWidget* part = layout_.itemAt(index)->widget(); part && !part->isHidden()) {
            sideBySide += part->sizeHint().width();
            ++shown;
        }
    sideBySide += std::max(0, shown - 1) * layout_.spacing();
    const auto direction = row_.width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Only a change of direction changes the row's height, and its width stays: no loop of resizes.
    if (layout_.direction() != direction) {
        layout_.setDirection(direction);
        // The layouts above take the new height.
        row_.updateGeometry();
    }
}

} // namespace ui

#include "ui/common/flowLayout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace ui {

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {}

TFlowLayout::~TFlowLayout() {
    // Taken out first: a nested layout that goes takes itself out of its parent layout.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) {
    if (QLayout* nested = item->layout())
        addChildLayout(nested);
    items_.push_back(item);
    invalidate();
}

int TFlowLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* TFlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

Qt::Orientations TFlowLayout::expandingDirections() const {
    return {};
}

bool TFlowLayout::hasHeightForWidth() const {
    return true;
}

int TFlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const {
    // As narrow as its widest item, one item a line.
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

QSize TFlowLayout::sizeHint() const {
    // All on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? horizontalSpacing() : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    return QSize(width, height).grownBy(contentsMargins());
}

void TFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowLayout::horizontalSpacing() const {
    if (const int own = spacing(); own >= 0)
        return own;
    const QWidget* owner = parentWidget();
    return owner
               ? std::max(0, owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner))
               : 0;
}

int TFlowLayout::verticalSpacing() const {
    if (const int own = spacing(); own >= 0)
        return own;
    const QWidget* owner = parentWidget();
    return owner ? std::max(0, owner->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, owner))
                 : 0;
}

int TFlowLayout::arrange(const QRect& rect, bool place) const {
    const QMargins margins = contentsMargins();
    const QRect inside = rect.marginsRemoved(margins);
    // A line is placed once it is complete, so that its items can be centred in its height.
    std::vector<std::pair<QLayoutItem*, QRect>> line;
    int top = inside.top();
    int bottom = top;
    int x = inside.left();
    const auto closeLine = [&] {
        int height = 0;
        for (const auto& entry : line)
            height = std::max(height, entry.second.height());
        if (place)
            for (const auto& [item, at] : line)
                item->setGeometry(QRect(QPoint(at.left(), top + (height - at.height()) / 2), at.size()));
        bottom = top + height;
        top = bottom + verticalSpacing();
        x = inside.left();
        line.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint().boundedTo(item->maximumSize());
        size.setWidth(std::max(item->minimumSize().width(), std::min(size.width(), inside.width())));
        if (!line.empty() && x + size.width() > inside.left() + inside.width())
            closeLine();
        line.emplace_back(item, QRect(QPoint(x, 0), size));
        x += size.width() + horizontalSpacing();
    }
    if (!line.empty())
        closeLine();
    return bottom - inside.top() + margins.top() + margins.bottom();
}

void WrapRow(QWidget& widget) {
    QLayout* row = widget.layout();
    if (!row)
        return;
    std::vector<QLayoutItem*> items;
    while (QLayoutItem* item = row->takeAt(0)) {
        // A nested row leaves the old layout before it goes, which would take it along.
        if (QLayout* nested = item->layout())
            nested->setParent(nullptr);
        items.push_back(item);
    }
    const QMargins margins = row->contentsMargins();
    delete row;
    auto* flow = new TFlowLayout(&widget);
    flow->setContentsMargins(margins);
    for (QLayoutItem* item : items)
        flow->addItem(item);
}

} // namespace ui

#pragma once

#include <QLayout>
#include <vector>

namespace ui {

// A row of items that goes on in further lines, as words on a page, when its width runs short: a
// narrow window (a small screen, a large scale factor) keeps every item of the row in sight instead of
// pushing the last ones out of reach. Items stand at their size hints, left-aligned, centred in their
// line's height.
class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int horizontalSpacing() const;
    int verticalSpacing() const;
    // Lays the items out in `rect` (only measures when `place` is false); the height they take.
    int arrange(const QRect& rect, bool place) const;

    std::vector<QLayoutItem*> items_;
};

// The items of the widget's row layout, nested rows included, go into a wrapping row in their order.
void WrapRow(QWidget& widget);

} // namespace ui

#pragma once

#include <QObject>

class QBoxLayout;
class QWidget;

namespace ui {

// A row of widgets that goes to one below the other when its width cannot hold them side by side, and
// back when it can: the row's width decides, never its content, so a wide content cannot widen the
// window it stands in.
class TWrappingRow : public QObject {
public:
    // The row's layout must be a box layout; the row is watched for as long as it lives.
    explicit TWrappingRow(QWidget& row);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arrange();

    QWidget& row_;
    QBoxLayout& layout_;
};

} // namespace ui

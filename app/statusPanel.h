#pragma once

#include <QLabel>

namespace app {

// A panel of the main window's status bar: as wide as its design while the bar has room. When the
// window is narrower (a large scale factor on a small screen) the wide prompt panel gives way; the
// state and the pointer's position keep their design width, and the last panel, which reaches to the
// end of the bar, keeps its text in sight up to a width that a long file name cannot make
// unreasonable. A text wider than its panel is shown cut short with an ellipsis: a status text never
// widens the window.
class TStatusPanel : public QLabel {
public:
    TStatusPanel(int width, bool givesWay, bool last, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as the panel shows it at its present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextArea() const;

    int width_;
    bool givesWay_;
    bool last_;
};

} // namespace app

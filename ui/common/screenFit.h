#pragma once

#include <QObject>

class QWidget;

namespace ui {

// Brings a top-level window into the free area of its screen, frame included: a window whose layout
// cannot shrink that far gets its content into a scroll area (a row of buttons at its foot stays
// outside, always in reach), then its size is cut to the area and its position moved onto it.
void FitToScreen(QWidget& window);

// Fits every top-level window each time it shows, once before it appears and once more after its own
// show handling has placed it, and again whenever it changes its size while open. The program installs
// one on the application.
class TScreenFitter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ui

#include "ui/common/placedForms.h"

namespace ui {

void TIForm::Loaded() {
    TKvForm::Loaded();
    move(initialLeft_, initialTop_);
    // The frame is whatever the window manager adds once the window is shown; until then it is known
    // only for windows already on screen.
    const QSize frame = frameGeometry().size() - size();
    resize(initialWidth_ - frame.width(), initialHeight_ - frame.height());
}

void TLForm::Loaded() {
    TKvForm::Loaded();
    move(initialLeft_, initialTop_);
    resize(initialClientWidth_, initialClientHeight_);
}

} // namespace ui

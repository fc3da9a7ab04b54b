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

void placeByClientSize(QWidget& window) {
    const auto value = [&window](const char* name) { return window.property(name).toInt(); };
    window.move(value("InitialLeft"), value("InitialTop"));
    window.resize(value("InitialClientWidth"), value("InitialClientHeight"));
}

void TLForm::Loaded() {
    TKvForm::Loaded();
    placeByClientSize(*this);
}

} // namespace ui

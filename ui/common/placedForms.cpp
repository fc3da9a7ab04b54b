#include "ui/common/placedForms.h"

namespace ui {

void TPlacedForm::Loaded() {
    TKvForm::Loaded();
    move(initialLeft_, initialTop_);
    const QSize besides = SizeBesidesClient();
    resize(initialWidth_ - besides.width(), initialHeight_ - besides.height());
}

void placeByClientSize(QWidget& window) {
    const auto value = [&window](const char* name) { return window.property(name).toInt(); };
    window.move(value("InitialLeft"), value("InitialTop"));
    window.resize(value("InitialClientWidth"), value("InitialClientHeight"));
}

} // namespace ui

#pragma once

#include <QColor>
#include <cstdint>

namespace ui {

// Colours are written $BBGGRR in the designs: blue in the high byte, red in the low one.
QColor colorFromBgr(std::uint32_t bgr);

} // namespace ui

#include "ui/common/tsGridFont.h"

#include "ui/common/tsgrid.h"

namespace ui {

namespace {

void ApplyStyle(QFont& font, TFontStyles style) {
    font.setBold(style.testFlag(fsBold));
    font.setItalic(style.testFlag(fsItalic));
    font.setUnderline(style.testFlag(fsUnderline));
    font.setStrikeOut(style.testFlag(fsStrikeOut));
}

} // namespace

TTimeseriesGridFont::TTimeseriesGridFont(TTimeseriesGrid& grid, TFontStyles style) : grid_(grid) {
    ApplyStyle(font_, style);
}

TFontStyles TTimeseriesGridFont::Style() const {
    TFontStyles style;
    style.setFlag(fsBold, font_.bold());
    style.setFlag(fsItalic, font_.italic());
    style.setFlag(fsUnderline, font_.underline());
    style.setFlag(fsStrikeOut, font_.strikeOut());
    return style;
}

void TTimeseriesGridFont::SetStyle(TFontStyles style) {
    if (style == Style())
        return;
    ApplyStyle(font_, style);
    grid_.RepaintCells();
}

void TTimeseriesGridFont::Assign(const QFont& font) {
    font_ = font;
    grid_.RepaintCells();
}

QFont TTimeseriesGridFont::Styled(const QFont& base) const {
    QFont styled = base;
    ApplyStyle(styled, Style());
    return styled;
}

} // namespace ui

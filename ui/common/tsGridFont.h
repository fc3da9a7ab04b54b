#pragma once

#include <QFlags>
#include <QFont>

namespace ui {

class TTimeseriesGrid;

enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// The font the time-series grid draws the records of one status with. Only its style reaches the
// cells, on the grid's own font, so that the records keep the grid's face and size. Every change
// repaints the grid it belongs to.
class TTimeseriesGridFont {
public:
    TTimeseriesGridFont(TTimeseriesGrid& grid, TFontStyles style);
    TTimeseriesGridFont(const TTimeseriesGridFont&) = delete;
    TTimeseriesGridFont& operator=(const TTimeseriesGridFont&) = delete;

    const QFont& Font() const { return font_; }
    TFontStyles Style() const;
    void SetStyle(TFontStyles style);
    // Takes the whole font, style included.
    void Assign(const QFont& font);
    // `base` in this font's style.
    QFont Styled(const QFont& base) const;

private:
    TTimeseriesGrid& grid_;
    QFont font_;
};

} // namespace ui

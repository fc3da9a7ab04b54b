#include "ui/editor/fixedCells.h"

#include "model/network/modelTypes.h"
#include "platform/numberText.h"
#include "ui/common/kvStringGrid.h"
#include "ui/editor/componentForm.h"

#include <utility>

namespace ui {

QString FixedText(double value, int decimals) {
    return value == model::kMissingValue ? QString()
                                         : QString::fromStdString(platform::formatFixed(value, decimals));
}

void ShowFixedCell(TKvStringGrid& grid, int column, int row, double value, int decimals) {
    grid.SetCells(column, row, FixedText(value, decimals));
    grid.SetObjects(column, row, QVariant::fromValue(std::pair(value, decimals)));
}

double FixedCellValue(const TKvStringGrid& grid, int column, int row) {
    const QString text = grid.Cells(column, row);
    const QVariant object = grid.Objects(column, row);
    const auto [stored, decimals] = object.value<std::pair<double, int>>();
    const bool asLoaded = object.isValid() && FixedText(stored, decimals) == text;
    return asLoaded ? stored : TextValue(text);
}

} // namespace ui

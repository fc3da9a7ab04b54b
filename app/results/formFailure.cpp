#include "app/results/formFailure.h"

#include "app/results/resultText.h"
#include "model/network/gentity.h"
#include "model/network/modelUtils.h"
#include "model/network/target.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "ui/common/formTranslation.h"
#include "ui/common/kvStringGrid.h"
#include "ui_formFailure.h"

#include <QFontMetrics>
#include <algorithm>

namespace app {

namespace {

// The target column and the figures' columns at start.
int ColumnWidth(int column) {
    return column == 0 ? 226 : 130;
}

// The grid's text inset on both sides of a cell, and a little air.
constexpr int kCellPadding = 8;

} // namespace

// The design keeps the window's width fixed: only its height follows the user.
TFormFailure::TFormFailure(QWidget* owner) : TIForm(owner), ui_(std::make_unique<Ui::TFormFailure>()) {
    ui_->setupUi(this);
    ui::translateForm(*this);
    setWindowFlag(Qt::Tool);
    ui::TKvStringGrid& grid = *ui_->KvStringGrid1;
    grid.SetColCount(7);
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    grid.SetRangeSelect(true);
    for (int col = 0; col < 7; ++col)
        grid.setColumnWidth(col, ColumnWidth(col));
}

TFormFailure::~TFormFailure() = default;

ui::TKvStringGrid& TFormFailure::KvStringGrid1() const {
    return *ui_->KvStringGrid1;
}

bool TFormFailure::FillFailures(const model::TMorvaneScenario& scenario) {
    if (!ResultsReady(scenario))
        return false;
    const auto& targets = scenario.Targets();
    ui::TKvStringGrid& grid = *ui_->KvStringGrid1;
    grid.SetRowCount(targets.Count() + 1);
    static const char* const headers[] = {platform::N_("Target"),
                                          platform::N_("Mean annual failure"),
                                          platform::N_("Max. annual failure"),
                                          platform::N_("Failed time steps"),
                                          platform::N_("Mean annual deficit"),
                                          platform::N_("Max. annual deficit"),
                                          platform::N_("Mean deficit of worst step")};
    // Each column as wide as its header needs, never narrower than at start: in this font several
    // headers did not fit and were cut.
    const QFontMetrics metrics(grid.font());
    for (int col = 0; col < 7; ++col) {
        const QString header = QString::fromStdString(platform::tr(headers[col]));
        grid.SetCells(col, 0, header);
        grid.setColumnWidth(col,
                            std::max(ColumnWidth(col), metrics.horizontalAdvance(header) + kCellPadding));
    }
    for (int i = 1; i <= targets.Count(); ++i) {
        const model::TTarget& target = *targets[i - 1];
        const std::string component = target.REF ? target.REF->NAME() : std::string();
        grid.SetCells(
            0, i,
            QString::fromStdString(" " + std::to_string(i) + ") " + component + " - " +
                                   model::TargetCategoryName(static_cast<std::uint8_t>(target.CATEGORY))));
        grid.SetCells(1, i, PaddedNumber(target.Statistics.AverageAnnualFailureProbability, 10));
        grid.SetCells(2, i, PaddedNumber(target.Statistics.MaxAnnualFailureProbability, 10));
        grid.SetCells(3, i, QString::number(target.FailedStepCount));
        grid.SetCells(4, i, PaddedNumber(target.Statistics.AverageAnnualDeficit, 10));
        const bool consumption = target.CATEGORY == model::TTargetCategory::Irrigation ||
                                 target.CATEGORY == model::TTargetCategory::WaterSupply;
        grid.SetCells(
            5, i, consumption ? PaddedNumber(target.Statistics.MaxAnnualDeficit, 10) : QStringLiteral("-"));
        grid.SetCells(
            6, i, consumption ? PaddedNumber(target.MaxMonthlyDeficitPerFailure(), 10) : QStringLiteral("-"));
    }
    return true;
}

void TFormFailure::ShowFailures(model::TMorvaneScenario& scenario) {
    if (FillFailures(scenario))
        exec();
}

} // namespace app

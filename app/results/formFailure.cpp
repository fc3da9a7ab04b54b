#include "app/results/formFailure.h"

#include "app/results/resultText.h"
#include "model/network/gentity.h"
#include "model/network/modelUtils.h"
#include "model/network/target.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "ui/common/kvStringGrid.h"

#include <QFontMetrics>
#include <QVBoxLayout>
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

TFormFailure::TFormFailure(QWidget* owner) : TIForm(owner) {
    setObjectName(QStringLiteral("FormFailure"));
    setWindowTitle(QString::fromStdString(platform::tr("Target failure probability")));
    setWindowFlag(Qt::Tool);
    // The window keeps the width it has at start; only its height follows the user.
    setFixedWidth(1000);
    resize(1000, 300);
    auto* layout = new QVBoxLayout(this);
    grid_ = new ui::TKvStringGrid(this);
    grid_->setObjectName(QStringLiteral("KvStringGrid1"));
    grid_->SetColCount(7);
    grid_->SetFixedCols(0);
    grid_->SetFixedRows(1);
    grid_->SetRangeSelect(true);
    grid_->setFont(QFont(QStringLiteral("Monospace")));
    for (int col = 0; col < 7; ++col)
        grid_->setColumnWidth(col, ColumnWidth(col));
    layout->addWidget(grid_);
}

bool TFormFailure::FillFailures(const model::TMorvaneScenario& scenario) {
    if (!ResultsReady(scenario))
        return false;
    const auto& targets = scenario.Targets();
    grid_->SetRowCount(targets.Count() + 1);
    static const char* const headers[] = {platform::N_("Target"),
                                          platform::N_("Mean annual failure"),
                                          platform::N_("Max. annual failure"),
                                          platform::N_("Failed time steps"),
                                          platform::N_("Mean annual deficit"),
                                          platform::N_("Max. annual deficit"),
                                          platform::N_("Mean deficit of worst step")};
    // Each column as wide as its header needs, never narrower than at start: in this font several
    // headers did not fit and were cut.
    const QFontMetrics metrics(grid_->font());
    for (int col = 0; col < 7; ++col) {
        const QString header = QString::fromStdString(platform::tr(headers[col]));
        grid_->SetCells(col, 0, header);
        grid_->setColumnWidth(col,
                              std::max(ColumnWidth(col), metrics.horizontalAdvance(header) + kCellPadding));
    }
    for (int i = 1; i <= targets.Count(); ++i) {
        const model::TTarget& target = *targets[i - 1];
        const std::string component = target.REF ? target.REF->NAME() : std::string();
        grid_->SetCells(
            0, i,
            QString::fromStdString(" " + std::to_string(i) + ") " + component + " - " +
                                   model::TargetCategoryName(static_cast<std::uint8_t>(target.CATEGORY))));
        grid_->SetCells(1, i, PaddedNumber(target.Statistics.AverageAnnualFailureProbability, 10));
        grid_->SetCells(2, i, PaddedNumber(target.Statistics.MaxAnnualFailureProbability, 10));
        grid_->SetCells(3, i, QString::number(target.FailedStepCount));
        grid_->SetCells(4, i, PaddedNumber(target.Statistics.AverageAnnualDeficit, 10));
        const bool consumption = target.CATEGORY == model::TTargetCategory::Irrigation ||
                                 target.CATEGORY == model::TTargetCategory::WaterSupply;
        grid_->SetCells(
            5, i, consumption ? PaddedNumber(target.Statistics.MaxAnnualDeficit, 10) : QStringLiteral("-"));
        grid_->SetCells(
            6, i, consumption ? PaddedNumber(target.MaxMonthlyDeficitPerFailure(), 10) : QStringLiteral("-"));
    }
    return true;
}

void TFormFailure::ShowFailures(model::TMorvaneScenario& scenario) {
    if (FillFailures(scenario))
        exec();
}

} // namespace app

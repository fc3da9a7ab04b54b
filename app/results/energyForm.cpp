#include "app/results/energyForm.h"

#include "app/results/resultText.h"
#include "model/network/aqueductStructures.h"
#include "model/network/modelUtils.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "ui/common/bgrColor.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <vector>

namespace app {

std::array<TMonthEnergy, 12> MonthlyEnergy(std::span<const double> energy, double reliability) {
    std::array<TMonthEnergy, 12> months{};
    const std::size_t years = energy.size() / 12;
    if (years == 0)
        return months;
    for (std::size_t k = 0; k < 12; ++k) {
        std::vector<double> values(years);
        for (std::size_t i = 0; i < years; ++i)
            values[i] = energy[i * 12 + k];
        const double firm = model::PercentileValue(values, reliability);
        const std::size_t counted = years > 1 ? years - 1 : 1;
        double sum = 0;
        for (std::size_t i = 0; i < counted; ++i)
            sum += values[i];
        const double mean = sum / static_cast<double>(counted);
        months[k] = {firm, mean >= firm ? mean - firm : 0.0};
    }
    return months;
}

TEnergyForm::TEnergyForm(QWidget* owner) : TLForm(owner) {
    setObjectName(QStringLiteral("EnergyForm"));
    setWindowTitle(QString::fromStdString(platform::tr("Energy production")));
    resize(860, 520);
    auto* layout = new QHBoxLayout(this);
    auto* chart = new QChart;
    chart->setTitle(QString::fromStdString(platform::tr("Energy production/consumption")));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart_ = new QChartView(chart, this);
    chart_->setObjectName(QStringLiteral("ChartEnergy"));
    layout->addWidget(chart_, 1);

    auto* panel = new QVBoxLayout;
    panel->addWidget(new QLabel(QString::fromStdString(platform::tr("Reliability:")), this));
    auto* row = new QHBoxLayout;
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edtReliability"));
    row->addWidget(edit_);
    row->addWidget(new QLabel(QStringLiteral("%"), this));
    panel->addLayout(row);
    panel->addWidget(new QLabel(QString::fromStdString(platform::tr("Energy transformation Unit")), this));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("cmbxETU"));
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (scenario_ && index >= 0 && index < scenario_->EnergyTransformers().Count())
            DrawEnergy(scenario_->EnergyTransformers()[index]);
    });
    panel->addWidget(combo_);
    check_ = new QPushButton(QString::fromStdString(platform::tr("check")), this);
    check_->setObjectName(QStringLiteral("Button1"));
    check_->setAutoDefault(false);
    connect(check_, &QPushButton::clicked, this, [this] { CheckClick(); });
    panel->addWidget(check_);
    panel->addStretch();
    layout->addLayout(panel);
    edit_->setText(QString::fromStdString(platform::formatGeneral(reliability_)));
}

bool TEnergyForm::PrepareEnergy(model::TMorvaneScenario& scenario) {
    scenario_ = &scenario;
    if (!ResultsReady(scenario))
        return false;
    const auto& units = scenario.EnergyTransformers();
    if (units.Count() == 0) {
        ShowResultError(platform::N_("No energy transformation units are defined"));
        return false;
    }
    combo_->clear();
    for (const model::TETrans* unit : units)
        combo_->addItem(QString::fromStdString(unit->NAME()));
    combo_->setCurrentIndex(units.Count() - 1);
    reliability_ = scenario.FirmEnergyReliability;
    edit_->setText(QString::fromStdString(platform::formatGeneral(reliability_)));
    DrawEnergy(units[units.Count() - 1]);
    return true;
}

void TEnergyForm::ShowEnergy(model::TMorvaneScenario& scenario) {
    if (PrepareEnergy(scenario))
        exec();
}

void TEnergyForm::DrawEnergy(const model::TETrans* unit) {
    unit_ = unit;
    QChart& chart = *chart_->chart();
    ClearChart(chart);
    if (!unit || unit->EnergyResults.empty())
        return;
    auto* firm = new QBarSet(QString::fromStdString(platform::tr("Primary energy")));
    firm->setObjectName(QStringLiteral("BarSeries2"));
    firm->setColor(ui::colorFromBgr(8421631));
    auto* secondary = new QBarSet(QString::fromStdString(platform::tr("Secondary energy")));
    secondary->setObjectName(QStringLiteral("Series1"));
    secondary->setColor(ui::colorFromBgr(8454016));
    QStringList months;
    double top = 0;
    const std::array<TMonthEnergy, 12> energy = MonthlyEnergy(unit->EnergyResults, reliability_);
    for (int k = 0; k < 12; ++k) {
        firm->append(energy[k].Firm / 1e6);
        secondary->append(energy[k].Secondary / 1e6);
        top = std::max(top, (energy[k].Firm + energy[k].Secondary) / 1e6);
        months << QString::number(k + 1);
    }
    auto* series = new QStackedBarSeries;
    series->setBarWidth(0.75);
    series->append(firm);
    series->append(secondary);
    chart.addSeries(series);
    auto* xAxis = new QBarCategoryAxis;
    xAxis->append(months);
    xAxis->setTitleText(QString::fromStdString(platform::tr("Months")));
    auto* yAxis = new QValueAxis;
    yAxis->setTitleText(QString::fromStdString(platform::tr("Energy in [GWh]")));
    // A unit that never ran still shows its axis.
    yAxis->setRange(0, top > 0 ? top : 1);
    yAxis->applyNiceNumbers();
    chart.addAxis(xAxis, Qt::AlignBottom);
    chart.addAxis(yAxis, Qt::AlignLeft);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
}

void TEnergyForm::SetReliability(double value) {
    reliability_ = value;
    DrawEnergy(unit_);
}

void TEnergyForm::CheckClick() {
    const std::optional<double> value = platform::parseDouble(edit_->text().toStdString());
    if (!value || *value < 0 || *value > 100) {
        edit_->setText(QString::fromStdString(platform::formatGeneral(reliability_)));
        ShowResultError(platform::N_("The value for reliability should be a real number between 0 and 100"));
        return;
    }
    SetReliability(*value);
}

} // namespace app

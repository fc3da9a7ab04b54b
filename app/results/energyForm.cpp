#include "app/results/energyForm.h"

#include "app/results/resultText.h"
#include "model/network/aqueductStructures.h"
#include "model/network/modelUtils.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "ui/common/bgrColor.h"
#include "ui/common/formTranslation.h"
#include "ui_energyForm.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLegend>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedBarSeries>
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
        // The mean leaves out the last year's value; with a single year that would be the mean of no
        // values, 0/0, and a bar of no number, so the one value is taken as its own mean.
        const std::size_t counted = years > 1 ? years - 1 : 1;
        double sum = 0;
        for (std::size_t i = 0; i < counted; ++i)
            sum += values[i];
        const double mean = sum / static_cast<double>(counted);
        months[k] = {firm, mean >= firm ? mean - firm : 0.0};
    }
    return months;
}

TEnergyForm::TEnergyForm(QWidget* owner) : TLForm(owner), ui_(std::make_unique<Ui::TEnergyForm>()) {
    ui_->setupUi(this);
    ui::translateForm(*this);
    QChart& chart = *ui_->ChartEnergy->chart();
    chart.setTitle(QString::fromStdString(platform::tr("Energy production/consumption")));
    chart.legend()->setAlignment(Qt::AlignBottom);
    connect(ui_->cmbxETU, &QComboBox::activated, this, [this](int index) {
        if (scenario_ && index >= 0 && index < scenario_->EnergyTransformers().Count())
            DrawEnergy(scenario_->EnergyTransformers()[index]);
    });
    connect(ui_->Button1, &QPushButton::clicked, this, [this] { CheckClick(); });
    ui_->edtReliability->setText(QString::fromStdString(platform::formatGeneral(reliability_)));
}

TEnergyForm::~TEnergyForm() = default;

QLineEdit& TEnergyForm::edtReliability() const {
    return *ui_->edtReliability;
}

QComboBox& TEnergyForm::cmbxETU() const {
    return *ui_->cmbxETU;
}

QChartView& TEnergyForm::ChartEnergy() const {
    return *ui_->ChartEnergy;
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
    ui_->cmbxETU->clear();
    for (const model::TETrans* unit : units)
        ui_->cmbxETU->addItem(QString::fromStdString(unit->NAME()));
    ui_->cmbxETU->setCurrentIndex(units.Count() - 1);
    reliability_ = scenario.FirmEnergyReliability;
    ui_->edtReliability->setText(QString::fromStdString(platform::formatGeneral(reliability_)));
    DrawEnergy(units[units.Count() - 1]);
    return true;
}

void TEnergyForm::ShowEnergy(model::TMorvaneScenario& scenario) {
    if (PrepareEnergy(scenario))
        exec();
}

void TEnergyForm::DrawEnergy(const model::TETrans* unit) {
    unit_ = unit;
    QChart& chart = RenewChart(*ui_->ChartEnergy);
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
    const std::optional<double> value = platform::parseDouble(ui_->edtReliability->text().toStdString());
    if (!value || *value < 0 || *value > 100) {
        ui_->edtReliability->setText(QString::fromStdString(platform::formatGeneral(reliability_)));
        ShowResultError(platform::N_("The value for reliability should be a real number between 0 and 100"));
        return;
    }
    SetReliability(*value);
}

} // namespace app

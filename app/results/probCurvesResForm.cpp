#include "app/results/probCurvesResForm.h"

#include "app/results/formFailureCurves.h"
#include "app/results/resultText.h"
#include "model/network/reservoir.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "ui/common/bgrColor.h"
#include "ui/common/formTranslation.h"
#include "ui_probCurvesResForm.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

namespace {

struct CurveStyle {
    int Width;
    std::uint32_t Colour; // $BBGGRR
};

// p = 0.05, 0.2, 0.5, 0.8, 0.95
constexpr std::array<CurveStyle, 5> kStyles{{{2, 0x0000FF}, {4, 0}, {6, 0}, {4, 0x7D7D7D}, {2, 0x7D7D7D}}};

qint64 monthMillis(const model::TNetScenario& scenario, int months) {
    const QDate start = QDate(1899, 12, 30).addDays(static_cast<qint64>(scenario.sim_start_date()));
    return QDateTime(start.addMonths(months), QTime(0, 0)).toMSecsSinceEpoch();
}

QLineSeries* levelLine(const QString& title, Qt::PenStyle style, std::uint32_t colour, double value,
                       const model::TNetScenario& scenario, int horizon) {
    auto* series = new QLineSeries;
    series->setName(title);
    QPen pen(ui::colorFromBgr(colour), 2, style);
    series->setPen(pen);
    for (int m = 1; m <= horizon; ++m)
        series->append(static_cast<qreal>(monthMillis(scenario, m)), value);
    return series;
}

// The largest storage plus spill of any hydrologic scenario within the horizon: the volume axis shows
// every value the curves were ranked from, not only the drawn ranks.
double largestVolume(const model::TNetScenario& scenario, const model::TReservoir& reservoir, int horizon) {
    const std::int64_t steps = scenario.NrSteps();
    double largest = -std::numeric_limits<double>::infinity();
    for (int h = 0; h < scenario.nr_hydr_scenarios(); ++h)
        for (int m = 1; m <= horizon; ++m) {
            const std::size_t i = static_cast<std::size_t>(h * steps + m - 1);
            largest = std::max(largest, reservoir.StorageResults.at(i) + reservoir.SpillResults.at(i));
        }
    return largest;
}

} // namespace

std::array<int, 7> CurveRanks(int hydroScenarios) {
    static constexpr std::array<long double, 7> probabilities{0.01L, 0.05L, 0.2L, 0.5L, 0.8L, 0.95L, 0.99L};
    std::array<int, 7> ranks{};
    for (std::size_t k = 0; k < ranks.size(); ++k) {
        // nearbyint rounds an exact half to the even neighbour in the default rounding mode.
        ranks[k] =
            static_cast<int>(std::nearbyint(static_cast<long double>(hydroScenarios) * probabilities[k]));
        if (k <= 4 && ranks[k] == 0)
            ranks[k] = 1;
    }
    return ranks;
}

std::array<std::vector<double>, 5> EqualProbabilityCurves(const model::TNetScenario& scenario,
                                                          const model::TReservoir& reservoir, int horizon,
                                                          bool levelMode) {
    const int hydro = scenario.nr_hydr_scenarios();
    const std::int64_t steps = scenario.NrSteps();
    const std::array<int, 7> ranks = CurveRanks(hydro);
    std::array<std::vector<double>, 5> curves;
    std::vector<double> values(hydro);
    for (int m = 1; m <= horizon; ++m) {
        for (int h = 0; h < hydro; ++h) {
            const std::size_t i = static_cast<std::size_t>(h * steps + m - 1);
            values[h] = levelMode ? reservoir.VolumeToLevel(reservoir.StorageResults.at(i))
                                  : reservoir.StorageResults.at(i) + reservoir.SpillResults.at(i);
        }
        std::sort(values.begin(), values.end());
        for (int k = 1; k <= 5; ++k)
            curves[k - 1].push_back(values.at(ranks[k] - 1));
    }
    return curves;
}

TProbCurvesResForm::TProbCurvesResForm(QWidget* owner)
    : TIForm(owner), ui_(std::make_unique<Ui::TProbCurvesResForm>()) {
    ui_->setupUi(this);
    ui::translateForm(*this);
    SetHelpContext(680);
    setWindowState(windowState() | Qt::WindowMaximized);
    ui_->Chart1->chart()->setBackgroundBrush(Qt::white);
    // Seven titles in one row above the plot are cut to "Exc. proba...", and the five probabilities
    // can no longer be told apart; beside the plot each title has a line of its own.
    ui_->Chart1->chart()->legend()->setAlignment(Qt::AlignRight);
    connect(ui_->ScrollBar1, &QScrollBar::valueChanged, this, [this](int position) {
        if (!drawing_ && reservoir_)
            DrawCurves(reservoir_, position, levelMode_, showValues_, system_);
    });
    connect(ui_->Panel3, &QPushButton::clicked, this,
            [this] { DrawCurves(reservoir_, ui_->Edit1->text().toInt(), true, showValues_, system_); });
    connect(ui_->Panel4, &QPushButton::clicked, this,
            [this] { DrawCurves(reservoir_, ui_->Edit1->text().toInt(), false, showValues_, system_); });
    connect(ui_->Panel7, &QPushButton::clicked, this,
            [this] { DrawCurves(reservoir_, ui_->ScrollBar1->value(), levelMode_, !showValues_, system_); });
    connect(ui_->Button4, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(ui_->Button5, &QPushButton::clicked, this, [this] { Step(1); });
    connect(ui_->SpeedButton1, &QPushButton::clicked, this, [this] { Print(); });
}

TProbCurvesResForm::~TProbCurvesResForm() = default;

QChartView& TProbCurvesResForm::Chart1() const {
    return *ui_->Chart1;
}

QLineEdit& TProbCurvesResForm::Edit1() const {
    return *ui_->Edit1;
}

QScrollBar& TProbCurvesResForm::ScrollBar1() const {
    return *ui_->ScrollBar1;
}

QPushButton& TProbCurvesResForm::Panel3() const {
    return *ui_->Panel3;
}

QPushButton& TProbCurvesResForm::Panel4() const {
    return *ui_->Panel4;
}

QPushButton& TProbCurvesResForm::Panel7() const {
    return *ui_->Panel7;
}

QPushButton& TProbCurvesResForm::Button4() const {
    return *ui_->Button4;
}

QPushButton& TProbCurvesResForm::Button5() const {
    return *ui_->Button5;
}

void TProbCurvesResForm::Step(int direction) {
    if (!reservoir_)
        return;
    const auto& reservoirs = reservoir_->Scenario().Reservoirs();
    const int count = reservoirs.Count();
    const int index = (reservoirs.IndexOf(reservoir_) + direction + count) % count;
    DrawCurves(reservoirs[index], ui_->Edit1->text().toInt(), levelMode_, showValues_, false);
}

bool TProbCurvesResForm::DrawCurves(model::TReservoir* reservoir, int horizon, bool levelMode,
                                    bool showValues, bool system) {
    if (!reservoir)
        return false;
    const auto* morvane = dynamic_cast<const model::TMorvaneScenario*>(&reservoir->Scenario());
    if (!morvane || !ResultsReady(*morvane) || horizon <= 0)
        return false;
    const model::TMorvaneScenario& scenario = *morvane;
    drawing_ = true;
    setWindowTitle(QString::fromStdString(platform::tr("Equal-probability curves")));
    ui_->Label2->setText(QString::fromStdString(platform::tr("Forecast period")));
    reservoir_ = reservoir;
    levelMode_ = levelMode;
    showValues_ = showValues;
    system_ = system;

    QChart& chart = RenewChart(*ui_->Chart1);
    connect(&chart, &QChart::plotAreaChanged, this, [this] { LabelMonths(); });
    const std::string name = reservoir->NAME();
    PressPanel(*ui_->Panel3, levelMode);
    PressPanel(*ui_->Panel4, !levelMode);
    PressPanel(*ui_->Panel7, showValues);
    chart.setTitle(QString::fromStdString(
        levelMode ? platform::formatText(platform::tr("Equal-probability level curves reservoir: %s"), name)
                  : (system ? platform::tr("Equal-probability system storage curves")
                            : platform::formatText(
                                  platform::tr("Equal-probability storage curves reservoir: %s"), name))));

    const int steps = scenario.NrSteps();
    horizon = std::min(steps, horizon);
    ui_->ScrollBar1->setMaximum(steps);
    ui_->ScrollBar1->setValue(horizon);
    ui_->Edit1->setText(QString::number(horizon));

    const double lower = levelMode ? reservoir->VolumeToLevel(0) : 0;
    const double dead =
        levelMode ? reservoir->VolumeToLevel(reservoir->DeadVolume()) : reservoir->DeadVolume();
    const double spill = levelMode ? reservoir->VolumeToLevel(reservoir->Capacity()) : reservoir->Capacity();
    std::vector<QLineSeries*> lines{levelLine(QString::fromStdString(platform::tr("Dead storage")),
                                              Qt::DotLine, 8421504, dead, scenario, horizon),
                                    levelLine(QString::fromStdString(platform::tr("Spill level")),
                                              Qt::DashLine, 128, spill, scenario, horizon)};
    double top = spill + 1;
    if (!levelMode)
        top = std::max(top, largestVolume(scenario, *reservoir, horizon));
    const std::array<std::vector<double>, 5> curves =
        EqualProbabilityCurves(scenario, *reservoir, horizon, levelMode);
    for (int k = 0; k < 5; ++k) {
        auto* series = new QLineSeries;
        series->setName(QString::fromStdString(platform::tr("Exc. probability") + ":" +
                                               platform::formatGeneral(1 - kCurveProbabilities[k + 1])));
        series->setPen(QPen(ui::colorFromBgr(kStyles[k].Colour), kStyles[k].Width));
        series->setPointLabelsVisible(showValues);
        series->setPointLabelsFormat(QStringLiteral("@yPoint"));
        for (int m = 1; m <= horizon; ++m)
            series->append(static_cast<qreal>(monthMillis(scenario, m)), curves[k][m - 1]);
        lines.push_back(series);
    }
    auto* xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setLabelsAngle(-90);
    // A single month still needs a width to be drawn in.
    xAxis->setRange(static_cast<qreal>(monthMillis(scenario, 1)),
                    static_cast<qreal>(monthMillis(scenario, std::max(horizon, 2))));
    monthAxis_ = xAxis;
    months_ = horizon;
    monthStep_ = 0;
    LabelMonths();
    xAxis->setTitleText(QString::fromStdString(platform::tr("Month")));
    auto* yAxis = new QValueAxis;
    yAxis->setTitleText(QString::fromStdString(
        platform::tr(levelMode ? platform::N_("Level [m]") : platform::N_("Volume [hm3]"))));
    yAxis->setRange(lower, top);
    chart.addAxis(xAxis, Qt::AlignBottom);
    chart.addAxis(yAxis, Qt::AlignLeft);
    for (QLineSeries* series : lines) {
        chart.addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    drawing_ = false;
    update();
    return true;
}

// A tick, a grid line and a date at the first of every month of the horizon; where the dates would not
// fit, at every second, third, sixth month or whole years. The dates stand upright, two lines apart: any
// closer and the chart cuts them short.
void TProbCurvesResForm::LabelMonths() {
    if (!monthAxis_ || !reservoir_)
        return;
    const double width = ui_->Chart1->chart()->plotArea().width();
    const double room = QFontMetricsF(monthAxis_->labelsFont()).height() * 2;
    const int step = MonthLabelStride(months_, width > 0 ? static_cast<int>(width / room) : months_);
    if (step == monthStep_)
        return;
    monthStep_ = step;
    for (const QString& label : monthAxis_->categoriesLabels())
        monthAxis_->remove(label);
    const model::TNetScenario& scenario = reservoir_->Scenario();
    monthAxis_->setStartValue(static_cast<qreal>(monthMillis(scenario, 1)));
    for (int m = 1; m <= months_; m += step) {
        const qint64 at = monthMillis(scenario, m);
        monthAxis_->append(QDateTime::fromMSecsSinceEpoch(at).toString(QStringLiteral("dd/MM/yy")),
                           static_cast<qreal>(at));
    }
}

void TProbCurvesResForm::Print() {
    PrintForm(*this, QGuiApplication::applicationDisplayName() + QStringLiteral(" - ") + windowTitle());
}

} // namespace app

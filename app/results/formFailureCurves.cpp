#include "app/results/formFailureCurves.h"

#include "app/results/resultText.h"
#include "model/network/target.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "ui/common/formTranslation.h"
#include "ui_formFailureCurves.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>

namespace app {

namespace {

// The left axis's title of each page's chart.
constexpr const char* kLeftTitles[] = {platform::N_("Failure probability [%]"), platform::N_("Volume [hm3]"),
                                       platform::N_("Volume [hm3]")};

} // namespace

TFormFailureCurves::TFormFailureCurves(QWidget* owner)
    : TIForm(owner), ui_(std::make_unique<Ui::TFormFailureCurves>()) {
    ui_->setupUi(this);
    ui::translateForm(*this);
    SetHelpContext(620);
    for (QChartView* chart : {ui_->Chart3, ui_->Chart1, ui_->Chart2})
        chart->chart()->legend()->hide();
    // The demand failure page draws nothing yet and stays hidden.
    ui_->PageControl1->setTabVisible(DemandPage, false);
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (!drawing_ && target_)
            DrawFailureCurves(*scenario_, *target_, showValues_, period_, static_cast<TPage>(page));
    });
    connect(ui_->ScrollBar1, &QScrollBar::valueChanged, this, [this](int position) {
        if (!drawing_ && target_)
            DrawFailureCurves(*scenario_, *target_, showValues_, position, page_);
    });
    connect(ui_->Panel7, &QPushButton::clicked, this, [this] {
        if (target_)
            DrawFailureCurves(*scenario_, *target_, !showValues_, period_, page_);
    });
    connect(ui_->ComboBox1, &QComboBox::activated, this, [this](int index) {
        if (scenario_ && index >= 0 && index < scenario_->Targets().Count())
            DrawFailureCurves(*scenario_, *scenario_->Targets()[index], showValues_, period_, page_);
    });
}

TFormFailureCurves::~TFormFailureCurves() = default;

QTabWidget& TFormFailureCurves::PageControl1() const {
    return *ui_->PageControl1;
}

QChartView& TFormFailureCurves::Chart(TPage page) const {
    QChartView* const charts[] = {ui_->Chart3, ui_->Chart1, ui_->Chart2};
    return *charts[page];
}

QLabel& TFormFailureCurves::Label1() const {
    return *ui_->Label1;
}

QScrollBar& TFormFailureCurves::ScrollBar1() const {
    return *ui_->ScrollBar1;
}

QLineEdit& TFormFailureCurves::Edit3() const {
    return *ui_->Edit3;
}

QPushButton& TFormFailureCurves::Panel7() const {
    return *ui_->Panel7;
}

QComboBox& TFormFailureCurves::ComboBox1() const {
    return *ui_->ComboBox1;
}

QBarSeries* TFormFailureCurves::Bars(TPage page) const {
    const auto series = Chart(page).chart()->series();
    return series.isEmpty() ? nullptr : qobject_cast<QBarSeries*>(series.first());
}

bool TFormFailureCurves::PrepareFailureCurves(model::TMorvaneScenario& scenario) {
    if (!ResultsReady(scenario))
        return false;
    if (scenario.Targets().Count() == 0) {
        ShowResultError(platform::N_("No targets are defined"));
        return false;
    }
    DrawFailureCurves(scenario, *scenario.Targets()[0], false, scenario.NrSteps(), FailurePage);
    return true;
}

int MonthLabelStride(int months, int mostLabels) {
    mostLabels = std::max(1, mostLabels);
    const auto fits = [months, mostLabels](int stride) {
        return (months + stride - 1) / stride <= mostLabels;
    };
    for (const int stride : {1, 2, 3, 6})
        if (fits(stride))
            return stride;
    int stride = 12;
    while (!fits(stride))
        stride += 12;
    return stride;
}

void TFormFailureCurves::ShowFailureCurves(model::TMorvaneScenario& scenario) {
    if (PrepareFailureCurves(scenario))
        exec();
}

void TFormFailureCurves::DrawFailureCurves(model::TMorvaneScenario& scenario, model::TTarget& target,
                                           bool showValues, int period, TPage page) {
    drawing_ = true;
    scenario_ = &scenario;
    target_ = &target;
    showValues_ = showValues;
    period_ = period;
    page_ = page;
    ui_->PageControl1->setTabVisible(DemandPage, false);
    ui_->PageControl1->setCurrentIndex(page);

    const int hydro = scenario.nr_hydr_scenarios();
    const int steps = scenario.NrSteps();
    const int perYear = scenario.StepsPerYear();
    setWindowTitle(QString::fromStdString(
        platform::formatText(platform::tr("Failure distribution for target: %s"), target.NAME())));
    ui_->Label1->setText(QString::fromStdString(platform::formatText(
        platform::tr("Failed time steps: %s"), std::to_string(target.FailedStepCount) + "/" +
                                                   std::to_string(hydro * scenario.NrYears() * perYear))));
    ui_->Edit3->setText(QString::number(period));

    ui_->ComboBox1->clear();
    for (const model::TTarget* each : scenario.Targets())
        ui_->ComboBox1->addItem(QString::fromStdString(each->NAME()));
    ui_->ComboBox1->setCurrentIndex(scenario.Targets().IndexOf(&target));

    if (page != DemandPage) {
        QChart& chart = RenewChart(Chart(page));
        connect(&chart, &QChart::plotAreaChanged, this, [this, page] { LabelMonths(page); });
        chart.setTitle(QString::fromStdString(
            platform::tr(page == FailurePage ? platform::N_("Target Failure Distribution")
                                             : platform::N_("Mean Departure from Target"))));
        PressPanel(*ui_->Panel7, showValues);
        ui_->ScrollBar1->setMaximum(steps);
        const int shown = std::min(steps, period);
        ui_->ScrollBar1->setValue(shown);

        auto* bars = new QBarSet(QString());
        bars->setColor(Qt::red);
        double largest = 0;
        const QDate start = QDate(1899, 12, 30).addDays(static_cast<qint64>(scenario.sim_start_date()));
        for (int i = 1; i <= shown; ++i) {
            const int year = (i - 1) / perYear;
            const int month = (i - 1) % perYear;
            const std::int32_t failures = target.StepFailures.at(year).at(month);
            const double value =
                page == FailurePage
                    ? static_cast<double>(failures) / hydro * 100
                    : (failures >= 1 ? target.StepDeficits.at(year).at(month) / failures : 0.0);
            bars->append(value);
            largest = std::max(largest, value);
        }
        auto* series = new QBarSeries;
        series->setBarWidth(0.9);
        series->append(bars);
        series->setLabelsVisible(showValues);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        series->setLabelsPrecision(4);
        series->setLabelsAngle(-90);
        chart.addSeries(series);
        firstMonth_ = start;
        monthsShown_ = shown;
        auto* xAxis = new QCategoryAxis;
        xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        xAxis->setRange(-0.5, shown - 0.5);
        xAxis->setTitleText(QString::fromStdString(platform::tr("Months")));
        xAxis->setLabelsAngle(-90);
        auto* yAxis = new QValueAxis;
        yAxis->setTitleText(QString::fromStdString(platform::tr(kLeftTitles[page])));
        // A target that never failed still shows its scale, from 0.
        yAxis->setRange(0, largest > 0 ? largest : (page == FailurePage ? 100 : 1));
        yAxis->applyNiceNumbers();
        chart.addAxis(xAxis, Qt::AlignBottom);
        chart.addAxis(yAxis, Qt::AlignLeft);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
        LabelMonths(page);
    }
    drawing_ = false;
    update();
}

void TFormFailureCurves::LabelMonths(TPage page) {
    QChart& chart = *Chart(page).chart();
    const auto axes = chart.axes(Qt::Horizontal);
    auto* months = axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis*>(axes.first());
    if (!months)
        return;
    // A label under every month left no room for any, and Qt elided them all: the labels stand
    // upright, each a line high along the axis with a little air, as many as the plot's width holds.
    const double room = QFontMetricsF(months->labelsFont()).height() * 1.25;
    const int most = chart.plotArea().width() > 0 ? static_cast<int>(chart.plotArea().width() / room) : 24;
    const int stride = MonthLabelStride(monthsShown_, std::min(24, most));
    QStringList labels;
    for (int i = 0; i < monthsShown_; i += stride)
        labels.append(firstMonth_.addMonths(i).toString(QStringLiteral("MM/yy")));
    // Setting the labels lays the chart out again; the same labels need not be set twice.
    if (labels == months->categoriesLabels())
        return;
    for (const QString& label : months->categoriesLabels())
        months->remove(label);
    for (int k = 0; k < labels.size(); ++k)
        months->append(labels[k], k * stride);
}

} // namespace app

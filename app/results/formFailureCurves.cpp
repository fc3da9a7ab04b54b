#include "app/results/formFailureCurves.h"

#include "app/results/resultText.h"
#include "model/network/target.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace app {

namespace {

QChartView* newChart(QWidget* parent, const char* name, const char* leftTitle) {
    auto* chart = new QChart;
    chart->legend()->hide();
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setProperty("leftTitle", QString::fromStdString(platform::tr(leftTitle)));
    return view;
}

} // namespace

TFormFailureCurves::TFormFailureCurves(QWidget* owner) : TIForm(owner) {
    setObjectName(QStringLiteral("FormFailureCurves"));
    setWindowTitle(QString::fromStdString(platform::tr("Failure curves")));
    SetHelpContext(620);
    resize(900, 520);
    auto* layout = new QHBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    charts_[FailurePage] = newChart(pages_, "Chart3", platform::N_("Failure probability [%]"));
    charts_[DeficitPage] = newChart(pages_, "Chart1", platform::N_("Volume [hm3]"));
    charts_[DemandPage] = newChart(pages_, "Chart2", platform::N_("Volume [hm3]"));
    pages_->addTab(charts_[FailurePage], QString::fromStdString(platform::tr("Failure distribution")));
    pages_->addTab(charts_[DeficitPage], QString::fromStdString(platform::tr("Deficit distribution")));
    // The demand failure page draws nothing yet and stays hidden.
    pages_->addTab(charts_[DemandPage], QString::fromStdString(platform::tr("Demand failure distribution")));
    pages_->setTabVisible(DemandPage, false);
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (!drawing_ && target_)
            DrawFailureCurves(*scenario_, *target_, showValues_, period_, static_cast<TPage>(page));
    });
    layout->addWidget(pages_, 1);

    auto* panel = new QVBoxLayout;
    label1_ = new QLabel(QString::fromStdString(platform::tr("Nr of failed steps")), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    panel->addWidget(label1_);
    panel->addWidget(new QLabel(QString::fromStdString(platform::tr("Chart period:")), this));
    scrollBar_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar_->setObjectName(QStringLiteral("ScrollBar1"));
    scrollBar_->setMinimum(1);
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int position) {
        if (!drawing_ && target_)
            DrawFailureCurves(*scenario_, *target_, showValues_, position, page_);
    });
    panel->addWidget(scrollBar_);
    auto* periodRow = new QHBoxLayout;
    edit3_ = new QLineEdit(this);
    edit3_->setObjectName(QStringLiteral("Edit3"));
    edit3_->setReadOnly(true);
    periodRow->addWidget(edit3_);
    periodRow->addWidget(new QLabel(QString::fromStdString(platform::tr("steps")), this));
    panel->addLayout(periodRow);
    panel7_ = new QPushButton(QString::fromStdString(platform::tr("Show values")), this);
    panel7_->setObjectName(QStringLiteral("Panel7"));
    panel7_->setCheckable(true);
    panel7_->setAutoDefault(false);
    connect(panel7_, &QPushButton::clicked, this, [this] {
        if (target_)
            DrawFailureCurves(*scenario_, *target_, !showValues_, period_, page_);
    });
    panel->addWidget(panel7_);
    panel->addWidget(new QLabel(QString::fromStdString(platform::tr("Target")), this));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("ComboBox1"));
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (scenario_ && index >= 0 && index < scenario_->Targets().Count())
            DrawFailureCurves(*scenario_, *scenario_->Targets()[index], showValues_, period_, page_);
    });
    panel->addWidget(combo_);
    panel->addStretch();
    layout->addLayout(panel);
}

QBarSeries* TFormFailureCurves::Bars(TPage page) const {
    const auto series = charts_[page]->chart()->series();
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

int MonthLabelStride(int months) {
    constexpr int kMostLabels = 24;
    const auto fits = [months](int stride) { return (months + stride - 1) / stride <= kMostLabels; };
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
    pages_->setTabVisible(DemandPage, false);
    pages_->setCurrentIndex(page);

    const int hydro = scenario.nr_hydr_scenarios();
    const int steps = scenario.NrSteps();
    const int perYear = scenario.StepsPerYear();
    setWindowTitle(QString::fromStdString(
        platform::formatText(platform::tr("Failure distribution for target: %s"), target.NAME())));
    label1_->setText(QString::fromStdString(platform::formatText(
        platform::tr("Failed time steps: %s"), std::to_string(target.FailedStepCount) + "/" +
                                                   std::to_string(hydro * scenario.NrYears() * perYear))));
    edit3_->setText(QString::number(period));

    combo_->clear();
    for (const model::TTarget* each : scenario.Targets())
        combo_->addItem(QString::fromStdString(each->NAME()));
    combo_->setCurrentIndex(scenario.Targets().IndexOf(&target));

    if (page != DemandPage) {
        QChart& chart = *charts_[page]->chart();
        ClearChart(chart);
        chart.setTitle(QString::fromStdString(
            platform::tr(page == FailurePage ? platform::N_("Target Failure Distribution")
                                             : platform::N_("Mean Departure from Target"))));
        PressPanel(*panel7_, showValues);
        scrollBar_->setMaximum(steps);
        const int shown = std::min(steps, period);
        scrollBar_->setValue(shown);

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
        // A label under every month left no room for any: Qt elided them all.
        const int stride = MonthLabelStride(shown);
        auto* xAxis = new QCategoryAxis;
        xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        xAxis->setRange(-0.5, shown - 0.5);
        for (int i = 0; i < shown; i += stride)
            xAxis->append(start.addMonths(i).toString(QStringLiteral("MM/yy")), i);
        xAxis->setTitleText(QString::fromStdString(platform::tr("Months")));
        xAxis->setLabelsAngle(-90);
        auto* yAxis = new QValueAxis;
        yAxis->setTitleText(charts_[page]->property("leftTitle").toString());
        // A target that never failed still shows its scale, from 0.
        yAxis->setRange(0, largest > 0 ? largest : (page == FailurePage ? 100 : 1));
        yAxis->applyNiceNumbers();
        chart.addAxis(xAxis, Qt::AlignBottom);
        chart.addAxis(yAxis, Qt::AlignLeft);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    drawing_ = false;
    update();
}

} // namespace app

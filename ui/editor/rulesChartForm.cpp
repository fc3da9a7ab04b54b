#include "ui/editor/rulesChartForm.h"

#include "model/network/messageDialog.h"
#include "model/network/modelUtils.h"
#include "model/network/netScenario.h"
#include "model/network/reservoir.h"
#include "model/rules/rulesSet.h"
#include "model/run/runScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "tslib/dates.h"
#include "ui/common/formTranslation.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui/common/valueAxisRange.h"
#include "ui_rulesChartForm.h"

#include <QLabel>
#include <QPen>
#include <QSignalBlocker>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <array>

namespace ui {

namespace {

QString fixed(double value, int decimals) {
    return QString::fromStdString(platform::formatFixed(value, decimals));
}

void setHeaders(TKvStringGrid& grid, std::initializer_list<const char*> headers) {
    int column = 0;
    for (const char* header : headers)
        grid.SetCells(column++, 0, translated(header));
}

QString curveTitle(const model::TReservoirObj& object, bool aAndB) {
    const QString name = QString::fromStdString(object.Name);
    if (!object.Parametric)
        return name + " (S* = " + fixed(object.TargetVolume, 1) + " hm3)";
    if (aAndB)
        return name + " (a = " + fixed(object.A, 3) + ", b = " + fixed(object.B, 3) + ")";
    return name + " (b = " + fixed(object.B, 3) + ")";
}

// The date of period step `step` (1-based): the start date moved on by whole steps of the scenario.
model::TDateTime stepDate(const model::TNetScenario& scenario, int step) {
    const model::TDateTime start = scenario.sim_start_date();
    switch (scenario.TimeStep()) {
    case model::TScenarioTimeStep::Year:
        return tslib::IncMonth(start, 12 * (step - 1));
    case model::TScenarioTimeStep::Day:
        return tslib::DateTimeAddDays(start, step - 1);
    default:
        return tslib::IncMonth(start, step - 1);
    }
}

} // namespace

TRulesReservoirChartForm::TRulesReservoirChartForm(QWidget* owner)
    : TLForm(owner), ui_(std::make_unique<Ui::TRulesReservoirChartForm>()) {
    SetupDesign(*ui_);
    Chart1 = new QChartView(ui_->TabSheet1);
    Chart1->setObjectName("Chart1");
    Chart1->setRenderHint(QPainter::Antialiasing);
    ui_->chartLayout->addWidget(Chart1);
    // The chart's own legend puts every series in one row and cuts the titles to "Res..."; this one
    // wraps, so each whole title stands beside its line.
    legend_ = new QLabel(ui_->TabSheet1);
    legend_->setObjectName("ChartLegend");
    legend_->setWordWrap(true);
    legend_->setTextFormat(Qt::RichText);
    ui_->chartLayout->addWidget(legend_);
    QChart& chart = Chart();
    chart.legend()->hide();
    auto* bottom = new QValueAxis(&chart);
    bottom->setTitleText(translated("Total system storage [hm3]"));
    auto* left = new QValueAxis(&chart);
    left->setTitleText(translated("Target reservoir storage [hm3]"));
    chart.addAxis(bottom, Qt::AlignBottom);
    chart.addAxis(left, Qt::AlignLeft);
    connect(ui_->TrackBar1, &QSlider::valueChanged, this,
            [this](int position) { guardSlot([this, position] { SelectStep(position); }); });
    translateForm(*this);
}

TRulesReservoirChartForm::~TRulesReservoirChartForm() = default;

QChart& TRulesReservoirChartForm::Chart() const {
    return *Chart1->chart();
}

std::optional<QColor> TRulesReservoirChartForm::CurveColour(int index) {
    // clRed, clMaroon, clBlue, clLime, clFuchsia, clYellow, clWhite, clOlive, clGreen, clAqua.
    static const std::array<QColor, 10> colours{
        QColor(255, 0, 0),   QColor(128, 0, 0),   QColor(0, 0, 255),     QColor(0, 255, 0),
        QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255), QColor(128, 128, 0),
        QColor(0, 128, 0),   QColor(0, 255, 255)};
    if (index < 0 || index >= static_cast<int>(colours.size()))
        return std::nullopt;
    return colours[static_cast<std::size_t>(index)];
}

void TRulesReservoirChartForm::ShowRulesChart(model::TRunScenario& scenario, const model::TRulesSet* set) {
    if (PrepareChart(scenario, set))
        exec();
}

bool TRulesReservoirChartForm::PrepareChart(model::TRunScenario& scenario, const model::TRulesSet* set) {
    if (!Validate(scenario, set))
        return false;
    scenario_ = &scenario;
    set_ = set;
    if (!SelectStep(currentStep_))
        return false;
    {
        const QSignalBlocker blocker(ui_->TrackBar1);
        ui_->TrackBar1->setMaximum(std::max(1, scenario.NrSteps()));
        ui_->TrackBar1->setValue(currentStep_);
    }
    ui_->TrackBar1->setTickInterval(scenario.NrYears());
    ui_->labPeriod->setText(
        QString::fromStdString(model::TNetScenario::TimeStepPeriodName(scenario.TimeStep())));
    ui_->labStep->setText(QString::fromStdString(model::TNetScenario::TimeStepName(scenario.TimeStep())));
    return true;
}

bool TRulesReservoirChartForm::Validate(const model::TRunScenario& scenario, const model::TRulesSet* set) {
    model::TMessageDialog messages;
    messages.Clear();
    bool valid = true;
    if (set) {
        valid = set->Validate(messages);
    } else {
        for (const model::TReservoir* reservoir : scenario.Reservoirs())
            if (!reservoir->ValidateRules(messages)) {
                valid = false;
                break;
            }
    }
    if (!valid)
        messages.Show();
    return valid;
}

bool TRulesReservoirChartForm::SelectStep(int step) {
    const model::TNetScenario& scenario = *scenario_;
    currentStep_ = std::max(1, std::min(step, scenario.NrSteps()));
    {
        const QSignalBlocker blocker(ui_->TrackBar1);
        ui_->TrackBar1->setValue(currentStep_);
    }
    const tslib::TDateParts date = tslib::DecodeDateTime(stepDate(scenario, currentStep_));
    ui_->edtPeriod->setText(QString::number(date.Year));
    ui_->edtStep->setText(QString::fromStdString(model::MonthName(date.Month)));
    return DrawStep(currentStep_);
}

bool TRulesReservoirChartForm::DrawStep(int step) {
    model::TRunScenario& scenario = *scenario_;
    model::CreateReservoirObjects(scenario, set_, objects_);
    const model::TSystemState state = scenario.SystemState();
    if (state != model::TSystemState::Simulating && state != model::TSystemState::Optimising &&
        state != model::TSystemState::Aborting)
        scenario.PrepareTargets();
    model::SetPeriodVolumeLimits(scenario, objects_, step);
    if (!model::SetPeriodRuleParameters(scenario, set_, objects_, step))
        return false;

    QChart& chart = Chart();
    chart.removeAllSeries();
    const int levels = scenario.nr_steps_rules;
    const double dx = levels > 0 ? scenario.TotalUsefulStorage() / levels : 0;
    const int count = static_cast<int>(objects_.Objects.size());
    TKvStringGrid& table = *ui_->strGrdRules;
    table.ClearCells();
    table.SetRowCount(std::max(levels, 1) + 1);
    table.SetColCount(count + 1);
    table.SetCells(0, 0, translated("Total System Storage [hm3]"));
    table.SetColWidth(0, 180);
    ShowInputData();

    std::vector<QLineSeries*> curves;
    for (int index = 0; index < count; ++index) {
        const model::TReservoirObj& object = objects_.Objects[static_cast<std::size_t>(index)];
        table.SetCells(index + 1, 0, QString::fromStdString(object.Name));
        auto* series = new QLineSeries(&chart);
        series->setName(curveTitle(object, scenario.calc_a_and_b_coeff));
        curves.push_back(series);
    }
    for (int level = 1; level <= levels; ++level) {
        const double total = scenario.TotalDeadVolume() + level * dx;
        model::AllocateStorage(objects_, total, scenario.TotalParametricDeadVolume(),
                               scenario.TotalCapacity());
        table.SetCells(0, level, fixed(total, 2));
        for (int index = 0; index < count; ++index) {
            const double allotted = objects_.Objects[static_cast<std::size_t>(index)].Result;
            curves[static_cast<std::size_t>(index)]->append(total, allotted);
            table.SetCells(index + 1, level, fixed(allotted, 2));
        }
    }
    for (int index = 0; index < count; ++index) {
        QLineSeries* series = curves[static_cast<std::size_t>(index)];
        chart.addSeries(series);
        QPen pen = series->pen();
        pen.setWidth(3);
        if (const auto colour = CurveColour(index))
            pen.setColor(*colour);
        series->setPen(pen);
        const model::TReservoirObj& object = objects_.Objects[static_cast<std::size_t>(index)];
        const QString name = QString::fromStdString(object.Name);
        if (object.LowerLimit > object.DeadVolume)
            AddVolumeLine(name + " " + translated("min. volume"), object.LowerLimit, index, Qt::DashLine);
        if (object.UpperLimit < object.Capacity)
            AddVolumeLine(name + " " + translated("max. volume"), object.UpperLimit, index,
                          Qt::DashDotDotLine);
    }
    ShowLegend();
    // Both axes cover every point drawn.
    double left = scenario.TotalParametricDeadVolume(), right = scenario.TotalCapacity(), top = 0;
    for (QAbstractSeries* series : chart.series())
        for (const QPointF& point : static_cast<QLineSeries*>(series)->points()) {
            left = std::min(left, point.x());
            right = std::max(right, point.x());
            top = std::max(top, point.y());
        }
    for (QAbstractSeries* series : chart.series())
        for (QAbstractAxis* axis : chart.axes())
            series->attachAxis(axis);
    SetAxisRange(static_cast<QValueAxis&>(*chart.axes(Qt::Horizontal).front()), left,
                 right > left ? right : left + 1);
    SetAxisRange(static_cast<QValueAxis&>(*chart.axes(Qt::Vertical).front()), 0, AxisEndAbove(top, 0.05));
    return true;
}

void TRulesReservoirChartForm::AddVolumeLine(const QString& title, double value, int index,
                                             Qt::PenStyle style) {
    const model::TNetScenario& scenario = *scenario_;
    auto* line = new QLineSeries(&Chart());
    line->setName(title);
    line->append(scenario.TotalParametricDeadVolume(), value);
    line->append(scenario.TotalCapacity(), value);
    Chart().addSeries(line);
    QPen pen = line->pen();
    pen.setWidth(1);
    pen.setStyle(style);
    if (const auto colour = CurveColour(index))
        pen.setColor(*colour);
    line->setPen(pen);
}

void TRulesReservoirChartForm::ShowLegend() {
    QStringList entries;
    for (QAbstractSeries* series : Chart().series()) {
        const QPen pen = static_cast<QLineSeries*>(series)->pen();
        const QString line = pen.style() == Qt::SolidLine  ? QStringLiteral("\u2501\u2501\u2501")
                             : pen.style() == Qt::DashLine ? QStringLiteral("\u2504\u2504\u2504")
                                                           : QStringLiteral("\u2500\u00b7\u00b7\u2500");
        // Only the spaces between entries may break a row.
        entries << QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;%3")
                       .arg(pen.color().name(), line,
                            series->name().toHtmlEscaped().replace(' ', QStringLiteral("&nbsp;")));
    }
    legend_->setText(entries.join(QStringLiteral("&nbsp;&nbsp; ")));
}

void TRulesReservoirChartForm::ShowInputData() {
    const model::TNetScenario& scenario = *scenario_;
    ui_->EdtDaedVManRes->setText(fixed(scenario.TotalParametricDeadVolume(), 2));
    ui_->EdtStorage->setText(fixed(scenario.TotalCapacity(), 2));
    TKvStringGrid& data = *ui_->StrGrdData;
    data.ClearCells();
    data.SetRowCount(std::max<int>(2, static_cast<int>(objects_.Objects.size()) + 1));
    setHeaders(data, {platform::N_("Reservoir"), "a", "b", platform::N_("managed"),
                      platform::N_("dead Storage"), platform::N_("max. Storage"),
                      platform::N_("min. Volume targ."), platform::N_("max. Volume targ.")});
    int row = 1;
    for (const model::TReservoirObj& object : objects_.Objects) {
        const QString cells[] = {
            QString::fromStdString(object.Name),  fixed(object.A, 3),          fixed(object.B, 3),
            object.Parametric ? "true" : "false", fixed(object.DeadVolume, 2), fixed(object.Capacity, 2),
            fixed(object.LowerLimit, 2),          fixed(object.UpperLimit, 2)};
        for (int column = 0; column < 8; ++column)
            data.SetCells(column, row, cells[column]);
        ++row;
    }
    ShowPriorityList(*ui_->StrGrdMinVol, objects_.MinVolume, true);
    ShowPriorityList(*ui_->StrGrdMaxVol, objects_.MaxVolume, false);
}

void TRulesReservoirChartForm::ShowPriorityList(TKvStringGrid& grid, const std::vector<std::size_t>& indices,
                                                bool minimum) {
    grid.ClearCells();
    grid.SetRowCount(std::max<int>(2, static_cast<int>(indices.size()) + 1));
    setHeaders(grid, {platform::N_("Nr"), platform::N_("Reservoir"), platform::N_("Value")});
    int row = 1;
    for (std::size_t index : indices) {
        const model::TReservoirObj& object = objects_.Objects[index];
        grid.SetCells(0, row, QString::number(row));
        grid.SetCells(1, row, QString::fromStdString(object.Name));
        grid.SetCells(2, row, fixed(minimum ? object.LowerLimit : object.UpperLimit, 2));
        ++row;
    }
}

} // namespace ui

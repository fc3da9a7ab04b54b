#include "app/optStateForm.h"

#include "model/network/modelUtils.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/run/optimisation.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "ui/common/formTranslation.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/propertiesDialog.h"
#include "ui/common/slotGuard.h"
#include "ui/common/usableWindow.h"
#include "ui/common/wholeText.h"
#include "ui_optStateForm.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <span>

namespace app {

namespace {

// Through the program's fixed-point text, which never shows a zero with a sign.
QString indexText(double value) {
    return QString::fromStdString(platform::formatFixed(value, 3, '.'));
}

// A run's table embedded in a page: the grid fills it, one column stretched.
void placeTable(ui::TPropertiesDialog& dialog, QWidget& page, int defaultWidth,
                std::initializer_list<std::pair<int, int>> widths) {
    ui::TKvStringGrid& grid = dialog.Form().StrGrdProp();
    if (grid.parentWidget() != &page) {
        grid.setParent(&page);
        page.layout()->addWidget(&grid);
        grid.show();
    }
    grid.SetDefaultColWidth(defaultWidth);
    for (const auto& [column, width] : widths)
        grid.SetColWidth(column, width);
    grid.horizontalHeader()->setStretchLastSection(false);
    if (grid.columnCount() > 2)
        grid.horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

} // namespace

TOptStateForm::TOptStateForm(QWidget* owner) : TLForm(owner), ui_(std::make_unique<Ui::TOptStateForm>()) {
    ui_->setupUi(this);
    ui::translateForm(*this);
    setWindowFlags(Qt::Tool);
    CreateGraph();
    connect(ui_->BtnCloseAbort, &QPushButton::clicked, this, [this] { close(); });

    PropDlgContrVar = new ui::TPropertiesDialog(this);
    PropDlgContrVar->setObjectName("PropDlgContrVar");
    PropDlgObjFctnCrit = new ui::TPropertiesDialog(this);
    PropDlgObjFctnCrit->setObjectName("PropDlgObjFctnCrit");

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::guardSlot([&] { Timer1Timer(); }); });
    SaveState();
}

TOptStateForm::~TOptStateForm() = default;

// The chart's series and axes; its view is in the design.
void TOptStateForm::CreateGraph() {
    ChartOptim = new QChart;
    ChartOptim->setTitle("Performance index progress");
    ChartOptim->legend()->hide();
    series_ = new QLineSeries(ChartOptim);
    series_->setColor(Qt::red);
    ChartOptim->addSeries(series_);
    bottomAxis_ = new QValueAxis(ChartOptim);
    bottomAxis_->setTitleText("Simulations");
    leftAxis_ = new QValueAxis(ChartOptim);
    leftAxis_->setTitleText("Performance Index");
    ChartOptim->addAxis(bottomAxis_, Qt::AlignBottom);
    ChartOptim->addAxis(leftAxis_, Qt::AlignLeft);
    series_->attachAxis(bottomAxis_);
    series_->attachAxis(leftAxis_);
    // The view comes with a chart of its own, which it does not free when given another.
    const std::unique_ptr<QChart> empty(ui_->ChartOptim->chart());
    ui_->ChartOptim->setChart(ChartOptim);
    connect(ui_->TrackBar1, &QSlider::valueChanged, this,
            [this] { ui::guardSlot([&] { TrackBar1Change(); }); });
}

void TOptStateForm::FormCreate(const model::TMorvaneSession& session) {
    session_ = &session;
    windowPort_.emplace(nullptr, nullptr, nullptr, this);
    Timer1->start();
}

model::TMorvaneScenario* TOptStateForm::CurrentScenario() const {
    return session_ ? model::GetCurrentScenario(session_) : nullptr;
}

void TOptStateForm::ShowEvaluation(const model::TOptimisation& optimisation) {
    const model::TSimulation* last = optimisation.LastSimulation();
    if (!last)
        return;
    optimisation_ = &optimisation;
    ui_->PanelAbort->hide();
    const int count = optimisation.EvaluationCount();
    ui::SetWholeText(*ui_->EditNrSim, QString::number(count));

    PropDlgContrVar->NewItemCallback = nullptr;
    PropDlgContrVar->EditItemCallback = nullptr;
    PropDlgContrVar->ReorderAllowed = false;
    PropDlgContrVar->executeDontShow(model::TControlVarData::Properties(), last->ControlVarData());
    placeTable(*PropDlgContrVar, *ui_->TabSheetCV, 100, {{0, 30}, {1, 130}, {3, 30}, {4, 130}});
    PropDlgObjFctnCrit->NewItemCallback = nullptr;
    PropDlgObjFctnCrit->EditItemCallback = nullptr;
    PropDlgObjFctnCrit->ReorderAllowed = false;
    PropDlgObjFctnCrit->executeDontShow(model::TObjFktCriterionData::Properties(), last->CriterionData());
    placeTable(*PropDlgObjFctnCrit, *ui_->TabSheetOFC, 75, {{0, 30}, {1, 130}, {3, 130}, {4, 60}, {5, 130}});

    performance_.resize(static_cast<std::size_t>(std::max(count, 1)));
    performance_.back() = last->ObjectiveValue();
    ui::SetWholeText(*ui_->EditPerfIndex, indexText(performance_.back()));
    int best = -1;
    const double bestValue = model::MinOfArray(std::span<const double>(performance_), best);
    ui::SetWholeText(*ui_->EditBestPerfIndex, indexText(bestValue));
    ui::SetWholeText(*ui_->EdtIndex, QString::number(best + 1));
    DrawGraph();
}

void TOptStateForm::DrawGraph() {
    series_->clear();
    const int count = static_cast<int>(performance_.size());
    {
        const QSignalBlocker blocker(ui_->TrackBar1);
        ui_->TrackBar1->setRange(1, std::max(count, 1));
        ui_->TrackBar1->setTickInterval(count / 10 + 1);
    }
    bottomAxis_->setRange(std::max(count - (ui_->TrackBar1->maximum() - ui_->TrackBar1->value()), 1),
                          std::max(count, 1));
    if (count < 2)
        return;
    double low = performance_[0];
    double high = performance_[0];
    for (int i = 1; i <= count; ++i) {
        double y = performance_[static_cast<std::size_t>(i - 1)];
        // Equal values would draw a line the axis cannot span.
        if (y == performance_[0])
            y += 0.0001;
        series_->append(i, y);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    leftAxis_->setRange(low, high);
}

void TOptStateForm::TrackBar1Change() {
    DrawGraph();
}

void TOptStateForm::Timer1Timer() {
    model::TMorvaneScenario* scenario = CurrentScenario();
    if (!scenario)
        return;
    const model::TSystemState state = scenario->SystemState();
    if ((state == model::TSystemState::Optimising || state == model::TSystemState::Aborting) &&
        dynamic_cast<const model::TOptimisation*>(scenario->LastCalculation)) {
        ui::ShowUsable(*this);
        ui::SetWholeText(*ui_->EdtNrPeriods, QString::number(scenario->CurrentScenarioYear()));
        setWindowTitle(QString::fromStdString(platform::tr(" Elapsed time") + ":  " +
                                              scenario->LastCalculation->ElapsedTime()));
    }
    const bool optimising = state == model::TSystemState::Optimising;
    const bool aborting = state == model::TSystemState::Aborting;
    ui_->BtnCloseAbort->setEnabled(!aborting);
    ui_->BtnCloseAbort->setText(optimising ? "Abort" : "Close");
    ui_->PanelAbort->setVisible(aborting);
}

bool TOptStateForm::MayClose() {
    model::TMorvaneScenario* scenario = CurrentScenario();
    const model::TSystemState state = scenario ? scenario->SystemState() : model::TSystemState::Idle;
    if (state == model::TSystemState::Optimising) {
        const auto answer = platform::messageBoxPort().show(
            platform::MessageKind::Confirmation, platform::tr("Abort the optimisation?"), {},
            platform::MessageButton::Yes | platform::MessageButton::No);
        if (answer == platform::MessageButton::Yes && scenario->LastCalculation) {
            scenario->SetSystemState(model::TSystemState::Aborting);
            scenario->LastCalculation->SetABORT(true);
        }
        return false;
    }
    return state != model::TSystemState::Aborting;
}

void TOptStateForm::closeEvent(QCloseEvent* event) {
    if (!MayClose()) {
        event->ignore();
        return;
    }
    TLForm::closeEvent(event);
}

// Esc is the Abort/Close button's key: it asks as a close request does.
void TOptStateForm::reject() {
    if (MayClose())
        TLForm::reject();
}

void TOptStateForm::showEvent(QShowEvent* event) {
    RestoreState();
    series_->clear();
    TLForm::showEvent(event);
}

} // namespace app

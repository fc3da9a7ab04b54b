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
#include "ui/common/kvStringGrid.h"
#include "ui/common/propertiesDialog.h"
#include "ui/common/slotGuard.h"
#include "ui/common/usableWindow.h"
#include "ui/common/wholeText.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <span>

namespace app {

namespace {

QLineEdit* readOnlyEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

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

TOptStateForm::TOptStateForm(QWidget* owner) : TLForm(owner) {
    setObjectName("OptStateForm");
    setWindowFlags(Qt::Tool);
    resize(650, 450);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheetCV = new QWidget(PageControl1);
    TabSheetCV->setObjectName("TabSheetCV");
    new QVBoxLayout(TabSheetCV);
    TabSheetOFC = new QWidget(PageControl1);
    TabSheetOFC->setObjectName("TabSheetOFC");
    new QVBoxLayout(TabSheetOFC);
    PageControl1->addTab(TabSheetCV, "Control variables");
    PageControl1->addTab(TabSheetOFC, "Objective function criteria");
    PageControl1->addTab(CreateGraphPage(), "Graph");
    layout->addWidget(PageControl1, 1);

    auto* figures = new QHBoxLayout;
    const auto field = [this, figures](const char* label, const char* name) {
        figures->addWidget(new QLabel(label, this));
        QLineEdit* edit = readOnlyEdit(this, name);
        edit->setMinimumWidth(60);
        figures->addWidget(edit);
        return edit;
    };
    EdtNrPeriods = field("Periods in simulation", "EdtNrPeriods");
    EditNrSim = field("Number of simulations", "EditNrSim");
    EditPerfIndex = field("Last perf. index", "EditPerfIndex");
    EditBestPerfIndex = field("Best perf. index", "EditBestPerfIndex");
    EdtIndex = field("sim.", "EdtIndex");
    layout->addLayout(figures);

    PanelAbort =
        new QLabel("Morvane is aborting the calculation.\nThis may take a few minutes. Please wait...", this);
    PanelAbort->setObjectName("PanelAbort");
    PanelAbort->setStyleSheet("background: white");
    PanelAbort->hide();
    layout->addWidget(PanelAbort);
    BtnCloseAbort = new QPushButton("Abort", this);
    BtnCloseAbort->setObjectName("BtnCloseAbort");
    connect(BtnCloseAbort, &QPushButton::clicked, this, [this] { close(); });
    layout->addWidget(BtnCloseAbort, 0, Qt::AlignRight);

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

QWidget* TOptStateForm::CreateGraphPage() {
    auto* page = new QWidget(PageControl1);
    page->setObjectName("TabSheetGraph");
    auto* layout = new QVBoxLayout(page);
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
    auto* view = new QChartView(ChartOptim, page);
    view->setObjectName("ChartOptim");
    layout->addWidget(view, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("X-Axis length", page));
    TrackBar1 = new QSlider(Qt::Horizontal, page);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { ui::guardSlot([&] { TrackBar1Change(); }); });
    row->addWidget(TrackBar1, 1);
    layout->addLayout(row);
    return page;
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
    PanelAbort->hide();
    const int count = optimisation.EvaluationCount();
    ui::SetWholeText(*EditNrSim, QString::number(count));

    PropDlgContrVar->NewItemCallback = nullptr;
    PropDlgContrVar->EditItemCallback = nullptr;
    PropDlgContrVar->ReorderAllowed = false;
    PropDlgContrVar->executeDontShow(model::TControlVarData::Properties(), last->ControlVarData());
    placeTable(*PropDlgContrVar, *TabSheetCV, 100, {{0, 30}, {1, 130}, {3, 30}, {4, 130}});
    PropDlgObjFctnCrit->NewItemCallback = nullptr;
    PropDlgObjFctnCrit->EditItemCallback = nullptr;
    PropDlgObjFctnCrit->ReorderAllowed = false;
    PropDlgObjFctnCrit->executeDontShow(model::TObjFktCriterionData::Properties(), last->CriterionData());
    placeTable(*PropDlgObjFctnCrit, *TabSheetOFC, 75, {{0, 30}, {1, 130}, {3, 130}, {4, 60}, {5, 130}});

    performance_.resize(static_cast<std::size_t>(std::max(count, 1)));
    performance_.back() = last->ObjectiveValue();
    ui::SetWholeText(*EditPerfIndex, indexText(performance_.back()));
    int best = -1;
    const double bestValue = model::MinOfArray(std::span<const double>(performance_), best);
    ui::SetWholeText(*EditBestPerfIndex, indexText(bestValue));
    ui::SetWholeText(*EdtIndex, QString::number(best + 1));
    DrawGraph();
}

void TOptStateForm::DrawGraph() {
    series_->clear();
    const int count = static_cast<int>(performance_.size());
    {
        const QSignalBlocker blocker(TrackBar1);
        TrackBar1->setRange(1, std::max(count, 1));
        TrackBar1->setTickInterval(count / 10 + 1);
    }
    bottomAxis_->setRange(std::max(count - (TrackBar1->maximum() - TrackBar1->value()), 1),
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
        ui::SetWholeText(*EdtNrPeriods, QString::number(scenario->CurrentScenarioYear()));
        setWindowTitle(QString::fromStdString(platform::tr(" Elapsed time") + ":  " +
                                              scenario->LastCalculation->ElapsedTime()));
    }
    const bool optimising = state == model::TSystemState::Optimising;
    const bool aborting = state == model::TSystemState::Aborting;
    BtnCloseAbort->setEnabled(!aborting);
    BtnCloseAbort->setText(optimising ? "Abort" : "Close");
    PanelAbort->setVisible(aborting);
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

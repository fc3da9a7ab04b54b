#include "app/frmNetworkSimulation.h"

#include "app/animationValues.h"
#include "app/mvMainForm.h"
#include "app/results/resultText.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "ui/common/slotGuard.h"
#include "ui/common/wrappingRow.h"
#include "ui/editor/childElements.h"
#include "ui/editor/elementData.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/networkDrawing.h"
#include "ui/editor/networkLabels.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"
#include "ui_frmNetworkSimulation.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <optional>

namespace app {

namespace {

using ui::TShowFlag;

// A display group of the design's display menu: the canvas flag of each of its items, in order.
struct DisplayGroup {
    QMenu* Ui::TFrmNetworkSimulation::*menu;
    std::vector<std::optional<TShowFlag>> flags;
    // Groups outside the main window's Animation menu stay in the form's own display menu.
    bool inAnimationMenu = true;
    // A hidden group has no handlers.
    bool visible = true;
};

// The display groups in the order of the Animation menu; every item starts checked.
const std::vector<DisplayGroup>& displayGroups() {
    using Design = Ui::TFrmNetworkSimulation;
    static const std::vector<DisplayGroup> groups{
        {&Design::ShowJunctions1,
         {TShowFlag::ShowNodeName, TShowFlag::ShowNodeConsumption, TShowFlag::ShowNodeFailure,
          TShowFlag::ShowNodeTargetValue, TShowFlag::ShowNodeTargetMissingVolume}},
        {&Design::ShowReservoirs1,
         {TShowFlag::ShowReservoirName, TShowFlag::ShowDeadStorage, TShowFlag::ShowMinMaxTargetVolumes,
          TShowFlag::ShowTargetVolume, TShowFlag::ShowPresentVolumeValue, TShowFlag::ShowTargetVolumeValue,
          TShowFlag::ShowReservoirFailure, TShowFlag::ShowReservoirTargetValue,
          TShowFlag::ShowReservoirTargetMissingVolume}},
        {&Design::ShowAqueducts1,
         {TShowFlag::ShowPipeName, TShowFlag::ShowCurrentFlowValue, TShowFlag::ShowCurrentLeakageValue,
          TShowFlag::ShowDischargeCapacityValue, TShowFlag::ShowPipeDirection, TShowFlag::ShowPipeFailure,
          TShowFlag::ShowPipeTargetValue, TShowFlag::ShowPipeTargetMissingVolume}},
        {&Design::ShowBoreholes1,
         {TShowFlag::ShowBoreholeName, TShowFlag::ShowCurrentPumpValue, TShowFlag::ShowMaxPumpValue,
          TShowFlag::ShowBoreholeFailure, TShowFlag::ShowBoreholeTargetValue,
          TShowFlag::ShowBoreholeTargetMissingVolume}},
        {&Design::ShowInflows1, {TShowFlag::ShowInflowName, std::nullopt, std::nullopt}},
        {&Design::ShowEnergyunits1, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, true, false},
        {&Design::ShowRiversegments1,
         {TShowFlag::ShowRiverName, TShowFlag::ShowRiverCurrentFlowValue,
          TShowFlag::ShowCurrentInfiltrationValue, TShowFlag::ShowRiverDirection,
          TShowFlag::ShowRiverFailure}},
        {&Design::ShowWaterTreatmentPlants1, {TShowFlag::ShowWaterTreatmentPlantName}, false},
    };
    return groups;
}

void bindValues(ui::TGraphicNetwork& canvas, bool unlimitedCapacity) {
    for (int i = 0; i < canvas.GetElementCount(); ++i) {
        ui::TGraphicNetworkElement& element = *canvas.GetElement(i);
        auto* component = ui::ElementDataAs<model::TNetGentity>(element);
        if (!component)
            continue;
        element.BindTargetValues(&component->HasTarget, &component->Failed, &component->TargetValue,
                                 &component->MissingVolume);
        if (auto* reservoir = dynamic_cast<model::TReservoir*>(component)) {
            auto& drawn = static_cast<ui::TGraphicReservoir&>(element);
            drawn.SetStorageCapacity(reservoir->Capacity());
            drawn.BindStorageValues(&reservoir->AnimRuleTargetStorage, &reservoir->AnimStorage,
                                    &reservoir->AnimDeadStorage, &reservoir->AnimMinTargetStorage,
                                    &reservoir->AnimMaxTargetStorage);
        } else if (auto* node = dynamic_cast<model::TNode*>(component)) {
            if (auto* consumer = dynamic_cast<ui::TConsumerNodeElement*>(&element))
                consumer->BindConsumptionFlag(&node->ConsumptionFlag);
        } else if (auto* group = dynamic_cast<model::TBoreholeGroup*>(component)) {
            static_cast<ui::TGraphicInflowElement&>(element).BindFlowValues(&group->AnimPumpCapacity,
                                                                            &group->AnimDischarge);
        } else if (auto* inflow = dynamic_cast<model::TInflow*>(component)) {
            static_cast<ui::TGraphicInflowElement&>(element).BindFlowValues(&inflow->AnimDischarge,
                                                                            &inflow->AnimDischarge);
        } else if (auto* structure = dynamic_cast<model::TAqueductStructure*>(component)) {
            auto& pipe = static_cast<ui::TGraphicPipe&>(element);
            pipe.BindFlowValues(&structure->AnimCapacity, &structure->AnimDischarge, &structure->AnimLeakage);
            pipe.SetUnlimitedCapacity(unlimitedCapacity);
        } else if (auto* river = dynamic_cast<model::TRiver*>(component)) {
            static_cast<ui::TGraphicRiver&>(element).BindFlowValues(&river->AnimDischarge,
                                                                    &river->AnimInfiltration);
        }
    }
}

// The value boxes of one element and the way they may move: a line's along its first segment, away
// from its upstream node; a borehole's or an inflow's along its connector, away from its node. The
// boxes of nodes stay where their node puts them.
struct BoxGroup {
    std::vector<ui::TValueLabel*> boxes;
    QPointF unit;
    double reach = 0;
};

BoxGroup boxGroup(ui::TGraphicNetworkElement& element) {
    BoxGroup group;
    std::vector<ui::TValueLabel*> labels{&element.TargetValueLabel(), &element.MissingVolumeLabel()};
    if (auto* pipe = dynamic_cast<ui::TGraphicPipe*>(&element))
        labels.insert(labels.end(), {&pipe->CapacityLabel(), &pipe->DischargeLabel(), &pipe->LeakageLabel()});
    else if (auto* river = dynamic_cast<ui::TGraphicRiver*>(&element))
        labels.insert(labels.end(), {&river->DischargeLabel(), &river->InfiltrationLabel()});
    else if (auto* reservoir = dynamic_cast<ui::TGraphicReservoir*>(&element))
        labels.insert(labels.end(), {&reservoir->PresentLabel(), &reservoir->TargetLabel(),
                                     &reservoir->SurplusLabel(), &reservoir->DeficitLabel()});
    else if (auto* child = dynamic_cast<ui::TGraphicInflowElement*>(&element))
        labels.insert(labels.end(), {&child->MaximumLabel(), &child->CurrentLabel()});
    for (ui::TValueLabel* label : labels)
        if (label->isVisible())
            group.boxes.push_back(label);
    if (auto* line = dynamic_cast<ui::TGraphicPolylineElement*>(&element)) {
        line->PlaceValueLabels();
        const std::vector<QPoint>& points = line->Points();
        if (points.size() >= 2) {
            const QPointF segment = points[1] - points[0];
            const double length = std::hypot(segment.x(), segment.y());
            if (length > 0) {
                group.unit = segment / length;
                group.reach = length;
            }
        }
    } else if (auto* child = dynamic_cast<ui::TGraphicInflowElement*>(&element)) {
        child->PlaceValueLabels();
        group.unit = QPointF(child->Direction().x(), -child->Direction().y());
        // As far as the symbol's centre, from where the child puts its boxes.
        group.reach = child->HalfSize() + 26;
    }
    return group;
}

// Total area that the group's boxes, moved by `offset`, share with boxes already placed.
double sharedArea(const BoxGroup& group, QPointF offset, const std::vector<QRectF>& placed) {
    double area = 0;
    for (const ui::TValueLabel* box : group.boxes) {
        const QRectF moved = box->sceneBoundingRect().translated(offset);
        for (const QRectF& other : placed) {
            const QRectF common = moved.intersected(other);
            area += common.width() * common.height();
        }
    }
    return area;
}

// Where several lines leave one node, or a node's own boxes sit below it, the boxes that each element
// places by itself fall on each other. Each movable group slides along its way, a few pixels at a time,
// to the first place where it covers no box placed before it; with no such place within its reach it
// takes the place where it covers least.
void separateValueBoxes(ui::TGraphicNetwork& canvas) {
    constexpr double kStep = 2;
    std::vector<BoxGroup> groups;
    for (int i = 0; i < canvas.GetElementCount(); ++i)
        groups.push_back(boxGroup(*canvas.GetElement(i)));
    std::stable_partition(groups.begin(), groups.end(),
                          [](const BoxGroup& group) { return group.reach == 0; });
    std::vector<QRectF> placed;
    for (const BoxGroup& group : groups) {
        QPointF best;
        double bestArea = sharedArea(group, best, placed);
        for (double shift = kStep; bestArea > 0 && shift <= group.reach; shift += kStep) {
            const QPointF offset(std::round(group.unit.x() * shift), std::round(group.unit.y() * shift));
            if (const double area = sharedArea(group, offset, placed); area < bestArea) {
                best = offset;
                bestArea = area;
            }
        }
        for (ui::TValueLabel* box : group.boxes) {
            box->SetPosition(box->Left() + static_cast<int>(best.x()),
                             box->Top() + static_cast<int>(best.y()));
            placed.push_back(box->sceneBoundingRect());
        }
    }
}

} // namespace

// A display group of the Animation menu: its "All" item and its items.
struct TFrmNetworkSimulation::MenuGroup {
    const DisplayGroup* group = nullptr;
    QAction* all = nullptr;
    std::vector<QAction*> items;

    void SetAllCheck() const {
        bool checked = true;
        for (const QAction* item : items)
            if (item->isVisible())
                checked = checked && item->isChecked();
        all->setChecked(checked);
    }
    void PushFlags(ui::TGraphicNetwork& canvas) const {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (const auto flag = group->flags[i])
                canvas.SetShowFlag(*flag, items[i]->isChecked());
    }
};

TFrmNetworkSimulation::TFrmNetworkSimulation(QWidget* owner)
    : TIForm(owner), ui_(std::make_unique<Ui::TFrmNetworkSimulation>()) {
    ui_->setupUi(this);
    SetHelpContext(kHelpContext);
    network_ = ui_->gnAnimation;
    drawing_ = std::make_unique<ui::TNetworkDrawing>(*network_);
    ConnectControls();
}

TFrmNetworkSimulation::~TFrmNetworkSimulation() {
    if (drawing_)
        drawing_->Clear();
}

void TFrmNetworkSimulation::ConnectControls() {
    const auto button = [this](QToolButton* pressed, QStyle::StandardPixmap glyph,
                               void (TFrmNetworkSimulation::*click)()) {
        pressed->setIcon(style()->standardIcon(glyph));
        connect(pressed, &QToolButton::clicked, this,
                [this, click] { ui::guardSlot([&] { (this->*click)(); }); });
    };
    button(ui_->SpeedButtonPrevSection, QStyle::SP_MediaSkipBackward,
           &TFrmNetworkSimulation::SpeedButtonPrevSectionClick);
    button(ui_->SpeedButtonPrev, QStyle::SP_MediaSeekBackward, &TFrmNetworkSimulation::SpeedButtonPrevClick);
    button(ui_->SpeedButtonGoHold, QStyle::SP_MediaPlay, &TFrmNetworkSimulation::SpeedButtonGoHoldClick);
    button(ui_->SpeedButtonNext, QStyle::SP_MediaSeekForward, &TFrmNetworkSimulation::SpeedButtonNextClick);
    button(ui_->SpeedButtonNextSection, QStyle::SP_MediaSkipForward,
           &TFrmNetworkSimulation::SpeedButtonNextSectionClick);
    // The position and the unit choice stand beside each other where the page is wide enough, one
    // below the other where not, so that the track bar keeps the width of the page.
    new ui::TWrappingRow(*ui_->PanelReadout);
    radioGroupUnit = new QButtonGroup(ui_->PanelControl);
    for (QRadioButton* radio : {ui_->radioGroupUnitItem0, ui_->radioGroupUnitItem1, ui_->radioGroupUnitItem2})
        radioGroupUnit->addButton(radio, radioGroupUnit->buttons().size());
    connect(radioGroupUnit, &QButtonGroup::idClicked, this,
            [this](int unit) { ui::guardSlot([&] { radioGroupUnitClick(unit); }); });
    connect(ui_->TrackBar1, &QSlider::valueChanged, this, [this](int position) {
        ui::guardSlot([&] {
            if (model::TMorvaneScenario* scenario = CurrentScenario())
                scenario->SetAnimationStep(position);
        });
    });
    const auto command = [this](QAction* action, auto click) {
        connect(action, &QAction::triggered, this, [this, click] { ui::guardSlot([&] { click(); }); });
    };
    command(ui_->Copy1, [this] { CopyClick(); });
    command(ui_->Print1, [this] { PrintClick(); });
    command(ui_->Exit1, [this] { close(); });
    connect(ui_->Legend1, &QAction::triggered, this,
            [this](bool checked) { ui::guardSlot([&] { Legend1Click(checked); }); });
    connect(ui_->mnuDisplay, &QMenu::aboutToShow, this,
            [this] { ui::guardSlot([&] { DisplayMenuClick(); }); });
}

void TFrmNetworkSimulation::FormCreate(TMvMainForm& mainWindow) {
    mainWindow_ = &mainWindow;
    auto* page = mainWindow.findChild<QWidget*>("TabSheetAnimation");
    auto* animationMenu = mainWindow.findChild<QMenu*>("mnuShowAnimation");
    if (!page || !page->layout() || !animationMenu)
        throw std::logic_error("the main window has no Animation page or menu");
    page->layout()->addWidget(ui_->PanelAnim);
    page->installEventFilter(this);
    CreateMenus(*animationMenu);
    windowPort_.emplace(nullptr, this, nullptr, nullptr);
}

bool TFrmNetworkSimulation::eventFilter(QObject* watched, QEvent* event) {
    // The drawing lives only while its page shows: a hidden drawing would keep pointing into model
    // objects that may be freed before it shows again.
    if (event->type() == QEvent::Show)
        ui::guardSlot([&] { RefreshAnimation(); });
    else if (event->type() == QEvent::Hide)
        drawing_->Clear();
    return TIForm::eventFilter(watched, event);
}

void TFrmNetworkSimulation::CreateMenus(QMenu& animationMenu) {
    animationMenu.addAction(ui_->Legend1);
    connect(&animationMenu, &QMenu::aboutToShow, this,
            [this] { ui::guardSlot([&] { DisplayMenuClick(); }); });
    for (const DisplayGroup& group : displayGroups()) {
        QMenu* menu = (*ui_).*group.menu;
        // The group's item in its menu carries the group's design name.
        menu->menuAction()->setObjectName(menu->objectName());
        menu->menuAction()->setVisible(group.visible);
        auto entry = std::make_unique<MenuGroup>();
        entry->group = &group;
        const QList<QAction*> actions = menu->actions();
        entry->all = actions.front();
        entry->items.assign(actions.begin() + 1, actions.end());
        if (group.inAnimationMenu) {
            ui_->mnuDisplay->removeAction(menu->menuAction());
            animationMenu.addAction(menu->menuAction());
            // The group moves into the main window with its items.
            for (QAction* action : actions)
                action->setParent(menu);
            menu->setParent(&animationMenu, menu->windowFlags());
        }
        MenuGroup* held = entry.get();
        menuGroups_.push_back(std::move(entry));
        if (!group.visible)
            continue;
        for (std::size_t i = 0; i < held->items.size(); ++i)
            connect(held->items[i], &QAction::triggered, this, [this, held, i](bool checked) {
                if (const auto flag = held->group->flags[i])
                    network_->SetShowFlag(*flag, checked);
                held->SetAllCheck();
                separateValueBoxes(*network_);
            });
        connect(held->all, &QAction::triggered, this, [this, held](bool checked) {
            for (QAction* item : held->items)
                item->setChecked(checked);
            held->PushFlags(*network_);
            separateValueBoxes(*network_);
        });
    }
}

void TFrmNetworkSimulation::DisplayMenuClick() {
    ui_->Legend1->setChecked(network_->GetLegendVisible());
}

void TFrmNetworkSimulation::Legend1Click(bool checked) {
    network_->SetLegendVisible(checked);
    ui_->Legend1->setChecked(network_->GetLegendVisible());
}

void TFrmNetworkSimulation::CopyClick() {
    QGuiApplication::clipboard()->setPixmap(ui_->PanelAnim->grab());
}

void TFrmNetworkSimulation::PrintClick() {
    const QString application = QGuiApplication::applicationDisplayName();
    if (!PrintForm(*ui_->PanelAnim, application + QStringLiteral(" - ") + windowTitle()))
        return;
    platform::showMessage(platform::MessageKind::Information,
                          "Εκτυπώνεται η φόρμα \"" + windowTitle().toStdString() + "\" της εγαρμογής \"" +
                              application.toStdString() + "\"");
}

void TFrmNetworkSimulation::CopyMenuChecksToCanvas() {
    for (const auto& group : menuGroups_) {
        group->PushFlags(*network_);
        group->SetAllCheck();
    }
}

model::TMorvaneScenario* TFrmNetworkSimulation::CurrentScenario() const {
    return mainWindow_ ? model::GetCurrentScenario(&mainWindow_->Session()) : nullptr;
}

bool TFrmNetworkSimulation::AnimationPageShown() const {
    return mainWindow_ && mainWindow_->ActivePage() == ui_->PanelAnim->parentWidget() &&
           ui_->PanelAnim->isVisible();
}

std::int32_t TFrmNetworkSimulation::TotalSteps() const {
    const model::TMorvaneScenario* scenario = CurrentScenario();
    return scenario ? scenario->nr_hydr_scenarios() * scenario->NrSteps() : 0;
}

void TFrmNetworkSimulation::ShowControlPanel(bool visible) {
    ui_->PanelControl->setVisible(visible);
}

void TFrmNetworkSimulation::BuildNetwork() {
    model::TMorvaneScenario* scenario = CurrentScenario();
    if (!scenario || !AnimationPageShown()) {
        drawing_->Clear();
        return;
    }
    ResetDisplayFields(*scenario);
    std::fesetenv(FE_DFL_ENV);
    network_->SetDisplayMode(false);
    drawing_->Rebuild(*scenario);
    // Targets show on the components they hang on, not as elements of their own.
    while (network_->GetTargetCount() > 0)
        network_->DeleteElement(network_->GetTarget(0));
    bindValues(*network_, !scenario->actual_discharge_capacity);
    network_->SetDisplayMode(true);
    CopyMenuChecksToCanvas();
    if (QAbstractButton* unit = radioGroupUnit->button(scenario->anim_discharge_unit))
        unit->setChecked(true);
}

void TFrmNetworkSimulation::ShowStep(std::int32_t step, bool live) {
    model::TMorvaneScenario* scenario = CurrentScenario();
    if (!scenario || !AnimationPageShown() || network_->GetElementCount() == 0)
        return;
    FillDisplayFields(*scenario, step, live, scenario->anim_discharge_unit);
    std::fesetenv(FE_DFL_ENV);
    network_->RefreshValues();
    separateValueBoxes(*network_);
    if (live) {
        // The strip and the replay follow the run to the step the network shows.
        scenario->KeepShownAnimationStep(step);
        ShowPosition(*scenario, step);
    }
}

void TFrmNetworkSimulation::ShowPosition(const model::TMorvaneScenario& scenario, std::int32_t step) {
    const std::int32_t perScenario = std::max(1, scenario.NrSteps());
    const std::int32_t perYear = std::max(1, scenario.StepsPerYear());
    {
        const QSignalBlocker blocker(ui_->TrackBar1);
        ui_->TrackBar1->setMaximum(std::max(1, TotalSteps()));
        ui_->TrackBar1->setTickInterval(std::max(1, TotalSteps() / 10));
        ui_->TrackBar1->setValue(step);
    }
    const auto text = [](std::int64_t value) {
        return QString::fromStdString(platform::formatInteger(value));
    };
    ui_->EditHydroScenario->setText(text((step - 1) / perScenario + 1));
    ui_->EditYear->setText(text((step - 1) / perYear % std::max(1, scenario.NrYears()) + 1));
    ui_->EditMonth->setText(text((step - 1) % perYear + 1));
}

void TFrmNetworkSimulation::ShowCurrentStep() {
    model::TMorvaneScenario* scenario = CurrentScenario();
    if (!scenario)
        return;
    const std::int32_t step = scenario->AnimationStep();
    scenario->SetCurrentYear((step - 1) / std::max(1, scenario->StepsPerYear()) + 1);
    ShowPosition(*scenario, step);
    ShowStep(step, false);
}

void TFrmNetworkSimulation::RefreshAnimation() {
    model::TMorvaneScenario* scenario = CurrentScenario();
    if (!scenario) {
        drawing_->Clear();
        return;
    }
    if (scenario->IsReady()) {
        BuildNetwork();
        scenario->SetAnimationStep(scenario->AnimationStep());
    } else if (scenario->SystemState() == model::TSystemState::Simulating) {
        BuildNetwork();
    } else {
        drawing_->Clear();
    }
}

void TFrmNetworkSimulation::SetAnimationState(std::uint8_t state) {
    animationState_ = state;
    model::TMorvaneScenario* scenario = CurrentScenario();
    if (state == 0) {
        ui_->SpeedButtonGoHold->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        ui_->SpeedButtonGoHold->setToolTip(QString::fromStdString(platform::tr("Go")));
        if (scenario)
            scenario->SetSystemState(model::TSystemState::Idle);
    } else if (state == 2) {
        ui_->SpeedButtonGoHold->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
        ui_->SpeedButtonGoHold->setToolTip(QString::fromStdString(platform::tr("Hold")));
        if (scenario)
            scenario->SetSystemState(model::TSystemState::Animating);
    }
}

void TFrmNetworkSimulation::RunAnimation() {
    model::TMorvaneScenario* scenario = CurrentScenario();
    while (scenario && scenario->AnimationStep() < TotalSteps() && AnimationPageShown() &&
           (animationState_ == 1 || animationState_ == 2)) {
        scenario->SetAnimationStep(scenario->AnimationStep() + 1);
        if (animationState_ == 1)
            animationState_ = 0;
        QCoreApplication::processEvents();
        scenario = CurrentScenario();
    }
    SetAnimationState(0);
}

void TFrmNetworkSimulation::SpeedButtonPrevClick() {
    SetAnimationState(0);
    if (model::TMorvaneScenario* scenario = CurrentScenario())
        scenario->SetAnimationStep(std::max(1, scenario->AnimationStep() - 1));
}

void TFrmNetworkSimulation::SpeedButtonPrevSectionClick() {
    model::TMorvaneScenario* scenario = CurrentScenario();
    if (!scenario)
        return;
    const std::int32_t perScenario = std::max(1, scenario->NrSteps());
    const std::int32_t step = scenario->AnimationStep();
    std::int32_t first = (step - 1) / perScenario * perScenario + 1;
    if (first == step)
        first -= perScenario;
    scenario->SetAnimationStep(std::max(1, first));
}

void TFrmNetworkSimulation::SpeedButtonNextSectionClick() {
    model::TMorvaneScenario* scenario = CurrentScenario();
    if (!scenario)
        return;
    const std::int32_t perScenario = std::max(1, scenario->NrSteps());
    scenario->SetAnimationStep(
        std::min(TotalSteps(), ((scenario->AnimationStep() - 1) / perScenario + 1) * perScenario + 1));
}

void TFrmNetworkSimulation::SpeedButtonGoHoldClick() {
    SetAnimationState(animationState_ == 0 ? 2 : 0);
    RunAnimation();
}

void TFrmNetworkSimulation::SpeedButtonNextClick() {
    SetAnimationState(1);
    RunAnimation();
}

void TFrmNetworkSimulation::radioGroupUnitClick(int unit) {
    model::TMorvaneScenario* scenario = CurrentScenario();
    if (!scenario)
        return;
    scenario->anim_discharge_unit = static_cast<std::uint8_t>(unit);
    ShowStep(scenario->AnimationStep(), false);
}

} // namespace app

#include "app/mvMainForm.h"

#include "app/helpToolsCommands.h"
#include "app/ruleCommands.h"
#include "app/statusPanel.h"
#include "app/timeSeriesCommands.h"
#include "app/windowMenuItem.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/programPaths.h"
#include "ui/common/helpApplication.h"
#include "ui/common/helpRouter.h"
#include "ui/common/placedForms.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/networkDrawing.h"
#include "ui_mvMainForm.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cfenv>
#include <span>

namespace app {

namespace {

using model::TSystemState;

struct EditModeView {
    QAction* Ui::TMvMainForm::*button;
    const char* prompt;
};

// Modes 0 to 11: the tool button pressed and the prompt shown.
constexpr std::array<EditModeView, 12> kEditModes{{
    {&Ui::TMvMainForm::tbnSelect, ""},
    {&Ui::TMvMainForm::tbnNewNode, "Select point"},
    {&Ui::TMvMainForm::tbnNewReservoir, "Select point"},
    {&Ui::TMvMainForm::tbnNewPipe, "Select upstream node"},
    {&Ui::TMvMainForm::tbnNewPump, "Select upstream node"},
    {&Ui::TMvMainForm::tbnNewTurbine, "Select upstream node"},
    {&Ui::TMvMainForm::tbnNewRiver, "Select upstream node"},
    {&Ui::TMvMainForm::tbnNewBorehole, "Select node"},
    {&Ui::TMvMainForm::tbnNewInflow, "Select reservoir or river node"},
    {&Ui::TMvMainForm::tbnNewTarget, "Select component"},
    {&Ui::TMvMainForm::tbnNewWTP, "Select point"},
    {&Ui::TMvMainForm::tbnDelete, "Select network component"},
}};

// The modes that pick a node or another element first.
constexpr bool highlightsNodes(std::uint8_t mode) {
    return mode >= 3 && mode <= 9;
}

constexpr std::array<int, 4> kPanelWidths{100, 400, 100, 50};

struct ShowFlagItem {
    QAction* Ui::TMvMainForm::*item;
    ui::TShowFlag flag;
};

constexpr std::array<ShowFlagItem, 9> kNameItems{{
    {&Ui::TMvMainForm::MnuShowNodeTextNames, ui::TShowFlag::ShowNodeName},
    {&Ui::TMvMainForm::MnuShowReservoirTextNames, ui::TShowFlag::ShowReservoirName},
    {&Ui::TMvMainForm::MnuShowPipeTextNames, ui::TShowFlag::ShowPipeName},
    {&Ui::TMvMainForm::MnuShowBoreholeTextNames, ui::TShowFlag::ShowBoreholeName},
    {&Ui::TMvMainForm::MnuShowInflowTextNames, ui::TShowFlag::ShowInflowName},
    {&Ui::TMvMainForm::MnuShowRiverTextNames, ui::TShowFlag::ShowRiverName},
    {&Ui::TMvMainForm::MnuShowRiverNodeTextNames, ui::TShowFlag::ShowRiverNodeName},
    {&Ui::TMvMainForm::MnuShowTargetTextNames, ui::TShowFlag::ShowTargetName},
    {&Ui::TMvMainForm::MnuShowWaterTreatmentPlantTextNames, ui::TShowFlag::ShowWaterTreatmentPlantName},
}};

constexpr std::array<ShowFlagItem, 3> kCapacityItems{{
    {&Ui::TMvMainForm::MnuShowAqueductsDischargeCapacities, ui::TShowFlag::ShowPipeDesignDichargeCapacity},
    {&Ui::TMvMainForm::MnuShowPumpsDischargeCapacities, ui::TShowFlag::ShowPumpDesignDichargeCapacity},
    {&Ui::TMvMainForm::MnuShowTurbinesDischargeCapacities, ui::TShowFlag::ShowTurbineDesignDichargeCapacity},
}};

// A View item of one kind: its check becomes the canvas flag, and "All" is checked exactly when every
// kind is.
void showFlagItemClick(Ui::TMvMainForm& design, ui::TGraphicNetwork& canvas,
                       std::span<const ShowFlagItem> items, QAction& all, QAction& item) {
    bool allChecked = true;
    for (const ShowFlagItem& entry : items) {
        QAction* kind = design.*entry.item;
        if (kind == &item)
            canvas.SetShowFlag(entry.flag, item.isChecked());
        allChecked = allChecked && kind->isChecked();
    }
    all.setChecked(allChecked);
}

// "All": every kind item and every flag take its new check.
void showAllItemClick(Ui::TMvMainForm& design, ui::TGraphicNetwork& canvas,
                      std::span<const ShowFlagItem> items, const QAction& all) {
    for (const ShowFlagItem& entry : items) {
        (design.*entry.item)->setChecked(all.isChecked());
        canvas.SetShowFlag(entry.flag, all.isChecked());
    }
}

void copyChecksToCanvas(Ui::TMvMainForm& design, ui::TGraphicNetwork& canvas,
                        std::span<const ShowFlagItem> items) {
    for (const ShowFlagItem& entry : items)
        canvas.SetShowFlag(entry.flag, (design.*entry.item)->isChecked());
}

QString translated(const char* english) {
    return QString::fromStdString(platform::tr(english));
}

// Everything under a menu joins the group, so that disabling the group disables each command itself and
// its shortcut with it.
void joinGroup(QMenu& menu, QActionGroup& group) {
    group.addAction(menu.menuAction());
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (QMenu* submenu = action->menu())
            joinGroup(*submenu, group);
        else
            group.addAction(action);
    }
}

QActionGroup* commandGroup(QObject* owner, QActionGroup::ExclusionPolicy policy) {
    auto* group = new QActionGroup(owner);
    group->setExclusionPolicy(policy);
    return group;
}

} // namespace

TMvMainForm::TMvMainForm(QWidget* owner) : QMainWindow(owner), ui_(std::make_unique<Ui::TMvMainForm>()) {
    ui_->setupUi(this);
    ui::placeByClientSize(*this);
    setWindowState(windowState() | Qt::WindowMaximized);
    HelpRouter1 = new ui::THelpRouter(this);
    HelpRouter1->setObjectName("HelpRouter1");
    HelpRouter1->SetHelpType(ui::THelpRouter::THelpType::htHTMLhelp);
    HelpRouter1->SetCHMPopupTopics("CSHelp.txt");
    HelpRouter1->ValidateID = false;
    CreateStatusPanels();
    CreateCommandAreas();
    SetStandardIcons();
    ConnectCommands();
}

TMvMainForm::~TMvMainForm() {
    if (designDrawing_)
        designDrawing_->Clear();
    // The scenarios go without telling this window any more.
    windowPort_.reset();
    if (session_)
        while (session_->Count() > 0)
            delete session_->Last();
    session_.reset();
    windowItems_.clear();
}

void TMvMainForm::FormCreate(const ui::TComponentForms& componentForms) {
    componentForms_ = &componentForms;
    HelpRouter1->SetHelpfile(QString::fromStdString((platform::programFolder() / "Morvane.chm").string()));
    windowPort_.emplace(this, nullptr, nullptr, nullptr);
    session_ = std::make_unique<model::TMorvaneSession>();
    session_->SetCurrentScenario(new model::TMorvaneScenario(*session_));

    ui_->tlbarStandard->show();
    SetAnimationAvailable(0);
    ShowPage(ui_->TabSheetNetwork);
    confirmDelete_ = ui_->MnuConfirmDelete->isChecked();

    gnDesign = new ui::TGraphicNetwork(ui_->TabSheetNetwork);
    gnDesign->setObjectName("gnDesign");
    ui_->TabSheetNetworkLayout->addWidget(gnDesign);
    designDrawing_ = std::make_unique<ui::TNetworkDrawing>(*gnDesign);
    gnDesign->OnElementDragged = [this](ui::TGraphicNetworkElement& element, ui::TNetworkElementType) {
        ui::guardSlot([&] { gnDesignElementDragged(element); });
    };
    gnDesign->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        ui::guardSlot([&] { gnDesignMouseDown(button, x, y); });
    };
    gnDesign->OnElementSelected = [this](ui::TGraphicNetworkElement& element, ui::TNetworkElementType type) {
        ui::guardSlot([&] { gnDesignElementSelected(element, type); });
    };
    gnDesign->OnElementDoubleClick = [this](ui::TGraphicNetworkElement& element,
                                            ui::TNetworkElementType type) {
        ui::guardSlot([&] { gnDesignElementDoubleClick(element, type); });
    };
    gnDesign->OnMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        ui::guardSlot([&] { gnDesignMouseMove(x, y); });
    };
    CopyViewChecksToCanvas();

    SetEditMode(0);
    ShowPage(ui_->TabSheetNetwork);
    RefreshNetwork();
    InstallTablesResultsAndAbout(*this, componentForms);
    InstallRuleCommands(*this, componentForms);
    InstallTimeSeriesCommands(*this);
}

QLabel& TMvMainForm::StatusPanel(int panel) const {
    if (panel < 0 || panel >= static_cast<int>(statusPanels_.size()))
        throw platform::ERangeError();
    return *statusPanels_[static_cast<std::size_t>(panel)];
}

void TMvMainForm::CreateStatusPanels() {
    for (std::size_t i = 0; i < kPanelWidths.size(); ++i) {
        const bool last = i + 1 == kPanelWidths.size();
        auto* panel = new TStatusPanel(kPanelWidths[i], static_cast<int>(i) == model::kPromptPanel, last,
                                       ui_->StbrMain);
        panel->setObjectName(QStringLiteral("StbrMainPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The last panel reaches to the end of the bar, as status bars draw their last part.
        ui_->StbrMain->addWidget(panel, last ? 1 : 0);
        statusPanels_.push_back(panel);
    }
    statusPanels_[model::kSystemStatePanel]->setText("Idle");
}

void TMvMainForm::CreateCommandAreas() {
    standardCommands_ = commandGroup(this, QActionGroup::ExclusionPolicy::None);
    designCommands_ = commandGroup(this, QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction* action : ui_->tlbDesign->actions())
        designCommands_->addAction(action);
    for (QAction* top : ui_->MainMenu1->actions())
        menuCommands_.emplace_back(top->menu(), commandGroup(this, QActionGroup::ExclusionPolicy::None));
    JoinCommandAreas();
}

// Commands added to the menus and the standard toolbar after the window was built (by the units that
// own them) join their areas whenever the state is shown again.
void TMvMainForm::JoinCommandAreas() {
    for (QAction* action : ui_->tlbarStandard->actions())
        if (!action->isSeparator())
            standardCommands_->addAction(action);
    for (const auto& [menu, group] : menuCommands_)
        joinGroup(*menu, *group);
}

void TMvMainForm::SetStandardIcons() {
    const auto icon = [this](QAction* action, QStyle::StandardPixmap pixmap) {
        action->setIcon(style()->standardIcon(pixmap));
    };
    icon(ui_->ToolButton1, QStyle::SP_FileIcon);
    icon(ui_->ToolButton2, QStyle::SP_DialogOpenButton);
    icon(ui_->ToolButton3, QStyle::SP_DialogSaveButton);
    icon(ui_->ToolButton11, QStyle::SP_MediaPlay);
}

void TMvMainForm::ConnectCommands() {
    for (std::uint8_t mode = 0; mode < kEditModes.size(); ++mode)
        connect(ui_.get()->*kEditModes[mode].button, &QAction::triggered, this,
                [this, mode] { ui::guardSlot([&] { SetEditMode(mode); }); });
    const auto connectShowFlagItems = [this](std::span<const ShowFlagItem> items, QAction* all) {
        for (const ShowFlagItem& entry : items) {
            QAction* item = ui_.get()->*entry.item;
            connect(item, &QAction::triggered, this, [this, items, all, item] {
                ui::guardSlot([&] { showFlagItemClick(*ui_, *gnDesign, items, *all, *item); });
            });
        }
        connect(all, &QAction::triggered, this, [this, items, all] {
            ui::guardSlot([&] { showAllItemClick(*ui_, *gnDesign, items, *all); });
        });
    };
    connectShowFlagItems(kNameItems, ui_->MnuShowAllTextNames);
    connectShowFlagItems(kCapacityItems, ui_->MnuShowAllDischargeCapacities);
    connect(ui_->MnuConfirmDelete, &QAction::triggered, this,
            [this](bool checked) { confirmDelete_ = checked; });
    connect(ui_->MnuRecursiveDelete, &QAction::triggered, this, [this](bool checked) {
        if (gnDesign)
            gnDesign->SetRecursiveDelete(checked);
    });
    connect(ui_->N5, &QAction::triggered, this,
            [this] { ui::guardSlot([&] { QGuiApplication::clipboard()->setPixmap(grab()); }); });
    connect(ui_->MnuSelectBackgroundColor, &QAction::triggered, this, [this] {
        ui::guardSlot([&] {
            const QColor color = QColorDialog::getColor(gnDesign->Color(), this);
            if (color.isValid())
                gnDesign->SetColor(color);
        });
    });
    connect(ui_->MnuLayout, &QAction::triggered, this,
            [this] { ui::guardSlot([&] { gnDesign->SetLayoutFormVisible(true); }); });
    connect(ui_->Morvanehelp1, &QAction::triggered, this,
            [this] { ui::guardSlot([&] { Morvanehelp1Click(); }); });
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this,
            [this] { ui::guardSlot([&] { PageControl1Change(); }); });
}

void TMvMainForm::CopyViewChecksToCanvas() {
    gnDesign->SetRecursiveDelete(ui_->MnuRecursiveDelete->isChecked());
    copyChecksToCanvas(*ui_, *gnDesign, kNameItems);
    copyChecksToCanvas(*ui_, *gnDesign, kCapacityItems);
}

model::TMorvaneScenario* TMvMainForm::CurrentScenario() const {
    return model::GetCurrentScenario(session_.get());
}

QWidget* TMvMainForm::ActivePage() const {
    switch (ui_->PageControl1->currentIndex()) {
    case 0:
        return ui_->TabSheetNetwork;
    case 1:
        return ui_->TabSheetAnimation;
    default:
        return nullptr;
    }
}

void TMvMainForm::ShowPage(QWidget* sheet) {
    {
        // Choosing a tab from here is not the user switching tabs.
        const QSignalBlocker blocker(ui_->PageControl1);
        if (sheet == ui_->TabSheetNetwork) {
            ui_->PageControl1->setCurrentIndex(0);
        } else if (sheet == ui_->TabSheetAnimation) {
            SetAnimationAvailable(1);
            ui_->PageControl1->setCurrentIndex(1);
        }
    }
    if (const model::TMorvaneScenario* scenario = CurrentScenario())
        ShowSystemState(*scenario);
}

void TMvMainForm::PageControl1Change() {
    ShowPage(ActivePage());
}

void TMvMainForm::SetEditMode(std::uint8_t mode) {
    if (mode >= kEditModes.size())
        throw platform::ERangeError();
    gnDesign->ClearSelection();
    pendingUpstreamNode_ = nullptr;
    gnDesign->SetHighlightNodes(highlightsNodes(mode));
    (ui_.get()->*kEditModes[mode].button)->setChecked(true);
    const char* prompt = kEditModes[mode].prompt;
    StatusPanel(model::kPromptPanel).setText(*prompt ? translated(prompt) : QString());
    if (mode == 11)
        gnDesign->ClearSelection();
    editMode_ = mode;
}

model::TMenuItem* TMvMainForm::CreateWindowMenuItem(std::function<void(model::TMenuItem* sender)> onClick) {
    auto item = std::make_unique<TWindowMenuItem>(*ui_->mnuWindow, std::move(onClick));
    for (const auto& [menu, group] : menuCommands_)
        if (menu == ui_->mnuWindow)
            group->addAction(&item->Action());
    windowItems_.push_back(std::move(item));
    return windowItems_.back().get();
}

void TMvMainForm::FreeWindowMenuItem(model::TMenuItem* item) {
    std::erase_if(windowItems_, [item](const auto& held) { return held.get() == item; });
}

int TMvMainForm::WindowMenuCount() const {
    return static_cast<int>(windowItems_.size());
}

model::TMenuItem* TMvMainForm::WindowMenuItem(int index) const {
    if (index < 0 || index >= WindowMenuCount())
        return nullptr;
    return windowItems_[static_cast<std::size_t>(index)].get();
}

bool TMvMainForm::IsWindowMenuItem(const model::TMenuItem* item) const {
    return std::any_of(windowItems_.begin(), windowItems_.end(),
                       [item](const auto& held) { return held.get() == item; });
}

model::TMorvaneScenario* TMvMainForm::ScenarioOfMenuItem(const model::TMenuItem* item) const {
    const auto found = std::find_if(windowItems_.begin(), windowItems_.end(),
                                    [item](const auto& held) { return held.get() == item; });
    const auto index = static_cast<int>(found - windowItems_.begin());
    if (found == windowItems_.end() || !session_ || index >= session_->Count())
        return nullptr;
    return dynamic_cast<model::TMorvaneScenario*>(session_->GetScenario(index));
}

model::TMenuItem* TMvMainForm::MenuItemOfScenario(const model::TMorvaneScenario* scenario) const {
    return session_ ? WindowMenuItem(session_->IndexOf(scenario)) : nullptr;
}

void TMvMainForm::SetStatusText(int panel, const std::string& text) {
    StatusPanel(panel).setText(QString::fromStdString(text));
}

void TMvMainForm::RepaintStatusBar() {
    ui_->StbrMain->repaint();
}

void TMvMainForm::SetAnimationAvailable(std::uint8_t flag) {
    animationAvailable_ = flag;
    if (flag != 1) {
        if (ActivePage() == ui_->TabSheetAnimation)
            ShowPage(ui_->TabSheetNetwork);
        ui_->PageControl1->setTabVisible(1, false);
    } else {
        ui_->PageControl1->setTabVisible(1, true);
    }
}

void TMvMainForm::ShowSystemState(const model::TMorvaneScenario& scenario) {
    const TSystemState state = scenario.SystemState();
    const bool idle = state == TSystemState::Idle;
    const auto enableArea = [](QWidget& area, QActionGroup& commands, bool enabled) {
        area.setEnabled(enabled);
        commands.setEnabled(enabled);
    };
    JoinCommandAreas();
    enableArea(*ui_->tlbarStandard, *standardCommands_, idle);
    for (const auto& [menu, group] : menuCommands_)
        group->setEnabled(idle || (state == TSystemState::Simulating && menu == ui_->mnuShowAnimation));
    enableArea(*ui_->tlbDesign, *designCommands_, idle);
    // A run takes the canvas out of any edit mode.
    if (!idle && gnDesign && editMode_ != 0)
        SetEditMode(0);

    QWidget* page = ActivePage();
    if (page != ui_->TabSheetNetwork && page != ui_->TabSheetAnimation)
        return;
    const bool network = page == ui_->TabSheetNetwork;
    if (!network) {
        enableArea(*ui_->tlbarStandard, *standardCommands_, false);
        enableArea(*ui_->tlbDesign, *designCommands_, false);
    }
    for (QMenu* menu : {ui_->mnuView, ui_->mnuScenario, ui_->mnuRun, ui_->mnuTools})
        menu->menuAction()->setVisible(network);
    ui_->mnuShowAnimation->menuAction()->setVisible(!network);
}

void TMvMainForm::UpdateCaption(const model::TMorvaneScenario* scenario) {
    QString caption = QCoreApplication::applicationName();
    if (scenario) {
        caption += " - " + QString::fromStdString(scenario->ScenarioName());
        if (scenario->Modified())
            caption += " *";
    }
    setWindowTitle(caption);
}

void TMvMainForm::RefreshNetwork() {
    // Library calls may have left the floating-point unit in another mode.
    std::fesetenv(FE_DFL_ENV);
    RebuildNetwork();
}

void TMvMainForm::RebuildNetwork() {
    if (!gnDesign)
        return;
    designDrawing_->Clear();
    SetEditMode(0);
    gnDesign->viewport()->update();
    if (const model::TMorvaneScenario* scenario = CurrentScenario())
        designDrawing_->Rebuild(*scenario);
    gnDesign->ShowNetworkTopLeft();
}

void TMvMainForm::StoreNetworkLayout() {
    if (designDrawing_)
        designDrawing_->StoreLayout();
}

void TMvMainForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit Closed();
}

void TMvMainForm::gnDesignElementDragged(ui::TGraphicNetworkElement&) {
    if (model::TMorvaneScenario* scenario = CurrentScenario()) {
        scenario->SetModified(true);
        UpdateCaption(scenario);
    }
}

void TMvMainForm::gnDesignMouseMove(int x, int y) {
    StatusPanel(model::kPointerPanel)
        .setText(
            QString::fromStdString("X: " + platform::formatInteger(x) + " Y: " + platform::formatInteger(y)));
}

void TMvMainForm::Morvanehelp1Click() {
    ui::HelpContext(kHelpContext);
}

} // namespace app

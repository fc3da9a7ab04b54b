#pragma once

#include "model/run/windowPorts.h"
#include "ui/common/placedForms.h"
#include "ui/editor/showFlags.h"

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QMenu;

namespace model {
class TMorvaneScenario;
}

namespace ui {
class TGraphicNetwork;
class TNetworkDrawing;
} // namespace ui

namespace Ui {
class TFrmNetworkSimulation;
}

namespace app {

class TMvMainForm;

// The animation: the network drawn with the values of one run step, step by step while a simulation
// runs and afterwards for any step chosen on the track bar, the step buttons or a replay. Its panel
// lives on the main window's Animation page and its display items under the main window's Animation
// menu. The drawing exists only while that page shows, rebuilt from the model each time, so it never
// draws from an element that was freed since.
class TFrmNetworkSimulation : public ui::TIForm, public model::AnimationFormPort {
    Q_OBJECT

public:
    static constexpr int kHelpContext = 530;

    explicit TFrmNetworkSimulation(QWidget* owner = nullptr);
    ~TFrmNetworkSimulation() override;
    // Moves the panel into the main window's Animation page and the display items into its Animation
    // menu, and becomes the model's animation form for the window's session.
    void FormCreate(TMvMainForm& mainWindow);

    ui::TGraphicNetwork& Canvas() const { return *network_; }
    std::uint8_t AnimationState() const { return animationState_; }

    // The model's animation port.
    void ShowControlPanel(bool visible) override;
    void BuildNetwork() override;
    void ShowStep(std::int32_t step, bool live) override;
    void ShowCurrentStep() override;

    // On showing the Animation page: the drawing of the scenario's finished or running simulation.
    void RefreshAnimation();
    // 0 held, 1 one step pending, 2 running.
    void SetAnimationState(std::uint8_t state);
    // The replay: one step per round of events while the state asks for it and the page shows.
    void RunAnimation();

    void SpeedButtonPrevClick();
    void SpeedButtonNextClick();
    void SpeedButtonPrevSectionClick();
    void SpeedButtonNextSectionClick();
    void SpeedButtonGoHoldClick();
    // The display menus set the "Legend" check from the canvas before they open.
    void DisplayMenuClick();
    void Legend1Click(bool checked);
    // The animation's image to the clipboard, or to a printer.
    void CopyClick();
    void PrintClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct MenuGroup;
    // The strip's track bar and its hydrologic scenario, year and month at `step`.
    void ShowPosition(const model::TMorvaneScenario& scenario, std::int32_t step);

    void ConnectControls();
    void CreateMenus(QMenu& animationMenu);
    void CopyMenuChecksToCanvas();
    bool AnimationPageShown() const;
    std::int32_t TotalSteps() const;
    model::TMorvaneScenario* CurrentScenario() const;
    void radioGroupUnitClick(int unit);

    std::unique_ptr<Ui::TFrmNetworkSimulation> ui_;
    QButtonGroup* radioGroupUnit;
    ui::TGraphicNetwork* network_ = nullptr;
    std::unique_ptr<ui::TNetworkDrawing> drawing_;
    std::vector<std::unique_ptr<MenuGroup>> menuGroups_;
    std::uint8_t animationState_ = 0;
    std::optional<model::ScopedWindowPorts> windowPort_;
    TMvMainForm* mainWindow_ = nullptr;
};

} // namespace app

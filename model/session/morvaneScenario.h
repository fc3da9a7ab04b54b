#pragma once

#include "model/network/modelTypes.h"
#include "model/run/runScenario.h"

#include <cstdint>
#include <string>

namespace model {

class TMenuItem;
class TMorvaneSession;

// An open scenario: the scenario its runs see, with the rest of the scenario options, its place in the
// session and in the Window menu, and the system state shown in the windows. Every change of its name,
// state and modified flags shows at once in the main window.
class TMorvaneScenario : public TRunScenario {
public:
    // Joins the session's open scenarios and gets an item of the main window's Window menu; it does
    // not become current by itself.
    explicit TMorvaneScenario(TMorvaneSession& session);
    // Frees its Window-menu item and its items and leaves the session; then the session's last open
    // scenario becomes current, or none when no scenario is left open.
    ~TMorvaneScenario() override;

    TMorvaneSession& MorvaneSession() const;

    // The name (short_descr) and the caption of the scenario's Window-menu item.
    const std::string& ScenarioName() const { return short_descr; }
    void SetScenarioName(const std::string& name);

    // Shows the state in the status bar, the cursor, the animation and the main window's commands.
    void SetSystemState(TSystemState state) override;

    // The step the animation shows, 1-based over the whole run.
    std::int32_t AnimationStep() const { return animationStep_; }
    void SetAnimationStep(std::int32_t step);
    // The step a running simulation has just shown on the animation: kept as the animation's step
    // without showing it again, so that the replay goes on from the step the network shows.
    void KeepShownAnimationStep(std::int32_t step) { animationStep_ = step; }

    // Whether the results of the last run can be shown; `reason` says why not, or "Ready".
    bool CheckReady(std::string& reason) const;
    bool IsReady() const;

    void SetModified(bool value) override;
    void SetNetworkChangedSinceRun(bool value) override;
    void SetOptionsChangedSinceRun(bool value) override;

    // Options stored and edited; the runs do not read them.
    bool calc_bh_threshold = false;       // shown only
    std::uint8_t anim_discharge_unit = 2; // 0 m3/s, 1 10.000 m3/day, 2 hm3/month
    std::int32_t lambda = 0;              // stored only
    std::int32_t param_p = 0;             // stored only
    double price_buy_day_energy = 0;      // the prices are stored only
    double price_buy_night_energy = 0;
    double price_sell_day_energy = 0;
    double price_sell_night_energy = 0;
    double price_sell_water = 0;

private:
    // The Window-menu click: the chosen item's scenario becomes current.
    void WindowMenuClick(TMenuItem* sender);

    std::int32_t animationStep_ = 1;
    TMenuItem* menuItem_ = nullptr;
    // While the scenario is freed its items change it without the windows being told.
    bool closing_ = false;
};

} // namespace model

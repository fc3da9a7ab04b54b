#pragma once

#include "model/lpLayout.h"
#include "model/lpWorkingArrays.h"
#include "model/modelTypes.h"
#include "model/netScenario.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {

class TCalculation;
class TMenuItem;
class TMorvaneSession;

// What the optimiser works on during an optimisation run; the run fills it.
struct TOptimiserState {
    // Read by the minimiser during the run; aborting the optimisation sets it.
    bool Stop = false;
    // The bounds of the optimisation's variables (n of each).
    std::vector<double> Lower;
    std::vector<double> Upper;
    // The minimiser's vector: the best point once the run has ended.
    std::vector<double> X;
    // The lowest objective value of the candidates while the run goes; at its end that of the
    // returned point.
    double BestValue = 0;
    std::int32_t Evaluations = 0;
};

// An open scenario: the network scenario with the rest of the scenario options, the system state that
// tells the windows what the program is doing with it, and its last calculation. Every change of its
// name, state and modified flags shows at once in the main window.
class TMorvaneScenario : public TNetScenario {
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

    TSystemState SystemState() const { return systemState_; }
    // Shows the state in the status bar, the cursor, the animation and the main window's commands.
    void SetSystemState(TSystemState state);

    // The calculation that began last; it clears this when it is freed.
    TCalculation* LastCalculation = nullptr;

    TOptimiserState Optimiser;

    // The step the animation shows, 1-based over the whole run.
    std::int32_t AnimationStep() const { return animationStep_; }
    void SetAnimationStep(std::int32_t step);

    // Whether the results of the last run can be shown; `reason` says why not, or "Ready".
    bool CheckReady(std::string& reason) const;
    bool IsReady() const;

    void SetModified(bool value) override;
    void SetNetworkChangedSinceRun(bool value) override;
    void SetOptionsChangedSinceRun(bool value) override;

    // Options stored and edited, read by the runs where they say so.
    bool calc_bh_threshold = false;   // shown only
    std::int32_t opt_population = 10; // must exceed the number of optimisation variables
    std::int32_t opt_maxn = 2000;     // candidate evaluations of an optimisation
    double opt_convergence = 1.0;
    double FirmEnergyReliability = 99.0;  // per cent
    std::uint8_t anim_discharge_unit = 2; // 0 m3/s, 1 10.000 m3/day, 2 hm3/month
    std::int32_t nr_steps_rules = 100;    // storage intervals of the rule tables
    std::int32_t lambda = 0;              // stored only
    std::int32_t param_p = 0;             // stored only
    double price_buy_day_energy = 0;      // the prices are stored only
    double price_buy_night_energy = 0;
    double price_sell_day_energy = 0;
    double price_sell_night_energy = 0;
    double price_sell_water = 0;
    // The solver of every new calculation: the solver library, or lp_solve. Never stored.
    bool UseSolverLibrary = true;

    // The linear program of the running simulation, rebuilt by every run, and the arrays the solver
    // library reads it from, which keep their address for the scenario's life.
    TLpFormulation LpFormulation;
    const std::unique_ptr<TLpWorkingArrays> LpWorkingArrays = std::make_unique<TLpWorkingArrays>();

    // The water above the dead volumes of the current step (hm3), in all reservoirs and in those with
    // a parametric rule.
    double AvailableStorage = 0;
    double AvailableStorageParametric = 0;

    // Totals of the whole system over the last run, per year; the criteria of the objective
    // functions read them.
    double TotalTransportationCost = 0;
    double TotalPumpingCost = 0;
    double TotalPowerGenerationBenefit = 0;
    double TotalEnergyConsumption = 0;   // kWh
    double TotalFirmPowerGeneration = 0; // kWh
    double TotalWaterLosses = 0;         // hm3 spilled

private:
    // The Window-menu click: the chosen item's scenario becomes current.
    void WindowMenuClick(TMenuItem* sender);

    TSystemState systemState_ = TSystemState::Idle;
    std::int32_t animationStep_ = 1;
    TMenuItem* menuItem_ = nullptr;
    // While the scenario is freed its items change it without the windows being told.
    bool closing_ = false;
};

} // namespace model

#pragma once

#include "model/network/cleanupHooks.h"
#include "model/network/kvScenario.h"
#include "model/network/listNet.h"
#include "model/network/modelTypes.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace model {

class TNet;
class TNetSession;
class TNetGentity;
class TNode;
class TConduit;
class TJunction;
class TWaterTreatmentPlant;
class TRiverNode;
class TRiver;
class TReservoir;
class TAqueductStructure;
class TAqueduct;
class TETrans;
class TPump;
class TTurbine;
class TBoreholeGroup;
class TInflow;
class TTarget;
class TRulesSet;
class TMultiObjectiveFunction;
class TControlVariablesSet;
class TCalculation;
class TSimulation;
class TOptimisation;
class TMvTSeries;
class TMessageDialog;

// The network half of an open scenario: the typed lists that own every item, the time step, the
// simulation period and its counters, the modified flags, the storage totals of the reservoirs and
// the offline id counter.
class TNetScenario : public TKvScenario {
public:
    // The scenario is not added to the session here; the open-scenario class does that.
    explicit TNetScenario(TNetSession& session);
    ~TNetScenario() override;

    TNetSession& Session() const { return session_; }
    std::int32_t ScenarioNumber;
    std::string FileName; // the scenario file it was last saved to or opened from
    bool NeedsNewIds = false;

    // Modified flags; the calls between the first two go through the virtual slots.
    virtual void SetModified(bool value);
    virtual void SetNetworkModified(bool value);
    virtual void SetNetworkChangedSinceRun(bool value);
    virtual void SetOptionsChangedSinceRun(bool value);
    bool Modified() const { return modified_; }
    bool NetworkModified() const { return networkModified_; }
    bool NetworkChangedSinceRun() const { return networkChangedSinceRun_; }
    bool OptionsChangedSinceRun() const { return optionsChangedSinceRun_; }

    // Offline ids: the highest id issued or set in this scenario; it only grows.
    std::int32_t HighestID() const { return highestID_; }
    void RaiseHighestID(std::int32_t id);
    std::int32_t NextOfflineID();

    // Time step. "Unknown time step" for a value outside 0..2 (the value is kept all the same).
    TScenarioTimeStep TimeStep() const { return timeStep_; }
    void SetTimeStep(TScenarioTimeStep value);
    static std::string TimeStepName(TScenarioTimeStep value);
    static std::string TimeStepPeriodName(TScenarioTimeStep value);

    // Period and counters: S steps a year, H hydrologic scenarios, Y years.
    std::int32_t StepsPerYear() const { return stepsPerYear_; }
    std::int32_t nr_hydr_scenarios() const { return hydroScenarios_; }
    std::int32_t NoiseYears() const { return noiseYears_; }
    TDateTime sim_start_date() const { return startDate_; }
    // The month of the start date, decoded once when the date is set.
    int StartMonth() const { return startMonth_; }
    TDateTime sim_end_date() const { return endDate_; }
    std::int32_t StartPeriod = 1;
    std::int32_t NrYears() const { return years_; }
    std::int32_t NrSteps() const { return steps_; }
    std::int32_t NrScenarioYears() const { return scenarioYears_; }
    std::int32_t CurrentScenarioYear() const { return currentScenarioYear_; }
    std::int32_t CurrentYear() const { return currentYear_; }
    std::int32_t CurrentHydroScenario() const { return currentHydroScenario_; }
    std::int32_t CurrentStep() const { return currentStep_; }
    std::int32_t PeriodStep() const { return periodStep_; }
    std::int32_t RunStep() const { return runStep_; }

    // H must be at least 1 (range error otherwise); H x Y x S must stay within 32 bits.
    void SetHydroScenarioCount(std::int32_t count);
    void SetStartDate(TDateTime date);
    // Moves the date to the last day of its month.
    void SetEndDate(TDateTime date);
    // The most steps a run counts: its per-step arrays are indexed by 32-bit counters.
    static constexpr std::int64_t kLargestRunSize = std::numeric_limits<std::int32_t>::max();
    // The calendar years of the period from start to end (moved to the last day of its month); 0 for
    // an empty period.
    static std::int32_t PeriodYears(TDateTime start, TDateTime end);
    // Whether a run of this many hydrologic scenarios over the period from start to end (moved to the
    // last day of its month) stays countable at that many steps per year.
    static bool RunFits(std::int64_t hydroScenarios, TDateTime start, TDateTime end,
                        std::int32_t stepsPerYear);
    // The period and the hydrologic scenarios together, checked as a whole before any is set: one by
    // one, a first value could be refused beside the others' old values, or leave them behind.
    void SetPeriod(TDateTime start, TDateTime end, std::int32_t hydroScenarios);
    void SetCurrentYear(std::int32_t scenarioYear);
    void SetCurrentStep(std::int32_t step);

    // Options the model itself reads. Only the months of the season dates count: the wet season runs
    // from the wet month to the month before the dry month.
    std::int32_t seasons = 1;
    TDateTime wet_season_start_date = 0;
    TDateTime dry_season_start_date = 0;
    bool common_bh_threshold = false;
    double bh_lo_threshold = 0;
    double bh_up_threshold = 0;
    bool actual_discharge_capacity = true;
    bool calc_a_and_b_coeff = false;
    std::int32_t nr_steps_rules = 100; // storage intervals of the rule tables

    // Storage totals over the reservoirs, kept by the reservoirs' level setters and on their creation
    // and destruction.
    double TotalUsefulStorage() const { return totalUsefulStorage_; }
    double TotalCapacity() const { return totalCapacity_; }
    double TotalDeadVolume() const { return totalDeadVolume_; }
    double TotalParametricDeadVolume() const { return totalParametricDeadVolume_; }
    void UpdateStorageTotals();

    // Stable bubble sort by ascending PRIORITY.
    void SortTargetsByPriority();
    // Every target's step values over the simulation period.
    void PrepareTargets();

    std::int32_t CountRiversWithLeakage() const;
    std::int32_t CountAqueductsWithLeakage() const;
    std::int32_t CountTargetsWithReturn() const;
    std::int32_t CountAqueductPairs() const;

    // What the wings above the network forget when one of their items' references goes away.
    TCleanupHooks& Cleanups() { return cleanups_; }

    // The typed lists, in their creation order. The network scenario owns them all, also those of the
    // items that the wings above it define.
    TListNet<TNetGentity>& Entities() const { return *entities_; }
    TListNet<TNode>& Nodes() const { return *nodes_; }
    TListNet<TConduit>& Conduits() const { return *conduits_; }
    TListNet<TJunction>& Junctions() const { return *junctions_; }
    TListNet<TWaterTreatmentPlant>& WaterTreatmentPlants() const { return *waterTreatmentPlants_; }
    TListNet<TRiverNode>& RiverNodes() const { return *riverNodes_; }
    TListNet<TRiver>& Rivers() const { return *rivers_; }
    TListNet<TReservoir>& Reservoirs() const { return *reservoirs_; }
    TListNet<TAqueductStructure>& AqueductStructures() const { return *aqueductStructures_; }
    TListNet<TAqueduct>& Aqueducts() const { return *aqueducts_; }
    TListNet<TETrans>& EnergyTransformers() const { return *energyTransformers_; }
    TListNet<TPump>& Pumps() const { return *pumps_; }
    TListNet<TTurbine>& Turbines() const { return *turbines_; }
    TListNet<TBoreholeGroup>& BoreholeGroups() const { return *boreholeGroups_; }
    TListNet<TInflow>& Inflows() const { return *inflows_; }
    TListNet<TTarget>& Targets() const { return *targets_; }
    TListNet<TRulesSet>& RulesSets() const { return *rulesSets_; }
    TListNet<TMultiObjectiveFunction>& MultiObjectiveFunctions() const { return *multiObjectiveFunctions_; }
    TListNet<TControlVariablesSet>& ControlVariablesSets() const { return *controlVariablesSets_; }
    // Every calculation; simulations and optimisations are also in their own lists.
    TListNet<TCalculation>& Calculations() const { return *calculations_; }
    TListNet<TSimulation>& Simulations() const { return *simulations_; }
    TListNet<TOptimisation>& Optimisations() const { return *optimisations_; }
    // Every model series of the scenario; their elements free them, the list those still in it.
    TListNet<TMvTSeries, TMvTSeries>& TimeSeries() const { return *timeSeries_; }

    // Adds every problem of the scenario to the collector, which it clears first; True when no check
    // found an error.
    bool Validate(TMessageDialog& messages) const;

protected:
    // Frees the items of every list, elements first, then leaves the session. An open scenario calls
    // it from its own destructor, so the items still see the whole scenario while they go.
    void FreeItemsAndLeaveSession();

private:
    void UpdatePeriodCounts();

    TNetSession& session_;
    TCleanupHooks cleanups_;
    bool modified_ = false;
    bool networkModified_ = false;
    bool networkChangedSinceRun_ = true;
    bool optionsChangedSinceRun_ = true;
    std::int32_t highestID_ = 0;

    TScenarioTimeStep timeStep_ = TScenarioTimeStep::Month;
    std::int32_t stepsPerYear_ = 12;
    std::int32_t hydroScenarios_ = 1;
    std::int32_t noiseYears_ = 100;
    TDateTime startDate_ = 0;
    int startMonth_ = 12; // of date 0, 30 December 1899
    TDateTime endDate_ = 0;
    std::int32_t years_ = 0;
    std::int32_t steps_ = 0;
    std::int32_t scenarioYears_ = 0;
    std::int32_t currentScenarioYear_ = 0;
    std::int32_t currentYear_ = 0;
    std::int32_t currentHydroScenario_ = 0;
    std::int32_t currentStep_ = 0;
    std::int32_t periodStep_ = 0;
    std::int32_t runStep_ = 0;

    double totalUsefulStorage_ = 0;
    double totalCapacity_ = 0;
    double totalDeadVolume_ = 0;
    double totalParametricDeadVolume_ = 0;

    std::unique_ptr<TListNet<TNetGentity>> entities_;
    std::unique_ptr<TListNet<TNode>> nodes_;
    std::unique_ptr<TListNet<TConduit>> conduits_;
    std::unique_ptr<TListNet<TJunction>> junctions_;
    std::unique_ptr<TListNet<TWaterTreatmentPlant>> waterTreatmentPlants_;
    std::unique_ptr<TListNet<TRiverNode>> riverNodes_;
    std::unique_ptr<TListNet<TRiver>> rivers_;
    std::unique_ptr<TListNet<TReservoir>> reservoirs_;
    std::unique_ptr<TListNet<TAqueductStructure>> aqueductStructures_;
    std::unique_ptr<TListNet<TAqueduct>> aqueducts_;
    std::unique_ptr<TListNet<TETrans>> energyTransformers_;
    std::unique_ptr<TListNet<TPump>> pumps_;
    std::unique_ptr<TListNet<TTurbine>> turbines_;
    std::unique_ptr<TListNet<TBoreholeGroup>> boreholeGroups_;
    std::unique_ptr<TListNet<TInflow>> inflows_;
    std::unique_ptr<TListNet<TTarget>> targets_;
    std::unique_ptr<TListNet<TRulesSet>> rulesSets_;
    std::unique_ptr<TListNet<TMultiObjectiveFunction>> multiObjectiveFunctions_;
    std::unique_ptr<TListNet<TControlVariablesSet>> controlVariablesSets_;
    std::unique_ptr<TListNet<TCalculation>> calculations_;
    std::unique_ptr<TListNet<TSimulation>> simulations_;
    std::unique_ptr<TListNet<TOptimisation>> optimisations_;
    std::unique_ptr<TListNet<TMvTSeries, TMvTSeries>> timeSeries_;
};

// The last day of the date's month, at midnight.
TDateTime LastDayOfMonth(TDateTime date);

} // namespace model

#include "model/testing/realisticNetwork.h"

#include "model/lp/lpStepBounds.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/mvTSeries.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/session/morvaneScenario.h"
#include "tslib/dates.h"
#include "tslib/flags.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace model_testing {

using namespace model;

namespace {

constexpr int kFirstYear = 2001;
// Wet winters, dry summers: the shape of runoff and rainfall over the year.
constexpr std::array<double, 12> kWetSeason{1.6, 1.7, 1.5, 1.2, 0.8, 0.5, 0.3, 0.3, 0.4, 0.7, 1.1, 1.5};
// Evaporation and irrigation peak in summer.
constexpr std::array<double, 12> kDrySeason{0.1, 0.1, 0.3, 0.6, 1.0, 1.5, 1.9, 1.8, 1.2, 0.6, 0.2, 0.1};

// The raw output of mt19937 is the same everywhere, unlike the standard distributions.
class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    double uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(engine_()) / 4294967296.0;
    }
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(std::max(n, 1))); }
    bool chance(double p) { return uniform(0, 1) < p; }
    template <typename T> T* any(const std::vector<T*>& items) {
        return items.empty() ? nullptr
                             : items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

private:
    std::mt19937 engine_;
};

std::vector<TDatedCurve> constantCurve(double value) {
    return {{0, {0}, {value}}};
}

class Builder {
public:
    Builder(TMorvaneScenario& scenario, const RealisticNetworkSize& size, unsigned seed)
        : s_(scenario), size_(size), dice_(seed) {}

    void build() {
        s_.SetStartDate(tslib::EncodeDate(kFirstYear, 1, 1));
        s_.SetEndDate(tslib::EncodeDate(kFirstYear + size_.Years - 1, 12, 31));
        s_.SetHydroScenarioCount(size_.HydroScenarios);
        buildBasins();
        buildInflows();
        buildDemandNodes();
        buildPumpsAndTurbines();
        buildBoreholeGroups();
        buildTargets();
        enlarge();
    }

private:
    // River points (river nodes and reservoirs) drain along one river each to a point created
    // before them; the first river nodes are the outlets, where the water leaves the network.
    void buildBasins() {
        const int points = size_.RiverNodes + size_.Reservoirs;
        const int outlets = std::clamp(points - size_.Rivers, 1, std::max(size_.RiverNodes, 1));
        std::vector<bool> reservoirOrder(static_cast<std::size_t>(points - outlets), false);
        std::fill_n(reservoirOrder.begin(),
                    std::min(reservoirOrder.size(), static_cast<std::size_t>(size_.Reservoirs)), true);
        std::shuffle(reservoirOrder.begin(), reservoirOrder.end(), std::mt19937(dice_.below(1 << 30)));

        for (int k = 0; k < outlets; ++k)
            riverNodes_.push_back(addRiverPoint(new TRiverNode(s_)));
        for (bool isReservoir : reservoirOrder) {
            // Recent points as parents make basins deep rather than star-shaped.
            TNode* parent = isReservoir ? recent(riverNodes_) : recent(points_);
            TNode* point = isReservoir ? static_cast<TNode*>(reservoir(parent)) : new TRiverNode(s_);
            addRiverPoint(point);
            upstreamPoints_.push_back(point);
            if (!isReservoir) {
                riverNodes_.push_back(point);
                upstreamRiverNodes_.push_back(point);
            }
            auto* river = new TRiver(s_);
            river->NODE_UP = point;
            river->NODE_DOWN = parent;
            river->LeakageCoefficient = dice_.chance(0.3) ? 0.03 : 0;
            rivers_.push_back(river);
            parentOf_.push_back({point, parent});
        }
    }

    TNode* addRiverPoint(TNode* point) {
        points_.push_back(point);
        return point;
    }

    TNode* recent(const std::vector<TNode*>& candidates) {
        const int window = std::min<int>(6, static_cast<int>(candidates.size()));
        return candidates[candidates.size() - 1 - static_cast<std::size_t>(dice_.below(window))];
    }

    TNode* parentOf(const TNode* point) const {
        for (const auto& [child, parent] : parentOf_)
            if (child == point)
                return parent;
        return nullptr;
    }

    TReservoir* reservoir(TNode* spillNode) {
        auto* r = new TReservoir(s_);
        const double capacity = dice_.uniform(20, 120);
        const double area = dice_.uniform(2, 8);
        r->reservoir_hsvb = {{100, 110, 120, 130, 140},
                             {0, 0.3 * area, 0.6 * area, 0.85 * area, area},
                             {0, 0.05 * capacity, 0.25 * capacity, 0.6 * capacity, 1.1 * capacity}};
        r->SetMIN_LEVEL(108);
        r->SetMAX_LEVEL(137);
        r->SetINIT_LEVEL(128);
        r->SPILL_NODE = spillNode;
        r->SUBCAREA = dice_.uniform(20, 200);
        if (dice_.chance(0.75)) {
            r->OPER_RULE_TYPE = kParametricRule;
            const double b = dice_.uniform(0.3, 0.9);
            r->SeasonParameters = {{{0, b}, {0, b}}};
        } else {
            r->OPER_RULE_TYPE = kTargetVolumeRule;
            r->TargetVolumes = {r->DeadVolume() + 0.7 * r->UsefulStorage(),
                                r->DeadVolume() + 0.6 * r->UsefulStorage()};
        }
        if (reservoirs_.size() % 3 == 0)
            for (TLeakageRow& row : r->reservoir_leakage)
                row = {0, 0, 0.002, -0.15, 0.02};
        r->SetRunoffTS(series(r, 30, kWetSeason, 0));
        r->SetRainTS(series(r, 40, kWetSeason, 0));
        r->SetEvaporationTS(series(r, 20, kDrySeason, 100));
        reservoirs_.push_back(r);
        return r;
    }

    // H sections of monthly values over the period: base x the month's shape x a random factor, plus
    // an offset.
    TMvTSeries* series(TNet* owner, double base, const std::array<double, 12>& shape, double offset) {
        static const tslib::TFlags flags;
        auto* ts = new TMvTSeries(s_, flags, owner);
        ts->SetTimeStep(tslib::TTimeStep::Monthly);
        ts->SetStrictTimeStep(true);
        const tslib::TDateTime first = tslib::EncodeDate(kFirstYear, 1, 1);
        for (int section = 1; section <= size_.HydroScenarios; ++section)
            for (int k = 0; k < 12 * size_.Years; ++k) {
                const double value = offset * shape[static_cast<std::size_t>(k % 12)] +
                                     base * shape[static_cast<std::size_t>(k % 12)] * dice_.uniform(0.4, 1.6);
                ts->AddToSection(section, {.Date = tslib::IncMonth(first, k), .Value = value});
            }
        return ts;
    }

    // Every headwater point, and a few others, get an inflow.
    void buildInflows() {
        for (TNode* point : points_) {
            const bool headwater = std::none_of(parentOf_.begin(), parentOf_.end(),
                                                [point](const auto& link) { return link.second == point; });
            if (!headwater && !dice_.chance(0.15))
                continue;
            auto* inflow = new TInflow(s_);
            inflow->NODE = point;
            inflow->SetTS(series(inflow, dice_.uniform(1, 6), kWetSeason, 0));
        }
    }

    // Junctions and water-treatment plants, each fed from a reservoir (or a river point) by an
    // aqueduct; the remaining aqueducts add second sources. No water leaves the network there. No
    // conduit but rivers leaves an outlet, which must stay a sink.
    void buildDemandNodes() {
        if (size_.Aqueducts < 1)
            return;
        const int count = std::max(1, size_.Aqueducts * 2 / 3);
        for (int k = 0; k < count; ++k) {
            TNode* node = k % 3 == 2 ? static_cast<TNode*>(new TWaterTreatmentPlant(s_)) : new TJunction(s_);
            node->ALLOW_DOWNSTREAM_FLOW = false;
            demandNodes_.push_back(node);
        }
        for (int k = 0; k < size_.Aqueducts && !upstreamPoints_.empty(); ++k) {
            TNode* source = k < count && !reservoirs_.empty() ? static_cast<TNode*>(dice_.any(reservoirs_))
                                                              : dice_.any(upstreamPoints_);
            TNode* destination = demandNodes_[static_cast<std::size_t>(k) % demandNodes_.size()];
            auto* aqueduct = new TAqueduct(s_);
            aqueduct->NODE_UP = source;
            aqueduct->NODE_DOWN = destination;
            aqueduct->discharge_capacity = constantCurve(dice_.uniform(3, 12));
            aqueduct->UNIT_WATER_COST = 0.01;
            if (dice_.chance(0.5))
                aqueduct->leakage_conduit = {{tslib::EncodeDate(kFirstYear, 1, 1), 0.05}};
            aqueducts_.push_back(aqueduct);
        }
    }

    void buildPumpsAndTurbines() {
        for (int k = 0; k < size_.Pumps && !demandNodes_.empty() && !upstreamRiverNodes_.empty(); ++k) {
            auto* pump = new TPump(s_);
            pump->NODE_UP = dice_.any(upstreamRiverNodes_);
            pump->NODE_DOWN = demandNodes_[static_cast<std::size_t>(k) % demandNodes_.size()];
            pump->INLETLEVEL = 80;
            pump->OUTLETLEVEL = 120;
            pump->discharge_capacity = constantCurve(2);
            pump->psi_curve = constantCurve(0.35);
            pump->UNIT_PUMP_COST = 0.08;
        }
        for (int k = 0; k < size_.Turbines && static_cast<std::size_t>(k) < reservoirs_.size(); ++k) {
            TReservoir* reservoir = reservoirs_[static_cast<std::size_t>(k)];
            auto* turbine = new TTurbine(s_);
            turbine->NODE_UP = reservoir;
            turbine->NODE_DOWN = parentOf(reservoir);
            turbine->OUTLETLEVEL = 95;
            turbine->discharge_capacity = constantCurve(15);
            turbine->psi_curve = constantCurve(0.8);
            turbine->INST_CAPACITY = 20;
            turbine->UNITS = 2;
            turbine->FIRM_PROFIT = 0.05;
            turbine->SECOND_PROFIT = 0.02;
            turbines_.push_back(turbine);
        }
    }

    void buildBoreholeGroups() {
        for (int k = 0; k < size_.BoreholeGroups && !demandNodes_.empty(); ++k) {
            auto* group = new TBoreholeGroup(s_);
            group->NODE = demandNodes_[static_cast<std::size_t>(k) % demandNodes_.size()];
            group->PUMP_CAPACITY = 0.4;
            group->SPEC_ENERGY = 0.6;
            group->THRESHOLD_LO = 0.3;
            group->THRESHOLD_UP = 0.7;
            group->UNIT_PUMP_COST = 0.05;
        }
    }

    TTarget* target(TTargetCategory category, TGentity* ref, int priority) {
        auto* t = new TTarget(s_);
        t->CATEGORY = category;
        t->REF = ref;
        t->PRIORITY = priority;
        return t;
    }

    void constant(TTarget* t, double value) {
        t->USE_CONST_VAL = true;
        t->CONST_DATA_VAL = value;
    }

    // Monthly volumes (hm3) of a flow (m3/s) that follows the shape.
    void monthly(TTarget* t, double flow, const std::array<double, 12>& shape) {
        t->PatternValues.resize(12);
        for (int m = 1; m <= 12; ++m)
            t->PatternValues[static_cast<std::size_t>(m - 1)] =
                flow * shape[static_cast<std::size_t>(m - 1)] * MonthFactor(m);
    }

    // One element per target of a category; consumption targets may share their node.
    template <typename T> T* take(std::vector<T*>& pool) {
        if (pool.empty())
            return nullptr;
        T* element = pool.back();
        pool.pop_back();
        return element;
    }

    void buildTargets() {
        std::vector<TNode*> supplyNodes = demandNodes_;
        std::vector<TNode*> irrigated;
        for (TNode* node : riverNodes_)
            if (parentOf(node))
                irrigated.push_back(node);
        std::vector<TRiver*> minFlowRivers = rivers_;
        std::shuffle(minFlowRivers.begin(), minFlowRivers.end(), std::mt19937(dice_.below(1 << 30)));
        std::vector<TRiver*> constFlowRivers;
        if (!minFlowRivers.empty())
            constFlowRivers.push_back(take(minFlowRivers));
        std::vector<TReservoir*> minVolume = reservoirs_;
        std::vector<TReservoir*> maxVolume = reservoirs_;
        std::vector<TAqueduct*> maxFlow = aqueducts_;
        std::vector<TTurbine*> power = turbines_;

        using C = TTargetCategory;
        const std::vector<std::function<TTarget*()>> makers{
            [&]() -> TTarget* {
                TNode* node = dice_.any(supplyNodes);
                if (!node)
                    return nullptr;
                TTarget* t = target(C::WaterSupply, node, 1);
                monthly(t, dice_.uniform(0.5, 2), kWetSeason);
                if (dice_.chance(0.3) && !riverNodes_.empty()) {
                    t->RETURN_NODE = dice_.any(riverNodes_);
                    t->RETURN_RATIO = 0.2;
                }
                return t;
            },
            [&]() -> TTarget* {
                TNode* node = take(irrigated);
                if (!node)
                    return nullptr;
                TTarget* t = target(C::Irrigation, node, 2);
                monthly(t, dice_.uniform(0.3, 1.5), kDrySeason);
                t->RETURN_NODE = parentOf(node);
                t->RETURN_RATIO = 0.25;
                return t;
            },
            [&]() -> TTarget* {
                TRiver* river = take(minFlowRivers);
                if (!river)
                    return nullptr;
                TTarget* t = target(C::MinFlow, river, 3);
                constant(t, dice_.uniform(0.3, 1.5));
                return t;
            },
            [&]() -> TTarget* {
                TReservoir* r = take(minVolume);
                if (!r)
                    return nullptr;
                TTarget* t = target(C::MinVolume, r, 2);
                constant(t, r->DeadVolume() + 0.3 * r->UsefulStorage());
                return t;
            },
            [&]() -> TTarget* {
                TAqueduct* aqueduct = take(maxFlow);
                if (!aqueduct)
                    return nullptr;
                TTarget* t = target(C::MaxFlow, aqueduct, 3);
                constant(t, 5);
                return t;
            },
            [&]() -> TTarget* {
                TTurbine* turbine = take(power);
                if (!turbine)
                    return nullptr;
                TTarget* t = target(C::PowerGeneration, turbine, 2);
                constant(t, 1.5);
                return t;
            },
            [&]() -> TTarget* {
                TReservoir* r = take(maxVolume);
                if (!r)
                    return nullptr;
                TTarget* t = target(C::MaxVolume, r, 2);
                constant(t, r->DeadVolume() + 0.9 * r->UsefulStorage());
                return t;
            },
            [&]() -> TTarget* {
                TRiver* river = take(constFlowRivers);
                if (!river)
                    return nullptr;
                TTarget* t = target(C::ConstFlow, river, 3);
                constant(t, 1);
                return t;
            },
        };
        // Supply, irrigation and minimum flows come most often.
        static constexpr std::array<int, 16> pattern{0, 1, 2, 0, 3, 1, 2, 0, 4, 5, 6, 7, 0, 1, 2, 0};
        int made = 0;
        for (bool progress = true; made < size_.Targets && progress;) {
            progress = false;
            for (int maker : pattern) {
                if (made == size_.Targets)
                    break;
                if (makers[static_cast<std::size_t>(maker)]()) {
                    ++made;
                    progress = true;
                }
            }
        }
    }

    TRiver* river(TNode* up, TNode* down, double leakage) {
        auto* segment = new TRiver(s_);
        segment->NODE_UP = up;
        segment->NODE_DOWN = down;
        segment->LeakageCoefficient = leakage;
        return segment;
    }

    TRiverNode* headwaterNode() {
        auto* node = new TRiverNode(s_);
        auto* inflow = new TInflow(s_);
        inflow->NODE = node;
        inflow->SetTS(series(inflow, dice_.uniform(1, 6), kWetSeason, 0));
        return node;
    }

    static int columnCount(const TNetScenario& scenario) {
        TLpFormulation lp;
        BuildLpColumns(scenario, lp);
        return lp.ColumnCount();
    }

    // A headwater river node with an inflow drains to a reservoir, which drains to an outlet through a
    // leaking river with a minimum flow, keeps a minimum volume and feeds a junction's water supply
    // through a leaking aqueduct; the headwater node is irrigated and returns water to the reservoir.
    static constexpr int kSubBasinColumns = 16;

    void addSubBasin() {
        const std::size_t outlets = riverNodes_.size() - upstreamRiverNodes_.size();
        TNode* outlet = riverNodes_[reservoirs_.size() % outlets];
        TReservoir* r = reservoir(outlet);
        TRiverNode* headwater = headwaterNode();
        river(headwater, r, 0);
        TRiver* outflow = river(r, outlet, 0.03);

        auto* junction = new TJunction(s_);
        junction->ALLOW_DOWNSTREAM_FLOW = false;
        auto* aqueduct = new TAqueduct(s_);
        aqueduct->NODE_UP = r;
        aqueduct->NODE_DOWN = junction;
        aqueduct->discharge_capacity = constantCurve(dice_.uniform(3, 12));
        aqueduct->UNIT_WATER_COST = 0.01;
        aqueduct->leakage_conduit = {{tslib::EncodeDate(kFirstYear, 1, 1), 0.05}};

        using C = TTargetCategory;
        monthly(target(C::WaterSupply, junction, 1), dice_.uniform(0.5, 2), kWetSeason);
        TTarget* irrigation = target(C::Irrigation, headwater, 2);
        monthly(irrigation, dice_.uniform(0.3, 1.5), kDrySeason);
        irrigation->RETURN_NODE = r;
        irrigation->RETURN_RATIO = 0.25;
        constant(target(C::MinFlow, outflow, 3), dice_.uniform(0.3, 1.5));
        constant(target(C::MinVolume, r, 2), r->DeadVolume() + 0.3 * r->UsefulStorage());
    }

    void enlarge() {
        int columns = columnCount(s_);
        for (; columns + kSubBasinColumns <= size_.Columns; columns += kSubBasinColumns)
            addSubBasin();
        // Then headwater tributaries of one column each: more targets would spread the costs of the
        // step over more orders of magnitude than a run accepts.
        for (; columns < size_.Columns; ++columns)
            river(headwaterNode(), dice_.any(upstreamPoints_), 0);
    }

    TMorvaneScenario& s_;
    const RealisticNetworkSize& size_;
    Dice dice_;
    std::vector<TNode*> points_;
    std::vector<TNode*> riverNodes_;
    std::vector<TNode*> upstreamRiverNodes_; // every river node but the outlets
    std::vector<TNode*> upstreamPoints_;     // every river point but the outlets
    std::vector<std::pair<TNode*, TNode*>> parentOf_;
    std::vector<TRiver*> rivers_;
    std::vector<TReservoir*> reservoirs_;
    std::vector<TNode*> demandNodes_;
    std::vector<TAqueduct*> aqueducts_;
    std::vector<TTurbine*> turbines_;
};

} // namespace

void BuildRealisticNetwork(TMorvaneScenario& scenario, const RealisticNetworkSize& size, unsigned seed) {
    Builder(scenario, size, seed).build();
}

} // namespace model_testing

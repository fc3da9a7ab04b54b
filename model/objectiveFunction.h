#pragma once

#include "model/net.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace model {

class TObjectiveFunction;
class TMultiObjectiveFunction;

// One weighted figure of an objective function, of a type and, for some types, about one element.
class TObjFktCriterion {
public:
    TObjFktCriterion(std::uint8_t type, double weight, TNet* reference);
    TObjFktCriterion(const TObjFktCriterion&) = delete;
    TObjFktCriterion& operator=(const TObjFktCriterion&) = delete;

    TObjectiveFunction* Owner = nullptr;
    std::uint8_t Type;
    TNet* Reference; // not owned
    double Weight;
};

// An ordered list of criteria; it owns them.
class TObjectiveFunction {
public:
    explicit TObjectiveFunction(TMultiObjectiveFunction* owner) : MultiObjectiveFunction(owner) {}
    TObjectiveFunction(const TObjectiveFunction&) = delete;
    TObjectiveFunction& operator=(const TObjectiveFunction&) = delete;

    TMultiObjectiveFunction* MultiObjectiveFunction;

    int Count() const { return static_cast<int>(criteria_.size()); }
    TObjFktCriterion* GetCriterion(int index) const;
    TObjFktCriterion* AddCriterion(std::uint8_t type, TNet* reference, double weight);
    void DeleteCriterion(int index);

private:
    std::vector<std::unique_ptr<TObjFktCriterion>> criteria_;
};

// A named set of objective functions; a new one holds one empty objective function.
class TMultiObjectiveFunction : public TNet {
public:
    explicit TMultiObjectiveFunction(TNetScenario& scenario);
    ~TMultiObjectiveFunction() override;

    int Count() const { return static_cast<int>(functions_.size()); }
    TObjectiveFunction* GetObjectiveFunction(int index) const;
    TObjectiveFunction* AddObjectiveFunction();
    void Clear();
    // -1 when the objective function is not one of this set's.
    int IndexOf(const TObjectiveFunction* function) const;

private:
    std::vector<std::unique_ptr<TObjectiveFunction>> functions_;
};

// Deletes every criterion that refers to the item from every objective function of the scenario.
void RemoveCriteriaReferencing(TNetScenario& scenario, const TNet* item);

} // namespace model

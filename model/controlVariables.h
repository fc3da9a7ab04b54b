#pragma once

#include "model/listNet.h"
#include "model/net.h"

#include <cstdint>

namespace model {

class TControlVariablesSet;

// A model value that an optimisation varies between two bounds.
class TControlVariable {
public:
    explicit TControlVariable(TControlVariablesSet* set);
    // Takes itself out of its set.
    ~TControlVariable();
    TControlVariable(const TControlVariable&) = delete;
    TControlVariable& operator=(const TControlVariable&) = delete;

    TControlVariablesSet* VariablesSet;
    std::uint8_t Type = 1;
    std::uint8_t Distribution = 1;
    TNet* Reference = nullptr; // the element whose value it is
    double Minimum = 0;
    double Maximum = 0;
};

// The control variables of one optimisation, in order; the set owns them.
class TControlVariablesSet : public TNet {
public:
    explicit TControlVariablesSet(TNetScenario& scenario);
    ~TControlVariablesSet() override;

    int Count() const { return variables_.Count(); }
    TControlVariable* GetItem(int index) const { return variables_.Get(index); }
    // Appends the variable and takes it over from the set it belonged to.
    void Add(TControlVariable* variable);
    void Clear();

private:
    friend class TControlVariable;
    TList<TControlVariable> variables_;
};

// Frees every control variable of the scenario that refers to the item.
void FreeControlVariablesReferencing(TNetScenario& scenario, const TNet* item);

} // namespace model

#pragma once

#include "model/network/listNet.h"
#include "model/network/net.h"

#include <cstdint>
#include <string>

namespace model {

class TControlVariablesSet;

// What a control variable stands for, 1..12 (reservoir rule parameters, borehole thresholds, target
// values). A plain byte: stored types outside that range are kept, with an empty name.
using TControlVariableType = std::uint8_t;

// "Parameter A" .. "Constant flow" for the types 1..12; empty for any other.
std::string ControlVariableTypeName(TControlVariableType type);

// A model value that an optimisation varies between two bounds.
class TControlVariable {
public:
    explicit TControlVariable(TControlVariablesSet* set);
    // Takes itself out of its set, and its records out of every simulation of the set's scenario.
    ~TControlVariable();
    TControlVariable(const TControlVariable&) = delete;
    TControlVariable& operator=(const TControlVariable&) = delete;

    TControlVariablesSet* VariablesSet;
    TControlVariableType Type = 1;
    std::uint8_t Distribution = 1;
    TNet* Reference = nullptr; // the element whose value it is
    double Minimum = 0;
    double Maximum = 0;
    std::int32_t Number = 0; // stored with the variable

    // Type, distribution, element and bounds; the set and the stored number stay.
    void CopyFrom(const TControlVariable& other);

    // The number of values the variable stands for, by its distribution: 1, 2 (seasonal) or 12.
    int ValueCount() const;
    // Whether the type is a rule parameter of a reservoir, which holds one value per season.
    bool IsRuleParameter() const;

    // The model field that holds value `num` (0-based) of the variable: A or B of season num + 1, a
    // threshold of a borehole group, or step value num of a target. Null for an unknown type or an
    // element of another kind; a num outside the field's values is a range error.
    double* ModelValue(std::int32_t num) const;
};

// A control variable's value after one simulation: value Num (0-based) of the variable.
class TControlVarData {
public:
    TControlVarData(const TControlVariable* variable, std::int32_t num) : Variable(variable), Num(num) {}

    const TControlVariable* Variable; // not owned
    std::int32_t Num;
    double Value = 0;

    std::string CV_Type() const;
    // The NAME of the variable's element; empty without one.
    std::string Reference() const;
    // Value := the value the model now holds for the variable at Num; nothing for an unknown type or
    // without a variable. A season Num above 1 is a range error.
    void ReadValue();

    static const TPropertyTable<TControlVarData>& Properties();
};

// The control variables of one optimisation, in order; the set owns them.
class TControlVariablesSet : public TNet {
public:
    explicit TControlVariablesSet(TNetScenario& scenario);
    // Frees its variables, leaves the optimisations that use it and the scenario's list.
    ~TControlVariablesSet() override;

    int Count() const { return variables_.Count(); }
    TControlVariable* GetItem(int index) const { return variables_.Get(index); }
    // Appends the variable and takes it over from the set it belonged to.
    void Add(TControlVariable* variable);
    void Clear();
    // The number of values of all variables: the optimisation's variables.
    int ValueCount() const;

    std::string DESCR;

private:
    friend class TControlVariable;
    TList<TControlVariable> variables_;
};

// Frees every control variable of the scenario that refers to the item.
void FreeControlVariablesReferencing(TNetScenario& scenario, const TNet* item);

} // namespace model

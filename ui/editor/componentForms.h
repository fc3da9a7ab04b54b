#pragma once

#include <memory>

class QWidget;

namespace model {
class TAqueductStructure;
class TBoreholeGroup;
class TInflow;
class TJunction;
class TReservoir;
class TRiver;
class TRiverNode;
class TRulesSet;
class TTarget;
class TWaterTreatmentPlant;
} // namespace model

namespace ui {

class TAqueductForm;
class TBoreholeForm;
class TInflowForm;
class TJunctionForm;
class TReservoirForm;
class TRiverForm;
class TRiverNodeForm;
class TRulesForm;
class TRulesReservoirChartForm;
class TRulesSetForm;
class TTargetForm;
class TWTPForm;

// The program's one instance of each component form: created together at start-up in a fixed order,
// handed out by name, freed together at exit, the last created first. The hooks of the properties
// tables and the rules commands forward to them.
class TComponentForms {
public:
    explicit TComponentForms(QWidget* owner);
    ~TComponentForms();
    TComponentForms(const TComponentForms&) = delete;
    TComponentForms& operator=(const TComponentForms&) = delete;

    TJunctionForm& JunctionForm() const { return *JunctionForm_; }
    TWTPForm& WTPForm() const { return *WTPForm_; }
    TRiverNodeForm& RiverNodeForm() const { return *RiverNodeForm_; }
    TRiverForm& RiverForm() const { return *RiverForm_; }
    TAqueductForm& AqueductForm() const { return *AqueductForm_; }
    TBoreholeForm& BoreholeForm() const { return *BoreholeForm_; }
    TInflowForm& InflowForm() const { return *InflowForm_; }
    TReservoirForm& ReservoirForm() const { return *ReservoirForm_; }
    TTargetForm& TargetForm() const { return *TargetForm_; }
    TRulesForm& RulesForm() const { return *RulesForm_; }
    TRulesReservoirChartForm& RulesReservoirChartForm() const { return *RulesReservoirChartForm_; }
    TRulesSetForm& RulesSetForm() const { return *RulesSetForm_; }

    // A new-item hook fills its variable with the created object (null when cancelled), an edit hook
    // takes the object; both are True when the user confirmed.
    bool NewJunctionCallback(model::TJunction*& item) const;
    bool EditJunctionCallback(model::TJunction& item) const;
    bool EditWaterTreatmentPlantCallback(model::TWaterTreatmentPlant& item) const;
    bool EditRiverNodeCallback(model::TRiverNode& item) const;
    bool EditRiverCallback(model::TRiver& item) const;
    bool EditAqueductCallback(model::TAqueductStructure& item) const;
    bool EditBoreholeCallback(model::TBoreholeGroup& item) const;
    bool EditInflowCallback(model::TInflow& item) const;
    bool NewReservoirCallback(model::TReservoir*& item) const;
    bool EditReservoirCallback(model::TReservoir& item) const;
    bool NewTargetCallback(model::TTarget*& item) const;
    bool EditTargetCallback(model::TTarget& item) const;
    // The caller frees a new set when this returns False.
    bool EditRulesSetCallback(model::TRulesSet& set) const;

private:
    std::unique_ptr<TJunctionForm> JunctionForm_;
    std::unique_ptr<TWTPForm> WTPForm_;
    std::unique_ptr<TRiverNodeForm> RiverNodeForm_;
    std::unique_ptr<TRiverForm> RiverForm_;
    std::unique_ptr<TAqueductForm> AqueductForm_;
    std::unique_ptr<TBoreholeForm> BoreholeForm_;
    std::unique_ptr<TInflowForm> InflowForm_;
    std::unique_ptr<TReservoirForm> ReservoirForm_;
    std::unique_ptr<TTargetForm> TargetForm_;
    std::unique_ptr<TRulesForm> RulesForm_;
    std::unique_ptr<TRulesReservoirChartForm> RulesReservoirChartForm_;
    std::unique_ptr<TRulesSetForm> RulesSetForm_;
};

} // namespace ui

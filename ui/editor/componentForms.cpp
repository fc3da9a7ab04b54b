#include "ui/editor/componentForms.h"

#include "ui/editor/aqueductForm.h"
#include "ui/editor/boreholeForm.h"
#include "ui/editor/inflowForm.h"
#include "ui/editor/junctionForm.h"
#include "ui/editor/nameOnlyForms.h"
#include "ui/editor/reservoirForm.h"
#include "ui/editor/riverForm.h"
#include "ui/editor/rulesChartForm.h"
#include "ui/editor/rulesForm.h"
#include "ui/editor/rulesSetForm.h"
#include "ui/editor/targetForm.h"

namespace ui {

TComponentForms::TComponentForms(QWidget* owner)
    : JunctionForm_(std::make_unique<TJunctionForm>(owner)), WTPForm_(std::make_unique<TWTPForm>(owner)),
      RiverNodeForm_(std::make_unique<TRiverNodeForm>(owner)),
      RiverForm_(std::make_unique<TRiverForm>(owner)), AqueductForm_(std::make_unique<TAqueductForm>(owner)),
      BoreholeForm_(std::make_unique<TBoreholeForm>(owner)),
      InflowForm_(std::make_unique<TInflowForm>(owner)),
      ReservoirForm_(std::make_unique<TReservoirForm>(owner)),
      TargetForm_(std::make_unique<TTargetForm>(owner)), RulesForm_(std::make_unique<TRulesForm>(owner)),
      RulesReservoirChartForm_(std::make_unique<TRulesReservoirChartForm>(owner)),
      RulesSetForm_(std::make_unique<TRulesSetForm>(*RulesForm_, *RulesReservoirChartForm_, owner)) {}

// Members go in the reverse order of their declaration: the rules sets form first, the junction form last.
TComponentForms::~TComponentForms() = default;

bool TComponentForms::NewJunctionCallback(model::TJunction*& item) const {
    return JunctionForm_->NewJunction(item);
}

bool TComponentForms::EditJunctionCallback(model::TJunction& item) const {
    return JunctionForm_->EditJunction(item);
}

bool TComponentForms::EditWaterTreatmentPlantCallback(model::TWaterTreatmentPlant& item) const {
    return WTPForm_->EditWaterTreatmentPlant(item);
}

bool TComponentForms::EditRiverNodeCallback(model::TRiverNode& item) const {
    return RiverNodeForm_->EditRiverNode(item);
}

bool TComponentForms::EditRiverCallback(model::TRiver& item) const {
    return RiverForm_->EditRiver(item);
}

bool TComponentForms::EditAqueductCallback(model::TAqueductStructure& item) const {
    return AqueductForm_->EditAqueduct(item);
}

bool TComponentForms::EditBoreholeCallback(model::TBoreholeGroup& item) const {
    return BoreholeForm_->EditBorehole(item);
}

bool TComponentForms::EditInflowCallback(model::TInflow& item) const {
    return InflowForm_->EditInflow(item);
}

bool TComponentForms::NewReservoirCallback(model::TReservoir*& item) const {
    return ReservoirForm_->NewReservoir(item);
}

bool TComponentForms::EditReservoirCallback(model::TReservoir& item) const {
    return ReservoirForm_->EditReservoir(item);
}

bool TComponentForms::NewTargetCallback(model::TTarget*& item) const {
    return TargetForm_->NewTarget(item);
}

bool TComponentForms::EditTargetCallback(model::TTarget& item) const {
    return TargetForm_->EditTarget(item);
}

bool TComponentForms::EditRulesSetCallback(model::TRulesSet& set) const {
    return RulesForm_->EditRulesSet(set);
}

} // namespace ui

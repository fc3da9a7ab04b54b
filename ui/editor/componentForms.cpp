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

namespace {

template <typename Form> void freeForm(Form*& form) {
    delete form;
    form = nullptr;
}

} // namespace

void CreateComponentForms(QWidget* owner) {
    JunctionForm = new TJunctionForm(owner);
    WTPForm = new TWTPForm(owner);
    RiverNodeForm = new TRiverNodeForm(owner);
    RiverForm = new TRiverForm(owner);
    AqueductForm = new TAqueductForm(owner);
    BoreholeForm = new TBoreholeForm(owner);
    InflowForm = new TInflowForm(owner);
    ReservoirForm = new TReservoirForm(owner);
    TargetForm = new TTargetForm(owner);
    RulesForm = new TRulesForm(owner);
    RulesReservoirChartForm = new TRulesReservoirChartForm(owner);
    RulesSetForm = new TRulesSetForm(owner);
}

void FreeComponentForms() {
    freeForm(RulesSetForm);
    freeForm(RulesReservoirChartForm);
    freeForm(RulesForm);
    freeForm(TargetForm);
    freeForm(ReservoirForm);
    freeForm(InflowForm);
    freeForm(BoreholeForm);
    freeForm(AqueductForm);
    freeForm(RiverForm);
    freeForm(RiverNodeForm);
    freeForm(WTPForm);
    freeForm(JunctionForm);
}

} // namespace ui

#include "app/programForms.h"

#include "app/fileCommands.h"
#include "app/formControlVar.h"
#include "app/formMObjFkt.h"
#include "app/formOptimisation.h"
#include "app/frmNetworkSimulation.h"
#include "app/frmObjFktCriterion.h"
#include "app/frmOptions.h"
#include "app/menuCommands.h"
#include "app/mvMainForm.h"
#include "app/optStateForm.h"
#include "app/runCommands.h"
#include "app/simStateForm.h"
#include "model/network/modelUtils.h"
#include "ui/editor/componentForm.h"
#include "ui/editor/componentForms.h"

namespace app {

TProgramForms::TProgramForms() : MvMainForm_(std::make_unique<TMvMainForm>()) {
    TMvMainForm& window = *MvMainForm_;
    // The component forms belong to the main window; its commands and its canvas open them.
    ComponentForms_ = std::make_unique<ui::TComponentForms>(&window);
    window.FormCreate(*ComponentForms_);
    new TFileCommands(window);
    ui::SetFormSession(&window.Session());
    SimStateForm_ = std::make_unique<TSimStateForm>();
    SimStateForm_->FormCreate(window, window.Session());
    OptStateForm_ = std::make_unique<TOptStateForm>();
    OptStateForm_->FormCreate(window.Session());
    FormOptimisation_ = std::make_unique<TFormOptimisation>();
    FormOptimisation_->FormCreate(*this);
    FormMObjFkt_ = std::make_unique<TFormMObjFkt>();
    FormControlVar_ = std::make_unique<TFormControlVar>();
    FormObjFktCriterion_ = std::make_unique<TFormObjFktCriterion>();
    FormMObjFkt_->FormCreate(*FormObjFktCriterion_);
    frmOptions_ = std::make_unique<TfrmOptions>();
    FrmNetworkSimulation_ = std::make_unique<TFrmNetworkSimulation>();
    FrmNetworkSimulation_->FormCreate(window);
    InstallRunCommands(*this);
    ArrangeMenus(window);
    // What the database module shows of its connection when it starts.
    window.SetStatusText(model::kFileNamePanel, model::DatabaseStatusText());
}

TProgramForms::~TProgramForms() {
    // The component forms edit the main window's session: they go first.
    ui::SetFormSession(nullptr);
    ComponentForms_.reset();
    FrmNetworkSimulation_.reset();
    frmOptions_.reset();
    FormObjFktCriterion_.reset();
    FormControlVar_.reset();
    FormMObjFkt_.reset();
    FormOptimisation_.reset();
    OptStateForm_.reset();
    SimStateForm_.reset();
    MvMainForm_.reset();
}

bool TProgramForms::NewControlVariablesSetCallback(model::TControlVariablesSet*& item) const {
    return FormControlVar_->NewControlVariablesSet(item);
}

bool TProgramForms::EditControlVariablesSetCallback(model::TControlVariablesSet& item) const {
    return FormControlVar_->EditControlVariablesSet(item);
}

bool TProgramForms::NewObjectiveFunctionCallback(model::TMultiObjectiveFunction*& item) const {
    return FormMObjFkt_->NewMultiObjectiveFunction(item);
}

bool TProgramForms::EditObjectiveFunctionCallback(model::TMultiObjectiveFunction& item) const {
    return FormMObjFkt_->EditMultiObjectiveFunction(item);
}

} // namespace app

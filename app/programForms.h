#pragma once

#include <memory>

namespace model {
class TControlVariablesSet;
class TMultiObjectiveFunction;
} // namespace model

namespace ui {
class TComponentForms;
}

namespace app {

class TFormControlVar;
class TFormMObjFkt;
class TFormObjFktCriterion;
class TFormOptimisation;
class TFrmNetworkSimulation;
class TMvMainForm;
class TOptStateForm;
class TSimStateForm;
class TfrmOptions;

// The program's long-lived forms, one instance each, handed out by their design names: created at start
// in a fixed order, each form's creation handler run as it is created, and freed at exit, the component
// forms first and then the others, the last created first.
class TProgramForms {
public:
    TProgramForms();
    ~TProgramForms();
    TProgramForms(const TProgramForms&) = delete;
    TProgramForms& operator=(const TProgramForms&) = delete;

    TMvMainForm& MvMainForm() const { return *MvMainForm_; }
    ui::TComponentForms& ComponentForms() const { return *ComponentForms_; }
    TSimStateForm& SimStateForm() const { return *SimStateForm_; }
    TOptStateForm& OptStateForm() const { return *OptStateForm_; }
    TFormOptimisation& FormOptimisation() const { return *FormOptimisation_; }
    TFormMObjFkt& FormMObjFkt() const { return *FormMObjFkt_; }
    TFormControlVar& FormControlVar() const { return *FormControlVar_; }
    TFormObjFktCriterion& FormObjFktCriterion() const { return *FormObjFktCriterion_; }
    TfrmOptions& frmOptions() const { return *frmOptions_; }
    TFrmNetworkSimulation& FrmNetworkSimulation() const { return *FrmNetworkSimulation_; }

    // The hooks of the tables of control-variable sets and multi-objective functions: a new-item hook
    // fills its variable with the created object (null when cancelled); both are True on OK.
    bool NewControlVariablesSetCallback(model::TControlVariablesSet*& item) const;
    bool EditControlVariablesSetCallback(model::TControlVariablesSet& item) const;
    bool NewObjectiveFunctionCallback(model::TMultiObjectiveFunction*& item) const;
    bool EditObjectiveFunctionCallback(model::TMultiObjectiveFunction& item) const;

private:
    std::unique_ptr<TMvMainForm> MvMainForm_;
    std::unique_ptr<ui::TComponentForms> ComponentForms_;
    std::unique_ptr<TSimStateForm> SimStateForm_;
    std::unique_ptr<TOptStateForm> OptStateForm_;
    std::unique_ptr<TFormOptimisation> FormOptimisation_;
    std::unique_ptr<TFormMObjFkt> FormMObjFkt_;
    std::unique_ptr<TFormControlVar> FormControlVar_;
    std::unique_ptr<TFormObjFktCriterion> FormObjFktCriterion_;
    std::unique_ptr<TfrmOptions> frmOptions_;
    std::unique_ptr<TFrmNetworkSimulation> FrmNetworkSimulation_;
};

} // namespace app

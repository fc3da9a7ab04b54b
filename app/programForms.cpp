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

#include <functional>
#include <memory>
#include <vector>

namespace app {

TMvMainForm* MvMainForm = nullptr;

namespace {

struct CreatedForm {
    std::unique_ptr<QObject> form;
    std::function<void()> clearGlobal;
};

std::vector<CreatedForm>& createdForms() {
    static std::vector<CreatedForm> forms;
    return forms;
}

template <typename Form> Form& CreateForm(Form*& instance) {
    auto form = std::make_unique<Form>();
    instance = form.get();
    createdForms().push_back({std::move(form), [&instance] { instance = nullptr; }});
    instance->FormCreate();
    return *instance;
}

} // namespace

void CreateProgramForms() {
    CreateForm(MvMainForm);
    new TFileCommands(*MvMainForm);
    ui::CreateComponentForms(MvMainForm);
    ui::SetFormSession(&MvMainForm->Session());
    CreateForm(SimStateForm);
    CreateForm(OptStateForm);
    CreateForm(FormOptimisation);
    CreateForm(FormMObjFkt);
    CreateForm(FormControlVar);
    CreateForm(FormObjFktCriterion);
    CreateForm(frmOptions);
    CreateForm(FrmNetworkSimulation);
    InstallRunCommands(*MvMainForm);
    ArrangeMenus(*MvMainForm);
    // What the database module shows of its connection when it starts.
    MvMainForm->SetStatusText(model::kFileNamePanel, model::DatabaseStatusText());
}

void FreeProgramForms() {
    // The component forms edit the main window's session: they go first.
    ui::SetFormSession(nullptr);
    ui::FreeComponentForms();
    auto& forms = createdForms();
    while (!forms.empty()) {
        CreatedForm created = std::move(forms.back());
        forms.pop_back();
        created.form.reset();
        created.clearGlobal();
    }
}

} // namespace app

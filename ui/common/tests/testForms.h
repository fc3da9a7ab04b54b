#pragma once

#include "ui/common/formTranslation.h"
#include "ui/common/placedForms.h"
#include "ui_componentTestForm.h"
#include "ui_layoutTestDialog.h"

namespace ui_test {

// A component form: placed by its client size, snapshot in its creation handler, design texts kept.
class ComponentTestForm : public ui::TLForm {
public:
    ComponentTestForm() {
        SetupDesign(design);
        SaveState();
    }
    Ui::ComponentTestForm design;
};

// A tool dialog: placed by its outer size and translated when created.
class LayoutTestDialog : public ui::TIForm {
public:
    LayoutTestDialog() {
        SetupDesign(design);
        ui::translateForm(*this);
    }
    Ui::LayoutTestDialog design;
};

} // namespace ui_test

#pragma once

namespace ui {
class TComponentForms;
}

namespace app {

class TMvMainForm;

// The rules and targets commands of the main window: Tools > "&Make rules" and "Show reservoir
// rules", Properties > "&Targets" and "&Rules". Added to the window's menus by their design names; they
// open the component forms.
void InstallRuleCommands(TMvMainForm& window, const ui::TComponentForms& forms);

} // namespace app

#pragma once

namespace app {

class TMvMainForm;

// The rules and targets commands of the main window: Tools > "&Make rules" and "Show reservoir
// rules", Properties > "&Targets" and "&Rules". Added to the window's menus by their design names.
void InstallRuleCommands(TMvMainForm& window);

} // namespace app

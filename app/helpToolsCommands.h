#pragma once

namespace ui {
class TComponentForms;
class TKvAboutInfo;
} // namespace ui

namespace app {

class TMvMainForm;

// The commands of the Properties menu's component tables, Tools > "&Validate scenario", the Results
// menu and Help > "About...".
void InstallTablesResultsAndAbout(TMvMainForm& window, const ui::TComponentForms& forms);

// Tools > "&Validate scenario": the current scenario's validation messages, or the word that it passed.
void InstallValidateCommand(TMvMainForm& window);

// Help > "About...": the program's about box, whose component is a child of the window.
void InstallAboutCommand(TMvMainForm& window);
ui::TKvAboutInfo* AboutInfo(const TMvMainForm& window);

} // namespace app

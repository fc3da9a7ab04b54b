#pragma once

namespace app {

class TMvMainForm;

// The program's long-lived forms: one global instance each, named by its form's design name, created at
// start in a fixed order and freed at exit.
extern TMvMainForm* MvMainForm;

// Creates the forms in their order. Each global is set before its form's creation handler runs, so the
// handler and whatever it calls already reach the form through it.
void CreateProgramForms();
// Frees them, the last created first, and clears their globals.
void FreeProgramForms();

} // namespace app

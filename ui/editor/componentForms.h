#pragma once

class QWidget;

namespace ui {

// The program's one instance of each component form, created at start-up and freed at exit.
void CreateComponentForms(QWidget* owner);
void FreeComponentForms();

} // namespace ui

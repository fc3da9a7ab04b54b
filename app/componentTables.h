#pragma once

namespace ui {
class TComponentForms;
}

namespace app {

class TMvMainForm;

// The Properties menu's tables of network components, Junctions to Water Treatment Plants: each
// shows the current scenario's components of one kind by their published properties, with the
// component forms for new and edited items, and rebuilds the drawing afterwards.
void InstallComponentTables(TMvMainForm& window, const ui::TComponentForms& forms);

} // namespace app

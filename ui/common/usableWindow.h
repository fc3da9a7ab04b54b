#pragma once

class QWidget;

namespace ui {

// Shows a window that must take the user's input, also when a modal window is open at that moment
// (a run started from a modal form, a graph opened from a modal editor): the window is then modal
// itself, above the other, until it hides; otherwise it shows as it is. A shown window stays as it is.
void ShowUsable(QWidget& window);

} // namespace ui

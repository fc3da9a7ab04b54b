#pragma once

#include <QString>

class QWidget;

namespace ui {

// Replaces every text of a form that its user reads (window title, captions, button and tab texts, list
// and combo items, header texts, menu and action texts, hints) by its translation in the text domain
// "pelorin". Texts a user types (edits, memos) stay as they are. Run once, when the form is created.
void translateForm(QWidget& form);

// A text of the catalogue in the text domain "pelorin", as Qt takes it.
QString translated(const char* text);

} // namespace ui

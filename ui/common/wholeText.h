#pragma once

class QLineEdit;
class QString;

namespace ui {

// Puts the text into the field and widens the field, when needed, so that the whole text shows: a
// number cut at its left edge reads as another number.
void SetWholeText(QLineEdit& field, const QString& text);

} // namespace ui

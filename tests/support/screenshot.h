#pragma once

#include <QString>

class QWidget;

namespace testing_support {

// Keeps a picture of the window when MORVANE_SCREENSHOTS names a folder, as <folder>/<name>.png.
void keepScreenshot(QWidget& form, const QString& name);

} // namespace testing_support

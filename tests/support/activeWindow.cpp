#include "tests/support/activeWindow.h"

#include <QTest>
#include <QWidget>

namespace testing_support {

bool waitUntilActive(QWidget& window) {
    QWidget& top = *window.window();
    top.activateWindow();
    // Not a measure of speed: only how long a loaded machine may take before it gives up.
    constexpr int kPatienceMs = 60000;
    return QTest::qWaitFor([&top] { return top.isActiveWindow(); }, kPatienceMs);
}

} // namespace testing_support

#pragma once

class QWidget;

namespace testing_support {

// Asks for the window to be activated and waits until it is the application's active window, where
// typing goes and where the focus is given. A busy machine delivers the activation late, so a test that
// types into a window just shown or reads the focus waits for it first. False when it never came.
bool waitUntilActive(QWidget& window);

} // namespace testing_support

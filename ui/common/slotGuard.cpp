#include "ui/common/slotGuard.h"

#include "platform/catalogue.h"
#include "platform/userPorts.h"

namespace ui {

namespace {

void showError(const char* message) noexcept {
    try {
        platform::showMessage(platform::MessageKind::Error, message);
    } catch (...) {
        // Nothing is left to tell the user with; the event loop must go on.
    }
}

} // namespace

void showSlotException(const std::exception& error) noexcept {
    showError(error.what());
}

void showUnknownSlotException() noexcept {
    try {
        showError(platform::tr("Unknown error").c_str());
    } catch (...) {
        showError("Unknown error");
    }
}

} // namespace ui

#include "platform/formatSettings.h"

namespace platform {

FormatSettings& formatSettings() {
    static FormatSettings settings;
    return settings;
}

FormatSettingsGuard::FormatSettingsGuard() : saved_(formatSettings()) {}

FormatSettingsGuard::FormatSettingsGuard(const FormatSettings& temporary) : saved_(formatSettings()) {
    formatSettings() = temporary;
}

FormatSettingsGuard::~FormatSettingsGuard() {
    formatSettings() = saved_;
}

void FormatSettingsGuard::setDecimalSeparator(char separator) {
    formatSettings().decimalSeparator = separator;
}

} // namespace platform

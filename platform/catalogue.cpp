#include "platform/catalogue.h"

#include "platform/programPaths.h"

#include <clocale>
#include <libintl.h>

namespace platform {

void initCatalogue(const std::filesystem::path& localeFolder) {
    // Only the message category follows the user: numbers are never formatted through the C locale.
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kTextDomain, localeFolder.c_str());
    bind_textdomain_codeset(kTextDomain, "UTF-8");
}

std::filesystem::path defaultLocaleFolder() {
    return programFolder() / "locale";
}

std::string tr(std::string_view english) {
    const std::string key(english);
    if (key.empty())
        return key; // an empty key would return the catalogue's header
    return dgettext(kTextDomain, key.c_str());
}

} // namespace platform

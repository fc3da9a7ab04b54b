#include "ui/editor/graphicNetworkErrors.h"

#include "platform/catalogue.h"
#include "platform/textFormat.h"

namespace ui {

std::string deletionRefusalMessage(std::string_view pattern, const std::string& id, std::string_view reason) {
    return platform::formatText(platform::tr(pattern), id) + "\n\r" + platform::tr(reason);
}

} // namespace ui

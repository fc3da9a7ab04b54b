#include "ui/common/propertyRows.h"

#include "model/network/modelTypes.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"

namespace ui {

void RaiseNotSupported() {
    throw platform::Exception(platform::tr("Operation not supported"));
}

std::string GetPropertyText(model::TPropertyKind kind, const model::TPropertyValue& value) {
    std::string text;
    switch (kind) {
    case model::TPropertyKind::Integer:
    case model::TPropertyKind::Enumeration:
        text = platform::formatInteger(model::PropertyAsInteger(value));
        break;
    case model::TPropertyKind::Float:
        text = platform::formatGeneral(model::PropertyAsFloat(value));
        break;
    case model::TPropertyKind::String:
        text = model::PropertyAsString(value);
        break;
    case model::TPropertyKind::Object:
        break;
    }
    return text == platform::formatInteger(model::kMissingInteger) ? std::string() : text;
}

} // namespace ui

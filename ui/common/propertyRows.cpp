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

model::TPropertyValue PropertyValueFromText(model::TPropertyKind kind, const std::string& text) {
    const bool blank = text.find_first_not_of(' ') == std::string::npos;
    switch (kind) {
    case model::TPropertyKind::Integer:
        return blank ? std::int64_t{model::kMissingInteger} : std::int64_t{platform::toInteger(text)};
    case model::TPropertyKind::Float:
        return blank ? model::kMissingValue : platform::toDouble(text);
    case model::TPropertyKind::Enumeration:
        return std::int64_t{platform::toInteger(text)};
    case model::TPropertyKind::String:
    case model::TPropertyKind::Object:
        break;
    }
    return text;
}

} // namespace ui

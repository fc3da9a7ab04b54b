#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// Fills a message pattern in the "%s", "%d", "%.2f" style that the program's catalogue keys use.
// Numbers take the process-wide decimal separator, never the C locale's.
namespace platform {

using FormatArg = std::variant<std::int64_t, double, std::string>;

// Supports %s, %d, %u, %x, %f, %g, %n and %% with optional '-', width and .precision.
// Raises EConvertError when the pattern and the arguments do not fit together.
std::string formatTextArgs(std::string_view pattern, const std::vector<FormatArg>& args);

template <typename T> FormatArg toFormatArg(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return std::int64_t{value};
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return static_cast<std::int64_t>(value);
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<double>(value);
    else
        return std::string(std::string_view(value));
}

template <typename... Args> std::string formatText(std::string_view pattern, const Args&... args) {
    return formatTextArgs(pattern, std::vector<FormatArg>{toFormatArg(args)...});
}

} // namespace platform

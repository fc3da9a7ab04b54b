#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The length of the longest prefix of `bytes` that is well-formed UTF-8 as RFC 3629 defines it: no
// overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut short.
std::size_t WellFormedUtf8Length(std::string_view bytes);

} // namespace platform

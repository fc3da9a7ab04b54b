#pragma once

#include <string>
#include <string_view>

// Delimited items, blank collapsing and Boolean texts.
namespace tslib {

// Item n (1-based; below 1 counts as 1) of `text` split at `delimiter`, as a view into `text`.
// A text with fewer items
// raises EListError "'text'\r\nThis string does not have that many items: n".
std::string_view GetDelimitedItem(std::string_view text, int n, char delimiter);
// 0 for an empty text, otherwise 1 + the number of delimiters.
int DelimitedItemCount(std::string_view text, char delimiter);
// The text without leading and trailing blanks, as a view into `text`.
std::string_view TrimBlanks(std::string_view text);
// Trims blanks at both ends and reduces every inner run of blanks to one.
std::string CollapseBlanks(std::string_view text);

// "True" or "False".
std::string BooleanToStr(bool value);
// "true" or "false" in any letter case; anything else raises platform::EConvertError.
bool StrToBoolean(std::string_view text);

// ASCII case helpers used by the library's case-insensitive keys.
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

} // namespace tslib

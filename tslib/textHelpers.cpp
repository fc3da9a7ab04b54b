#include "tslib/textHelpers.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "tslib/errors.h"

namespace tslib {

namespace {
char LowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

std::string_view GetDelimitedItem(std::string_view text, int n, char delimiter) {
    const int wanted = n < 1 ? 1 : n;
    std::size_t start = 0;
    for (int item = 1; item < wanted; ++item) {
        const std::size_t next = text.find(delimiter, start);
        if (next == std::string_view::npos)
            throw EListError("'" + std::string(text) + "'\r\n" +
                             platform::tr("This string does not have that many items: ") +
                             platform::formatInteger(n));
        start = next + 1;
    }
    const std::size_t end = text.find(delimiter, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

int DelimitedItemCount(std::string_view text, char delimiter) {
    if (text.empty())
        return 0;
    int count = 1;
    for (char c : text)
        if (c == delimiter)
            ++count;
    return count;
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string CollapseBlanks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    bool pendingBlank = false;
    for (char c : text) {
        if (c == ' ') {
            pendingBlank = !result.empty();
            continue;
        }
        if (pendingBlank)
            result += ' ';
        pendingBlank = false;
        result += c;
    }
    return result;
}

std::string BooleanToStr(bool value) {
    return value ? "True" : "False";
}

bool StrToBoolean(std::string_view text) {
    if (SameText(text, "true"))
        return true;
    if (SameText(text, "false"))
        return false;
    throw platform::EConvertError(std::string(text) + ": " +
                                  platform::tr("This string cannot be converted to a boolean value."));
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = UpperChar(c);
    return result;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i]))
            return false;
    return true;
}

} // namespace tslib

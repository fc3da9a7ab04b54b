#pragma once

#include "tslib/dates.h"

#include <optional>
#include <string>
#include <string_view>

// How the program's values travel as PostgreSQL text: the server's own output forms, never the
// user's locale.
namespace db {

// "yyyy-mm-dd hh:nn:ss" to the second.
std::string SqlDateTime(tslib::TDateTime date);
// Reads the server's timestamp text (fractions of a second are rounded to milliseconds).
// Raises platform::EConvertError.
tslib::TDateTime ParseSqlDateTime(std::string_view text);

// Shortest text that reads back as the same double.
std::string SqlFloat(double value);

} // namespace db

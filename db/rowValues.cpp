#include "db/rowValues.h"

#include "db/sqlValues.h"
#include "platform/numberText.h"

namespace db {

void TRowValues::set(std::string_view column, std::optional<std::string> value) {
    columns_.emplace_back(column);
    values_.push_back({std::move(value)});
}

void TRowValues::SetString(std::string_view column, const std::string& value) {
    set(column, value);
}

void TRowValues::SetInteger(std::string_view column, std::int32_t value) {
    set(column, platform::formatInteger(value));
}

void TRowValues::SetFloat(std::string_view column, double value) {
    set(column, SqlFloat(value));
}

void TRowValues::SetBoolean(std::string_view column, bool value) {
    set(column, value ? "t" : "f");
}

void TRowValues::SetDateTime(std::string_view column, tslib::TDateTime value) {
    set(column, SqlDateTime(value));
}

void TRowValues::SetNull(std::string_view column) {
    set(column, std::nullopt);
}

void TRowValues::SetInteger(std::string_view column, std::optional<std::int32_t> value) {
    if (value)
        SetInteger(column, *value);
    else
        SetNull(column);
}

TDBResult TRowValues::Insert(TDBConnection& connection, std::string_view table) const {
    std::string names;
    std::string placeholders;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        names += (i ? ", " : "") + columns_[i];
        placeholders += (i ? ", $" : "$") + platform::formatInteger(static_cast<std::int64_t>(i + 1));
    }
    return connection.Execute(
        "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + placeholders + ")", values_);
}

TDBResult TRowValues::Update(TDBConnection& connection, std::string_view table,
                             std::string_view condition) const {
    std::string assignments;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        assignments += (i ? ", " : "") + columns_[i] + " = $" +
                       platform::formatInteger(static_cast<std::int64_t>(i + 1));
    return connection.Execute(
        "UPDATE " + std::string(table) + " SET " + assignments + " " + std::string(condition), values_);
}

} // namespace db

#include "db/rowValues.h"

#include "db/dbErrors.h"
#include "db/sqlValues.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "platform/utf8Text.h"

#include <algorithm>

namespace db {

namespace {

// How much of a text the server takes as it is: well-formed UTF-8 and no NUL, at which the client
// library would cut the text.
std::size_t StorableLength(std::string_view text) {
    return std::min(platform::WellFormedUtf8Length(text), text.find('\0'));
}

} // namespace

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

std::string InsertStatement(std::string_view table, const std::vector<std::string>& columns,
                            std::size_t rows) {
    std::string names;
    for (std::size_t i = 0; i < columns.size(); ++i)
        names += (i ? ", " : "") + columns[i];
    std::string sql = "INSERT INTO " + std::string(table) + " (" + names + ") VALUES ";
    std::size_t parameter = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        sql += row ? ", (" : "(";
        for (std::size_t i = 0; i < columns.size(); ++i)
            sql += (i ? ", $" : "$") + platform::formatInteger(static_cast<std::int64_t>(++parameter));
        sql += ")";
    }
    return sql;
}

bool IsStorableText(std::string_view text) {
    return StorableLength(text) == text.size();
}

void RaiseUnstorableText(std::string_view table, std::string_view row, std::string_view column,
                         std::string_view text) {
    const std::size_t storable = StorableLength(text);
    const char* message =
        text[storable] == '\0'
            ? platform::N_("The value of %s in %s%s holds a NUL character, which the database cannot "
                           "store; it begins \"%s\".")
            : platform::N_("The value of %s in %s%s is not valid UTF-8 text, which the database cannot "
                           "store; the invalid bytes follow \"%s\".");
    throw EDatabaseError(platform::formatText(platform::tr(message), std::string(column), std::string(table),
                                              std::string(row), std::string(text.substr(0, storable))));
}

void TRowValues::CheckStorable(std::string_view table, std::string_view condition) const {
    const auto storablePart = [](const std::optional<std::string>& text) {
        return text ? text->substr(0, StorableLength(*text)) : std::string("NULL");
    };
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const std::optional<std::string>& text = values_[i].value;
        if (values_[i].binary || !text || IsStorableText(*text))
            continue;
        // The row by its condition, or else by its first column, which is its key in every table.
        const std::string row = !condition.empty() ? " " + std::string(condition)
                                : columns_.empty()
                                    ? std::string()
                                    : " (" + columns_[0] + " " + storablePart(values_[0].value) + ")";
        RaiseUnstorableText(table, row, columns_[i], *text);
    }
}

TDBResult TRowValues::Insert(TDBConnection& connection, std::string_view table) const {
    CheckStorable(table);
    return connection.Execute(InsertStatement(table, columns_, 1), values_);
}

TDBResult TRowValues::Update(TDBConnection& connection, std::string_view table,
                             std::string_view condition) const {
    CheckStorable(table, condition);
    std::string assignments;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        assignments += (i ? ", " : "") + columns_[i] + " = $" +
                       platform::formatInteger(static_cast<std::int64_t>(i + 1));
    return connection.Execute(
        "UPDATE " + std::string(table) + " SET " + assignments + " " + std::string(condition), values_);
}

} // namespace db

#pragma once

#include "db/dbConnection.h"
#include "tslib/dates.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// The values of one row, set column by column as the table datasets took them, then written in one
// statement. Every value travels as a parameter, so names and descriptions never become SQL text.
class TRowValues {
public:
    void SetString(std::string_view column, const std::string& value);
    void SetInteger(std::string_view column, std::int32_t value);
    void SetFloat(std::string_view column, double value);
    void SetBoolean(std::string_view column, bool value);
    void SetDateTime(std::string_view column, tslib::TDateTime value);
    void SetNull(std::string_view column);
    // NULL when absent.
    void SetInteger(std::string_view column, std::optional<std::int32_t> value);

    // "INSERT INTO table (columns) VALUES ($1 ...)".
    TDBResult Insert(TDBConnection& connection, std::string_view table) const;
    // "UPDATE table SET column = $n ... " + the condition, which holds only the program's own numbers.
    TDBResult Update(TDBConnection& connection, std::string_view table, std::string_view condition) const;

    const std::vector<std::string>& Columns() const { return columns_; }
    const std::vector<TDBParam>& Values() const { return values_; }

    // Raises EDatabaseError naming the table, the row (by the condition of an update, else by its
    // first column and value) and the column whose text holds a NUL or is not valid UTF-8: the client
    // library would cut the text at a NUL, and a text cut short is a text lost; the server refuses
    // bytes that are not UTF-8 with a message that names neither the row nor the column.
    void CheckStorable(std::string_view table, std::string_view condition = {}) const;

private:
    void set(std::string_view column, std::optional<std::string> value);

    std::vector<std::string> columns_;
    std::vector<TDBParam> values_;
};

// Whether the server takes the text as it is: well-formed UTF-8 without a NUL.
bool IsStorableText(std::string_view text);
// The error of CheckStorable for such a text of `column` in `table`; `row` names the row, as " (id 7)".
[[noreturn]] void RaiseUnstorableText(std::string_view table, std::string_view row, std::string_view column,
                                      std::string_view text);

// "INSERT INTO table (columns) VALUES ($1 ...), ($n ...)" for `rows` rows of these columns.
std::string InsertStatement(std::string_view table, const std::vector<std::string>& columns,
                            std::size_t rows);

} // namespace db

#pragma once

#include "tslib/dates.h"

#include <cstdint>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <string_view>

namespace db {

class TDBResult;

// One row of a result, read by column name as the datasets were (names fold to lower case, so
// "ID" and "id" are the same column; with duplicate names the first one counts).
class TDBRow {
public:
    TDBRow(const TDBResult& result, int row) : result_(result), row_(row) {}

    bool HasField(std::string_view name) const;
    bool IsNull(std::string_view name) const;
    std::string AsString(std::string_view name) const;        // NULL reads as empty
    std::int32_t AsInteger(std::string_view name) const;      // NULL reads as 0
    double AsFloat(std::string_view name) const;              // NULL reads as 0
    bool AsBoolean(std::string_view name) const;              // NULL reads as false
    tslib::TDateTime AsDateTime(std::string_view name) const; // NULL reads as 0
    std::string AsBytes(std::string_view name) const;         // a binary column's bytes
    // The first column, as the sequence queries read it.
    std::int32_t FirstAsInteger() const;

private:
    int column(std::string_view name) const;
    std::string_view text(int column) const;

    const TDBResult& result_;
    int row_;
};

// The rows of one statement; the result is read in full, not live.
class TDBResult {
public:
    explicit TDBResult(PGresult* result) : result_(result, &PQclear) {}

    int RecordCount() const { return PQntuples(result_.get()); }
    bool IsEmpty() const { return RecordCount() == 0; }
    TDBRow Row(int row) const { return TDBRow(*this, row); }
    // The number of rows a command changed ("DELETE 3" gives 3).
    int RowsAffected() const;

    PGresult* get() const { return result_.get(); }

private:
    std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

} // namespace db

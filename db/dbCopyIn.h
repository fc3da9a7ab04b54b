#pragma once

#include "db/dbConnection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db {

// Rows sent with one "COPY table (columns) FROM STDIN" in PostgreSQL's binary form, inside the
// connection's transaction (opened on demand, as Execute opens it): no statement text per row, and no
// text to escape or to parse on either side. The values must match the columns' types: integer, or
// text and bytea, whose binary form is their bytes.
//
// Finish raises a refusal of the server (a duplicate key, a constraint, a text that is not UTF-8) as
// EDatabaseError with the server's message, after rolling the transaction back as a failed statement
// does. A copy that is not finished (an exception on the way) is abandoned: the server keeps none of its
// rows and the transaction is rolled back. Either way the connection stays usable.
class TDBCopyIn {
public:
    // `columns`: the column list, "id, num".
    TDBCopyIn(TDBConnection& connection, std::string_view table, std::string_view columns);
    ~TDBCopyIn();
    TDBCopyIn(const TDBCopyIn&) = delete;
    TDBCopyIn& operator=(const TDBCopyIn&) = delete;

    // A new row of `fields` values, added next in the order of the columns.
    void StartRow(int fields);
    void AddInteger(std::int32_t value);
    // A text's or a binary value's bytes; nullopt is NULL.
    void AddBytes(std::optional<std::string_view> bytes);
    // Ends the copy: every row is in, or none is and the error is raised.
    void Finish();

private:
    void appendNumber(std::uint32_t value, int bytes);
    void send();
    // Ends the copy on the server, which drops every row when `abandon` gives a reason, and raises its
    // refusal.
    void end(const char* abandon);

    TDBConnection& connection_;
    std::string buffer_;
    bool open_ = false;
};

} // namespace db

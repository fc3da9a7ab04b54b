#pragma once

#include "db/dbConnection.h"
#include "db/rowValues.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Rows gathered for insertion and written a few statements at a time, one statement for many rows of
// one table and column list instead of one round trip per row. Every value still travels as a
// parameter. The rows go in when Flush is called, inside the caller's transaction; foreign keys must
// be deferred, since the tables go in the order they were first added, not in the order of their keys.
class TRowBatch {
public:
    explicit TRowBatch(TDBConnection& connection) : connection_(connection) {}

    // Refuses a row whose text the database cannot store at once, before anything is written.
    void Add(std::string_view table, const TRowValues& row);
    void Flush();

private:
    struct TGroup {
        std::string table;
        std::vector<std::string> columns;
        std::vector<TDBParam> values;
        std::size_t rows = 0;
    };

    TDBConnection& connection_;
    std::vector<TGroup> groups_;
};

} // namespace db

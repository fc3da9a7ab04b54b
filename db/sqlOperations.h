#pragma once

#include "db/dbConnection.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The small SQL operations of the database module; they work on any connection.
namespace db {

// "SET search_path TO " + list; a failure raises "Unable to set the search path "%s" for the data
// base scheme" without the server's text, a lost connection the loss told as a login that did not
// complete.
void SetSearchPath(TDBConnection& connection, std::string_view list);

// Runs one statement that returns no rows; failures pass to the caller.
void ExecSql(TDBConnection& connection, std::string_view sql);

// The sequence's next value. The value is used up even when the transaction is rolled back.
std::int32_t NextSequenceValue(TDBConnection& connection, std::string_view sequence);
// `count` next values of the sequence, drawn in one statement.
std::vector<std::int32_t> NextSequenceValues(TDBConnection& connection, std::string_view sequence, int count);
// The sequence's last_value (for a sequence never drawn from, its start value); 0 without a row.
std::int32_t LastSequenceValue(TDBConnection& connection, std::string_view sequence);

// Defers the named constraints for the rest of the current transaction, or all of them for an empty list.
void SetXFkDeferred(TDBConnection& connection, const std::vector<std::string>& names);
void SetAllConstraintsDeferred(TDBConnection& connection);

} // namespace db

#include "db/sqlOperations.h"

#include "db/dbErrors.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"

#include <algorithm>

namespace db {

namespace {

// Sequence and constraint names are the program's own; anything else would be pasted into SQL.
std::string_view checkedName(std::string_view name) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.';
    });
    if (!plain)
        throw EDatabaseError("Invalid name '" + std::string(name) + "'");
    return name;
}

} // namespace

void SetSearchPath(TDBConnection& connection, std::string_view list) {
    // Set in a transaction of its own: a rollback of later work would otherwise undo it.
    const bool hadTransaction = connection.InTransaction();
    try {
        ExecSql(connection, "SET search_path TO " + std::string(list));
        if (!hadTransaction)
            connection.Commit();
    } catch (const EConnectionLost& loss) {
        throw EConnectionLost(loss, platform::formatText(platform::tr("The login did not complete: the "
                                                                      "connection to the database was "
                                                                      "lost while the search path \"%s\" "
                                                                      "was being set."),
                                                         std::string(list)));
    } catch (const EDatabaseError&) {
        throw EDatabaseError(platform::formatText(
            platform::tr("Unable to set the search path \"%s\" for the data base scheme"),
            std::string(list)));
    }
}

void ExecSql(TDBConnection& connection, std::string_view sql) {
    connection.Execute(sql);
}

std::int32_t NextSequenceValue(TDBConnection& connection, std::string_view sequence) {
    const auto result = connection.Execute("SELECT nextval($1)", {{std::string(checkedName(sequence))}});
    return result.IsEmpty() ? -1 : result.Row(0).FirstAsInteger();
}

std::vector<std::int32_t> NextSequenceValues(TDBConnection& connection, std::string_view sequence,
                                             int count) {
    const auto result =
        connection.Execute("SELECT nextval($1) FROM generate_series(1, $2)",
                           {{std::string(checkedName(sequence))}, {platform::formatInteger(count)}});
    std::vector<std::int32_t> values;
    for (int row = 0; row < result.RecordCount(); ++row)
        values.push_back(result.Row(row).FirstAsInteger());
    return values;
}

std::int32_t LastSequenceValue(TDBConnection& connection, std::string_view sequence) {
    const auto result = connection.Execute("select last_value FROM " + std::string(checkedName(sequence)));
    return result.IsEmpty() ? 0 : result.Row(0).FirstAsInteger();
}

void SetXFkDeferred(TDBConnection& connection, const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names)
        list += (list.empty() ? "" : ", ") + std::string(checkedName(name));
    ExecSql(connection, "set constraints " + (list.empty() ? std::string("all") : list) + " deferred");
}

void SetAllConstraintsDeferred(TDBConnection& connection) {
    SetXFkDeferred(connection, {});
}

} // namespace db

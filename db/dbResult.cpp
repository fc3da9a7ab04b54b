#include "db/dbResult.h"

#include "db/dbErrors.h"
#include "db/sqlValues.h"
#include "platform/numberText.h"

namespace db {

int TDBResult::RowsAffected() const {
    const char* count = PQcmdTuples(result_.get());
    return count && *count ? platform::toInteger(count) : 0;
}

int TDBRow::column(std::string_view name) const {
    const int index = PQfnumber(result_.get(), std::string(name).c_str());
    if (index < 0)
        throw EDatabaseError("Field '" + std::string(name) + "' not found");
    return index;
}

std::string_view TDBRow::text(int column) const {
    return {PQgetvalue(result_.get(), row_, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row_, column))};
}

bool TDBRow::HasField(std::string_view name) const {
    return PQfnumber(result_.get(), std::string(name).c_str()) >= 0;
}

bool TDBRow::IsNull(std::string_view name) const {
    return PQgetisnull(result_.get(), row_, column(name)) != 0;
}

std::string TDBRow::AsString(std::string_view name) const {
    return std::string(text(column(name)));
}

std::int32_t TDBRow::AsInteger(std::string_view name) const {
    const auto value = text(column(name));
    return value.empty() ? 0 : platform::toInteger(value);
}

double TDBRow::AsFloat(std::string_view name) const {
    const auto value = text(column(name));
    return value.empty() ? 0.0 : platform::toDouble(value, '.');
}

bool TDBRow::AsBoolean(std::string_view name) const {
    return text(column(name)) == "t";
}

tslib::TDateTime TDBRow::AsDateTime(std::string_view name) const {
    const auto value = text(column(name));
    return value.empty() ? 0.0 : ParseSqlDateTime(value);
}

std::string TDBRow::AsBytes(std::string_view name) const {
    const std::string escaped(text(column(name)));
    std::size_t length = 0;
    std::unique_ptr<unsigned char, decltype(&PQfreemem)> bytes(
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(escaped.c_str()), &length), &PQfreemem);
    if (!bytes)
        throw EDatabaseError("Out of memory while reading field '" + std::string(name) + "'");
    return std::string(reinterpret_cast<const char*>(bytes.get()), length);
}

std::int32_t TDBRow::FirstAsInteger() const {
    if (PQnfields(result_.get()) < 1)
        throw EDatabaseError("Field index out of range");
    const auto value = text(0);
    return value.empty() ? 0 : platform::toInteger(value);
}

} // namespace db

#include "db/sqlValues.h"

#include "platform/exception.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlValuesTest, DateTimesTravelAsServerText) {
    const auto date = tslib::EncodeDateTime(2005, 1, 31, 13, 4, 5);
    EXPECT_EQ(db::SqlDateTime(date), "2005-01-31 13:04:05");
    EXPECT_EQ(db::SqlDateTime(0.0), "1899-12-30 00:00:00");
    EXPECT_EQ(db::ParseSqlDateTime("2005-01-31 13:04:05"), date);
    EXPECT_EQ(db::ParseSqlDateTime("2005-01-31"), tslib::EncodeDate(2005, 1, 31));
    EXPECT_EQ(db::ParseSqlDateTime("2005-01-31 13:04:05.25"),
              tslib::EncodeDateTime(2005, 1, 31, 13, 4, 5, 250));
}

TEST(SqlValuesTest, MalformedDateTimesAreRefused) {
    for (const char* text : {"", "2005-1-31", "2005-01-31T13:04:05", "2005-01-31 13:04",
                             "2005-13-01 00:00:00", "2005-01-31 13:04:05.x"})
        EXPECT_THROW(db::ParseSqlDateTime(text), platform::EConvertError) << text;
}

TEST(SqlValuesTest, FloatsReadBackExactly) {
    EXPECT_EQ(db::SqlFloat(0.1), "0.1");
    EXPECT_EQ(db::SqlFloat(-31111), "-31111");
    EXPECT_EQ(db::SqlFloat(1e-300), "1e-300");
}

} // namespace

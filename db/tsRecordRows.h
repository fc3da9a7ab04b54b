#pragma once

#include "db/dbConnection.h"
#include "tslib/timeseries.h"

#include <cstdint>
#include <vector>

namespace db {

// A section of a series: the series' id, the section's number in ts_records and its records.
struct TSeriesSection {
    std::int32_t Id = 0;
    std::int32_t Num = 0;
    const tslib::TTimeseries* Records = nullptr;
};

// The ts_records rows of the sections, in one COPY inside the caller's transaction. With
// n records, n of 40 or more: records 1 to 5 as text lines in top, 6 to n-5 as a zlib block in middle
// and n-4 to n as text lines in bottom; fewer: all of them in bottom, top and middle NULL. An empty
// section gets no row. A top or bottom the database cannot store raises EDatabaseError naming the
// column and the row, a refusal of the server its message; either way no row is kept.
void InsertTsRecordsSections(TDBConnection& connection, const std::vector<TSeriesSection>& sections);

} // namespace db

#include "tslib/builtInFlags.h"

#include <array>

namespace tslib {

namespace {

struct BuiltInFlag {
    const char* name;
    const char* width;
    const char* description;
};

// The descriptions are the program's texts as they stand, misspellings included.
constexpr std::array<BuiltInFlag, 28> kBuiltInFlags{{
    {"COMMENT", "1", "Do not use this flag; it is not supported yet."},
    {"RANGE", "1", "The value is out of range"},
    {"SPATIAL", "1", "The value is spatially inconsistent"},
    {"TEMPORAL", "1", "The value is temporally inconsistent"},
    {"INTERNAL", "1", "The value is internally inconsistent"},
    {"ESTIMATED", "1", "The value is estimated."},
    {"SUSPECT", "1", "Suspect value."},
    {"SNOW", "1", "It was snowing during measurment."},
    {"ICE", "1", "There was ice during measurement."},
    {"FROST", "1", "There was frost during measurment."},
    {"DIVE", "1", "The station was under water during measurement."},
    {"OVERFLOW", "1", "There was an overflow during measurement."},
    {"PUMP", "1", "The value given is during pumping."},
    {"LOGOVERRUN", "1", "The logger raised an overrun flag for this measurement."},
    {"LOGNOISY", "1", "The logger raised a noise flag for this measurement."},
    {"LOGOUTSIDE", "1", "The logger raised an outside limits flag for this measurement."},
    {"LOGRANGE", "1", "The logger raised a range flag for this measurement."},
    {"HOMOGEN", "1", "Do not use this flag; it is not supported yet."},
    {"INFILLING", "1", "The value is the result of infilling."},
    {"PENMAN", "1", "This value has been estimated using the Penman method."},
    {"DATEINSERT", "1",
     "A record with this date does not exist in the original time series; the record is the result of time "
     "step correction."},
    {"INCONSISTENT", "1", "The value has been found to be incorrect."},
    {"AUTO", "1",
     "The value has been calculated automatically from another time series, with unsupervised software."},
    {"MISSING", "1",
     "The value results from aggregating a time series of a smaller time step, but some of the source values "
     "were missing."},
    {"USER0", "1", "Flag for general use."},
    {"USER1", "1", "Flag for general use."},
    {"USER2", "1", "Flag for general use."},
    {"DUMMY2BIT", "2", "Dummy flag with 2 bit do not delete"},
}};

} // namespace

TBuiltInFlags::TBuiltInFlags() {
    Items().SetRowCount(static_cast<int>(kBuiltInFlags.size()));
    for (int row = 0; row < static_cast<int>(kBuiltInFlags.size()); ++row) {
        const BuiltInFlag& flag = kBuiltInFlags[static_cast<std::size_t>(row)];
        Items().SetCells(0, row, flag.name);
        Items().SetCells(1, row, flag.width);
        Items().SetCells(2, row, flag.description);
    }
}

} // namespace tslib

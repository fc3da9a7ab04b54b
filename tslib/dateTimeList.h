#pragma once

#include "tslib/dates.h"
#include "tslib/floatList.h"

// A list of date-times; the searches assume it is sorted ascending and compare in whole seconds.
namespace tslib {

class TDateTimeList : public TFloatList {
public:
    // The index of an item equal to `date` (to the second), else of the first later item; -1 when
    // every item is earlier.
    int FindPosition(TDateTime date) const;
    // The index of an item equal to `date` to the second, or -1. (Hides the exact TFloatList search.)
    int IndexOf(TDateTime date) const;
    // Inserts before an equal item, or appends when every item is earlier.
    int AddSorted(TDateTime date);
};

} // namespace tslib

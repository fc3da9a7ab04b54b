#include "tslib/dateTimeList.h"

namespace tslib {

int TDateTimeList::FindPosition(TDateTime date) const {
    int low = 0;
    int high = Count();
    // The first item not earlier than `date`, in whole seconds.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (DateTimeDiffSeconds(GetItem(middle), date) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low < Count() ? low : -1;
}

int TDateTimeList::IndexOf(TDateTime date) const {
    const int position = FindPosition(date);
    return position >= 0 && DateTimeDiffSeconds(GetItem(position), date) == 0 ? position : -1;
}

int TDateTimeList::AddSorted(TDateTime date) {
    const int position = FindPosition(date);
    if (position < 0)
        return Add(date);
    Insert(position, date);
    return position;
}

} // namespace tslib

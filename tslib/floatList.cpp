#include "tslib/floatList.h"

#include "platform/exception.h"
#include "tslib/arrayRoutines.h"
#include "tslib/errors.h"

namespace tslib {

namespace {
constexpr const char* kListIndexOutOfBounds = "List index out of bounds";
} // namespace

double TFloatList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        throw platform::ERangeError();
    return values_[static_cast<std::size_t>(index)];
}

void TFloatList::SetItem(int index, double value) {
    if (index < 0 || index > Count())
        throw EListError(kListIndexOutOfBounds);
    if (index == Count())
        values_.push_back(value);
    else
        values_[static_cast<std::size_t>(index)] = value;
}

int TFloatList::Add(double value) {
    values_.push_back(value);
    return Count() - 1;
}

void TFloatList::Insert(int index, double value) {
    if (index < 0 || index > Count())
        throw platform::ERangeError(kListIndexOutOfBounds);
    values_.insert(values_.begin() + index, value);
}

void TFloatList::Delete(int index) {
    if (index < 0 || index >= Count())
        throw platform::ERangeError();
    values_.erase(values_.begin() + index);
}

int TFloatList::IndexOf(double value) const {
    for (int i = 0; i < Count(); ++i)
        if (values_[static_cast<std::size_t>(i)] == value)
            return i;
    return -1;
}

int TFloatList::Remove(double value) {
    const int index = IndexOf(value);
    Delete(index);
    return index;
}

void TFloatList::Sort() {
    SortDoubleArray(values_, Count());
}

void TFloatList::Assign(const TFloatList& source) {
    if (&source == this)
        return;
    Clear();
    for (double value : source.values_)
        Add(value);
}

} // namespace tslib

#pragma once

#include <vector>

// A growable list of reals in insertion order.
namespace tslib {

class TFloatList {
public:
    virtual ~TFloatList() = default;

    int Count() const { return static_cast<int>(values_.size()); }
    // 0-based; an index outside the list raises platform::ERangeError.
    double GetItem(int index) const;
    double First() const { return GetItem(0); }
    double Last() const { return GetItem(Count() - 1); }
    // index == Count appends; a larger index raises EListError "List index out of bounds".
    void SetItem(int index, double value);
    int Add(double value);
    // index == Count appends; a larger index raises platform::ERangeError "List index out of bounds".
    void Insert(int index, double value);
    void Delete(int index);
    // The first index holding exactly `value`, or -1.
    int IndexOf(double value) const;
    // Deletes the first value equal to `value` and returns its index; raises ERangeError when absent.
    int Remove(double value);
    virtual void Clear() { values_.clear(); }
    void Sort();
    void Assign(const TFloatList& source);

    const std::vector<double>& Values() const { return values_; }

private:
    std::vector<double> values_;
};

} // namespace tslib

#pragma once

#include "model/network/net.h"
#include "tslib/errors.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

namespace model {

// Walks a list whose references are held as a base class, handing out the items' own class.
template <typename T, typename Stored> class TListIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    TListIterator() = default;
    explicit TListIterator(typename std::vector<Stored*>::const_iterator at) : at_(at) {}
    T* operator*() const { return static_cast<T*>(*at_); }
    TListIterator& operator++() {
        ++at_;
        return *this;
    }
    TListIterator operator++(int) {
        auto before = *this;
        ++at_;
        return before;
    }
    bool operator==(const TListIterator&) const = default;

private:
    typename std::vector<Stored*>::const_iterator at_;
};

// The plain ordered list of references: zero-based, append, remove by value, move. It never frees
// what it holds. The references are held as `Stored`, a base of T, so that a list can be declared,
// made and freed where T itself is only named; only the code that puts items in or takes them out
// needs T whole.
template <typename T, typename Stored = T> class TList {
public:
    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    T* Get(int index) const {
        checkIndex(index);
        return static_cast<T*>(items_[static_cast<std::size_t>(index)]);
    }
    T* operator[](int index) const { return Get(index); }
    T* First() const { return Get(0); }
    T* Last() const { return Get(Count() - 1); }

    int IndexOf(const T* item) const {
        const auto found = std::find(items_.begin(), items_.end(), static_cast<const Stored*>(item));
        return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
    }
    bool Contains(const T* item) const { return IndexOf(item) >= 0; }

    int Add(T* item) {
        items_.push_back(item);
        return Count() - 1;
    }
    // Takes the first occurrence out; -1 when the item is not held.
    int Remove(const T* item) {
        const int index = IndexOf(item);
        if (index >= 0)
            items_.erase(items_.begin() + index);
        return index;
    }
    void Delete(int index) {
        checkIndex(index);
        items_.erase(items_.begin() + index);
    }
    void Move(int from, int to) {
        checkIndex(from);
        checkIndex(to);
        Stored* item = items_[static_cast<std::size_t>(from)];
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, item);
    }
    void Exchange(int a, int b) {
        checkIndex(a);
        checkIndex(b);
        std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
    }
    void Clear() { items_.clear(); }

    // A copy of the references, for loops whose body may free items of this list.
    std::vector<T*> Snapshot() const { return std::vector<T*>(begin(), end()); }

    auto begin() const {
        if constexpr (std::is_same_v<T, Stored>)
            return items_.begin();
        else
            return TListIterator<T, Stored>(items_.begin());
    }
    auto end() const {
        if constexpr (std::is_same_v<T, Stored>)
            return items_.end();
        else
            return TListIterator<T, Stored>(items_.end());
    }

protected:
    std::vector<Stored*> items_;

private:
    void checkIndex(int index) const {
        if (index < 0 || index >= Count())
            tslib::ListIndexError(index);
    }
};

// Base of the scenario's typed lists, so that a list can name the list of its items' base class.
class TListNetBase {
public:
    explicit TListNetBase(const TListNetBase* parent) : parent_(parent) {}
    virtual ~TListNetBase() = default;
    TListNetBase(const TListNetBase&) = delete;
    TListNetBase& operator=(const TListNetBase&) = delete;

    const TListNetBase* Parent() const { return parent_; }
    // Frees the items still in the list, last one first.
    virtual void FreeAll() = 0;

private:
    const TListNetBase* parent_;
};

// A typed list of scenario items that owns them: destroying it frees the items still in it, last one
// first. The items take themselves out of every list in their destructors, and may free others. They
// are freed through `Owned`, whose destructor is virtual, so that the network scenario can own the
// lists of the items that the wings above it define.
template <typename T, typename Owned = TNet> class TListNet : public TListNetBase, public TList<T, Owned> {
public:
    explicit TListNet(const TListNetBase* parent = nullptr) : TListNetBase(parent) {}
    ~TListNet() override { FreeAll(); }

    void FreeAll() override {
        auto& items = this->items_;
        while (!items.empty()) {
            Owned* item = items.back();
            delete item;
            // An item that did not take itself out must not be freed twice.
            if (!items.empty() && items.back() == item)
                items.pop_back();
        }
    }

    // The first item with the id, scanning from index 0.
    bool FindByID(std::int32_t id, T*& item) const {
        for (Owned* candidate : this->items_)
            if (candidate->ID() == id) {
                item = static_cast<T*>(candidate);
                return true;
            }
        item = nullptr;
        return false;
    }

    // Frees every item the predicate picks; items freed meanwhile by a cascade are skipped.
    template <typename Predicate> void FreeWhere(Predicate pick) {
        for (T* item : this->Snapshot())
            if (this->Contains(item) && pick(*item))
                delete item;
    }
};

} // namespace model

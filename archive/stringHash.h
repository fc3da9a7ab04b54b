#pragma once

#include "archive/wideStrings.h"

#include <cstdint>
#include <memory>
#include <vector>

// The hash index behind name lookups in the central directory.
namespace archive {

// Buckets of singly linked chains of (key, value); a newer equal key shadows an older one.
class TAKStringHash {
public:
    explicit TAKStringHash(std::uint32_t size);
    virtual ~TAKStringHash();
    TAKStringHash(const TAKStringHash&) = delete;
    TAKStringHash& operator=(const TAKStringHash&) = delete;

    // h = (h rotated left by 2) xor code unit, over the key.
    virtual std::uint32_t HashKey(WideStringView key) const;
    // HashKey modulo the bucket count.
    std::uint32_t BucketOf(WideStringView key) const;

    void Add(WideStringView key, std::int32_t value);
    // Unlinks the first item of the key's chain with that key (and that value, unless `value` is -1).
    void Remove(WideStringView key, std::int32_t value = -1);
    // The value of the first equal item, or -1.
    std::int32_t Lookup(WideStringView key) const;
    void Clear();

    std::uint32_t BucketCount() const { return static_cast<std::uint32_t>(buckets_.size()); }

private:
    struct Item {
        WideString key;
        std::int32_t value;
        std::unique_ptr<Item> next;
    };

    std::vector<std::unique_ptr<Item>> buckets_;
};

// A string list with two lazily built indexes: whole strings to positions, and the names before "="
// to positions. Keys are lower-cased unless the list is case-sensitive. The list must stay unsorted. A key
// held at several positions (names that differ only in case) finds the last of them.
class TAKHashedStringList : public TTntStringList {
public:
    int IndexOf(WideStringView s) override;
    int IndexOfName(WideStringView name) override;
    void Delete(int index) override;
    void Clear() override;
    void SetCaseSensitive(bool caseSensitive) override;
    // Stores `s` at `index` and moves its key in the value index.
    void Replace(int index, const WideString& s);

    // The value index's bucket count, 0 while there is none.
    std::uint32_t ValueIndexBuckets() const { return valueIndex_ ? valueIndex_->BucketCount() : 0; }

protected:
    void InsertItem(int index, const WideString& s, TObjectRef object) override;

private:
    WideString KeyOf(WideStringView s) const;
    void UpdateValueIndex();
    void UpdateNameIndex();

    std::unique_ptr<TAKStringHash> valueIndex_;
    bool valueIndexValid_ = true;
    std::unique_ptr<TAKStringHash> nameIndex_;
    bool nameIndexValid_ = false;
};

} // namespace archive

#include "archive/stringHash.h"

#include <algorithm>

namespace archive {

namespace {
constexpr std::uint32_t kMinValueBuckets = 1000;
constexpr std::uint32_t kNameBuckets = 256;
constexpr int kStringsPerBucket = 5;
} // namespace

TAKStringHash::TAKStringHash(std::uint32_t size) : buckets_(std::max<std::uint32_t>(size, 1)) {}

TAKStringHash::~TAKStringHash() {
    Clear();
}

std::uint32_t TAKStringHash::HashKey(WideStringView key) const {
    std::uint32_t h = 0;
    for (const char16_t c : key)
        h = ((h << 2) | (h >> 30)) ^ c;
    return h;
}

std::uint32_t TAKStringHash::BucketOf(WideStringView key) const {
    return HashKey(key) % BucketCount();
}

void TAKStringHash::Add(WideStringView key, std::int32_t value) {
    auto& head = buckets_[BucketOf(key)];
    head = std::make_unique<Item>(Item{WideString(key), value, std::move(head)});
}

void TAKStringHash::Remove(WideStringView key, std::int32_t value) {
    std::unique_ptr<Item>* link = &buckets_[BucketOf(key)];
    while (*link) {
        if ((*link)->key == key && (value == -1 || (*link)->value == value)) {
            *link = std::move((*link)->next);
            return;
        }
        link = &(*link)->next;
    }
}

std::int32_t TAKStringHash::Lookup(WideStringView key) const {
    for (const Item* item = buckets_[BucketOf(key)].get(); item; item = item->next.get())
        if (item->key == key)
            return item->value;
    return -1;
}

void TAKStringHash::Clear() {
    // Unlink the chains iteratively: long chains would otherwise recurse deeply when freed.
    for (auto& head : buckets_)
        while (head)
            head = std::move(head->next);
}

int TAKHashedStringList::IndexOf(WideStringView s) {
    UpdateValueIndex();
    return valueIndex_->Lookup(KeyOf(s));
}

int TAKHashedStringList::IndexOfName(WideStringView name) {
    UpdateNameIndex();
    return nameIndex_->Lookup(KeyOf(name));
}

void TAKHashedStringList::Delete(int index) {
    TTntStringList::Delete(index);
    valueIndexValid_ = false;
    nameIndexValid_ = false;
}

void TAKHashedStringList::Clear() {
    TTntStringList::Clear();
    if (valueIndex_)
        valueIndex_->Clear();
    // Stale names would otherwise survive the strings they came from.
    nameIndexValid_ = false;
}

void TAKHashedStringList::SetCaseSensitive(bool caseSensitive) {
    TTntStringList::SetCaseSensitive(caseSensitive);
    valueIndexValid_ = false;
    nameIndexValid_ = false;
}

void TAKHashedStringList::Replace(int index, const WideString& s) {
    CheckIndex(index, Count() - 1);
    if (valueIndex_)
        valueIndex_->Remove(KeyOf(Get(index)), index);
    PutString(index, s);
    if (valueIndex_) {
        // Added in front, the key would shadow a later position that holds it too; the rebuild puts the
        // last in front again.
        if (valueIndex_->Lookup(KeyOf(s)) > index)
            valueIndexValid_ = false;
        else
            valueIndex_->Add(KeyOf(s), index);
    }
    nameIndexValid_ = false;
}

void TAKHashedStringList::InsertItem(int index, const WideString& s, TObjectRef object) {
    const bool appended = index == Count();
    TTntStringList::InsertItem(index, s, object);
    nameIndexValid_ = false;
    if (!valueIndex_ || !valueIndexValid_)
        return;
    if (!appended) {
        valueIndexValid_ = false;
        return;
    }
    valueIndex_->Add(KeyOf(s), index);
    if (Count() > kStringsPerBucket * static_cast<int>(valueIndex_->BucketCount())) {
        valueIndex_.reset();
        valueIndexValid_ = false;
    }
}

WideString TAKHashedStringList::KeyOf(WideStringView s) const {
    return CaseSensitive() ? WideString(s) : UniLowerCase(s);
}

void TAKHashedStringList::UpdateValueIndex() {
    if (valueIndex_ && valueIndexValid_)
        return;
    if (valueIndex_)
        valueIndex_->Clear();
    else
        valueIndex_ = std::make_unique<TAKStringHash>(std::max<std::uint32_t>(Count(), kMinValueBuckets));
    for (int i = 0; i < Count(); ++i)
        valueIndex_->Add(KeyOf(Get(i)), i);
    valueIndexValid_ = true;
}

void TAKHashedStringList::UpdateNameIndex() {
    if (nameIndex_ && nameIndexValid_)
        return;
    if (nameIndex_)
        nameIndex_->Clear();
    else
        nameIndex_ = std::make_unique<TAKStringHash>(kNameBuckets);
    for (int i = 0; i < Count(); ++i) {
        const WideString s = Get(i);
        const auto separator = s.find(u'=');
        if (separator != WideString::npos)
            nameIndex_->Add(KeyOf(WideStringView(s).substr(0, separator)), i);
    }
    nameIndexValid_ = true;
}

} // namespace archive

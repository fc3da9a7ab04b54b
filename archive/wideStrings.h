#pragma once

#include "archive/streams.h"
#include "archive/wideText.h"

#include <functional>
#include <utility>
#include <vector>

// Lists of UTF-16 strings with an object reference beside each string (not owned): the base
// behaviour, the text-file aware list and the array-backed list with sorting and duplicates.
namespace archive {

using TObjectRef = void*;

// The string-list errors: "List index out of bounds (%d)" and the sorted-list refusals.
class EStringListError : public platform::Exception {
public:
    using Exception::Exception;
};

class TWideStrings {
public:
    virtual ~TWideStrings() = default;

    virtual WideString Get(int index) const = 0;
    virtual int Count() const = 0;
    virtual int Capacity() const { return Count(); }
    virtual TObjectRef GetObject(int) const { return nullptr; }
    // Every string followed by carriage return and line feed.
    virtual WideString JoinedText() const;
    virtual void Put(int index, const WideString& s);
    virtual void PutObject(int, TObjectRef) {}
    virtual void SetCapacity(int) {}
    // Splits at CR, LF, CR LF and U+2028; a final line break adds no empty string.
    virtual void SetJoinedText(WideStringView text);
    virtual int CompareStrings(WideStringView a, WideStringView b) const;
    virtual int Add(const WideString& s);
    virtual int AddObject(const WideString& s, TObjectRef object);
    virtual void AddWideStrings(const TWideStrings& list);
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Exchange(int i, int j);
    virtual int IndexOf(WideStringView s);
    virtual int IndexOfName(WideStringView name);
    virtual int IndexOfObject(TObjectRef object) const;
    virtual void Insert(int index, const WideString& s) = 0;
    virtual void InsertObject(int index, const WideString& s, TObjectRef object);
    virtual void LoadFromFile(WideStringView fileName);
    // The rest of the stream as UTF-16 little-endian code units.
    virtual void LoadFromStream(TStream& stream);
    virtual void Move(int from, int to);
    virtual void SaveToFile(WideStringView fileName);
    // The joined text as UTF-16 little-endian, without a mark.
    virtual void SaveToStream(TStream& stream) const;

    void BeginUpdate();
    void EndUpdate();
    // Same count and every pair of strings equal code unit by code unit.
    bool Equals(const TWideStrings& other) const;
    void Assign(const TWideStrings& source);

    char16_t NameValueSeparator() const { return nameValueSeparator_; }
    void SetNameValueSeparator(char16_t separator) { nameValueSeparator_ = separator; }

protected:
    // Called when an update begins (true) and when the outermost one ends (false).
    virtual void SetUpdateState(bool) {}
    int UpdateCount() const { return updateCount_; }

private:
    char16_t nameValueSeparator_ = u'=';
    int updateCount_ = 0;
};

enum class TTntCharSet { Ansi = 0, Utf16LE = 1, Utf16BE = 2, Utf8 = 3 };

// Lists that read and write text files with byte-order marks.
class TTntStrings : public TWideStrings {
public:
    // Detects the character set by its mark and remembers it.
    void LoadFromFile(WideStringView fileName) override;
    void LoadFromStream(TStream& stream) override { LoadFromStreamDetect(stream, true); }
    virtual void LoadFromStreamDetect(TStream& stream, bool detect);
    // Writes the mark FF FE, then the joined text as UTF-16 little-endian.
    void SaveToStream(TStream& stream) const override { SaveToStreamMarked(stream, true); }
    virtual void SaveToStreamMarked(TStream& stream, bool withMark) const;

    TTntCharSet LastFileCharSet() const { return lastFileCharSet_; }

    // The character set announced at the stream's position; a mark found is consumed.
    static TTntCharSet DetectCharSet(TStream& stream);

private:
    TTntCharSet lastFileCharSet_ = TTntCharSet::Utf16LE;
};

enum class TDuplicates { dupIgnore = 0, dupAccept = 1, dupError = 2 };

class TTntStringList : public TTntStrings {
public:
    using TCompare = std::function<int(TTntStringList& list, int a, int b)>;

    WideString Get(int index) const override;
    int Count() const override { return static_cast<int>(items_.size()); }
    int Capacity() const override { return capacity_; }
    TObjectRef GetObject(int index) const override;
    void Put(int index, const WideString& s) override;
    void PutObject(int index, TObjectRef object) override;
    void SetCapacity(int capacity) override;
    int CompareStrings(WideStringView a, WideStringView b) const override;
    int Add(const WideString& s) override;
    int AddObject(const WideString& s, TObjectRef object) override;
    void Clear() override;
    void Delete(int index) override;
    void Exchange(int i, int j) override;
    int IndexOf(WideStringView s) override;
    int IndexOfName(WideStringView name) override;
    void Insert(int index, const WideString& s) override;
    void InsertObject(int index, const WideString& s, TObjectRef object) override;

    // Binary search of a sorted list; `index` is where the string is or would go.
    virtual bool Find(WideStringView s, int& index) const;
    virtual void Sort();
    virtual void CustomSort(const TCompare& compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
    bool CaseSensitive() const { return caseSensitive_; }
    virtual void SetCaseSensitive(bool caseSensitive);

protected:
    virtual void InsertItem(int index, const WideString& s, TObjectRef object);
    void CheckIndex(int index, int limit) const;
    void PutString(int index, const WideString& s) { items_[static_cast<std::size_t>(index)].first = s; }

private:
    void Grow();
    void QuickSort(int low, int high, const TCompare& compare);

    std::vector<std::pair<WideString, TObjectRef>> items_;
    int capacity_ = 0;
    bool sorted_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    bool caseSensitive_ = false;
};

} // namespace archive

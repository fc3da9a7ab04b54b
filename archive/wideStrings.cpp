#include "archive/wideStrings.h"

#include "archive/codePages.h"
#include "archive/wideFiles.h"
#include "platform/textFormat.h"

namespace archive {

namespace {

int compareCodeUnits(WideStringView a, WideStringView b) {
    const int result = a.compare(b);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

void writeUtf16LE(TStream& stream, WideStringView text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

std::string readRest(TStream& stream) {
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(0, stream.Size() - stream.Position())),
                      '\0');
    bytes.resize(
        static_cast<std::size_t>(stream.Read(bytes.data(), static_cast<std::int64_t>(bytes.size()))));
    return bytes;
}

WideString utf16Text(std::string_view bytes, bool bigEndian) {
    WideString text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        text += static_cast<char16_t>(lo | (hi << 8));
    }
    return text;
}

class UpdateScope {
public:
    explicit UpdateScope(TWideStrings& list) : list_(list) { list_.BeginUpdate(); }
    ~UpdateScope() { list_.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TWideStrings& list_;
};

} // namespace

WideString TWideStrings::JoinedText() const {
    WideString text;
    for (int i = 0; i < Count(); ++i)
        text += Get(i) + u"\r\n";
    return text;
}

void TWideStrings::Put(int index, const WideString& s) {
    const UpdateScope update(*this);
    const TObjectRef object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
}

void TWideStrings::SetJoinedText(WideStringView text) {
    const UpdateScope update(*this);
    Clear();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n' || c == u'\x2028') {
            Add(WideString(text.substr(start, i - start)));
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        Add(WideString(text.substr(start)));
}

int TWideStrings::CompareStrings(WideStringView a, WideStringView b) const {
    return compareCodeUnits(UniUpperCase(a), UniUpperCase(b));
}

int TWideStrings::Add(const WideString& s) {
    const int index = Count();
    Insert(index, s);
    return index;
}

int TWideStrings::AddObject(const WideString& s, TObjectRef object) {
    const int index = Add(s);
    PutObject(index, object);
    return index;
}

void TWideStrings::AddWideStrings(const TWideStrings& list) {
    const UpdateScope update(*this);
    for (int i = 0; i < list.Count(); ++i)
        AddObject(list.Get(i), list.GetObject(i));
}

void TWideStrings::Exchange(int i, int j) {
    const UpdateScope update(*this);
    const WideString s = Get(i);
    const TObjectRef object = GetObject(i);
    Put(i, Get(j));
    PutObject(i, GetObject(j));
    Put(j, s);
    PutObject(j, object);
}

int TWideStrings::IndexOf(WideStringView s) {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0)
            return i;
    return -1;
}

int TWideStrings::IndexOfName(WideStringView name) {
    for (int i = 0; i < Count(); ++i) {
        const WideString s = Get(i);
        const auto separator = s.find(nameValueSeparator_);
        if (separator != WideString::npos &&
            CompareStrings(WideStringView(s).substr(0, separator), name) == 0)
            return i;
    }
    return -1;
}

int TWideStrings::IndexOfObject(TObjectRef object) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

void TWideStrings::InsertObject(int index, const WideString& s, TObjectRef object) {
    Insert(index, s);
    PutObject(index, object);
}

void TWideStrings::LoadFromFile(WideStringView fileName) {
    TTntFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TWideStrings::LoadFromStream(TStream& stream) {
    const UpdateScope update(*this);
    SetJoinedText(utf16Text(readRest(stream), false));
}

void TWideStrings::Move(int from, int to) {
    if (from == to)
        return;
    const UpdateScope update(*this);
    const WideString s = Get(from);
    const TObjectRef object = GetObject(from);
    Delete(from);
    InsertObject(to, s, object);
}

void TWideStrings::SaveToFile(WideStringView fileName) {
    TTntFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

void TWideStrings::SaveToStream(TStream& stream) const {
    writeUtf16LE(stream, JoinedText());
}

void TWideStrings::BeginUpdate() {
    if (updateCount_++ == 0)
        SetUpdateState(true);
}

void TWideStrings::EndUpdate() {
    if (--updateCount_ == 0)
        SetUpdateState(false);
}

bool TWideStrings::Equals(const TWideStrings& other) const {
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i))
            return false;
    return true;
}

void TWideStrings::Assign(const TWideStrings& source) {
    if (&source == this)
        return;
    const UpdateScope update(*this);
    Clear();
    nameValueSeparator_ = source.nameValueSeparator_;
    AddWideStrings(source);
}

void TTntStrings::LoadFromFile(WideStringView fileName) {
    TTntFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    lastFileCharSet_ = DetectCharSet(stream);
    stream.SetPosition(0);
    LoadFromStream(stream);
}

TTntCharSet TTntStrings::DetectCharSet(TStream& stream) {
    const std::int64_t start = stream.Position();
    const std::int64_t left = stream.Size() - start;
    unsigned char mark[3] = {};
    if (left > 1) {
        stream.ReadBuffer(mark, 2);
        if (mark[0] == 0xFF && mark[1] == 0xFE)
            return TTntCharSet::Utf16LE;
        if (mark[0] == 0xFE && mark[1] == 0xFF)
            return TTntCharSet::Utf16BE;
        stream.SetPosition(start);
    }
    if (left > 2) {
        stream.ReadBuffer(mark, 3);
        if (mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
            return TTntCharSet::Utf8;
        stream.SetPosition(start);
    }
    return TTntCharSet::Ansi;
}

void TTntStrings::LoadFromStreamDetect(TStream& stream, bool detect) {
    const TTntCharSet charSet = detect ? DetectCharSet(stream) : TTntCharSet::Utf16LE;
    const std::string bytes = readRest(stream);
    WideString text;
    switch (charSet) {
    case TTntCharSet::Utf16LE:
    case TTntCharSet::Utf16BE:
        text = utf16Text(bytes, charSet == TTntCharSet::Utf16BE);
        break;
    case TTntCharSet::Utf8:
        text = Utf8Decode(bytes);
        break;
    case TTntCharSet::Ansi:
        text = UniFromCodePage(bytes, CP_DEFAULT);
        break;
    }
    const UpdateScope update(*this);
    SetJoinedText(text);
}

void TTntStrings::SaveToStreamMarked(TStream& stream, bool withMark) const {
    if (withMark)
        writeUtf16LE(stream, u"\xFEFF");
    writeUtf16LE(stream, JoinedText());
}

WideString TTntStringList::Get(int index) const {
    CheckIndex(index, Count() - 1);
    return items_[static_cast<std::size_t>(index)].first;
}

TObjectRef TTntStringList::GetObject(int index) const {
    CheckIndex(index, Count() - 1);
    return items_[static_cast<std::size_t>(index)].second;
}

void TTntStringList::Put(int index, const WideString& s) {
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, Count() - 1);
    PutString(index, s);
}

void TTntStringList::PutObject(int index, TObjectRef object) {
    CheckIndex(index, Count() - 1);
    items_[static_cast<std::size_t>(index)].second = object;
}

void TTntStringList::SetCapacity(int capacity) {
    capacity_ = std::max(capacity, Count());
    items_.reserve(static_cast<std::size_t>(capacity_));
}

int TTntStringList::CompareStrings(WideStringView a, WideStringView b) const {
    const int withoutCase = TWideStrings::CompareStrings(a, b);
    if (!caseSensitive_ || withoutCase != 0)
        return withoutCase;
    return compareCodeUnits(a, b);
}

int TTntStringList::Add(const WideString& s) {
    return AddObject(s, nullptr);
}

int TTntStringList::AddObject(const WideString& s, TObjectRef object) {
    int index = Count();
    if (sorted_ && Find(s, index)) {
        if (duplicates_ == TDuplicates::dupIgnore)
            return index;
        if (duplicates_ == TDuplicates::dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, s, object);
    return index;
}

void TTntStringList::Clear() {
    items_.clear();
    items_.shrink_to_fit();
    capacity_ = 0;
}

void TTntStringList::Delete(int index) {
    CheckIndex(index, Count() - 1);
    items_.erase(items_.begin() + index);
}

void TTntStringList::Exchange(int i, int j) {
    CheckIndex(i, Count() - 1);
    CheckIndex(j, Count() - 1);
    std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
}

int TTntStringList::IndexOf(WideStringView s) {
    if (!sorted_)
        return TWideStrings::IndexOf(s);
    int index = 0;
    return Find(s, index) ? index : -1;
}

int TTntStringList::IndexOfName(WideStringView name) {
    if (!sorted_)
        return TWideStrings::IndexOfName(name);
    const WideString key = WideString(name) + NameValueSeparator();
    int index = 0;
    Find(key, index);
    if (index < Count() && CompareStrings(WideStringView(Get(index)).substr(0, key.size()), key) == 0)
        return index;
    return -1;
}

void TTntStringList::Insert(int index, const WideString& s) {
    InsertObject(index, s, nullptr);
}

void TTntStringList::InsertObject(int index, const WideString& s, TObjectRef object) {
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    InsertItem(index, s, object);
}

bool TTntStringList::Find(WideStringView s, int& index) const {
    bool found = false;
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareStrings(items_[static_cast<std::size_t>(mid)].first, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                if (duplicates_ != TDuplicates::dupAccept)
                    low = mid;
            }
        }
    }
    index = low;
    return found;
}

void TTntStringList::Sort() {
    CustomSort([](TTntStringList& list, int a, int b) {
        return list.CompareStrings(list.items_[static_cast<std::size_t>(a)].first,
                                   list.items_[static_cast<std::size_t>(b)].first);
    });
}

void TTntStringList::CustomSort(const TCompare& compare) {
    if (!sorted_ && Count() > 1)
        QuickSort(0, Count() - 1, compare);
}

void TTntStringList::SetSorted(bool sorted) {
    if (sorted == sorted_)
        return;
    if (sorted)
        Sort();
    sorted_ = sorted;
}

void TTntStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == caseSensitive_)
        return;
    caseSensitive_ = caseSensitive;
    if (sorted_) {
        sorted_ = false;
        SetSorted(true);
    }
}

void TTntStringList::InsertItem(int index, const WideString& s, TObjectRef object) {
    if (Count() == capacity_)
        Grow();
    items_.insert(items_.begin() + index, {s, object});
}

void TTntStringList::CheckIndex(int index, int limit) const {
    if (index < 0 || index > limit)
        throw EStringListError(platform::formatText("List index out of bounds (%d)", index));
}

void TTntStringList::Grow() {
    const int delta = capacity_ > 64 ? capacity_ / 4 : capacity_ > 8 ? 16 : 4;
    SetCapacity(capacity_ + delta);
}

void TTntStringList::QuickSort(int low, int high, const TCompare& compare) {
    // The middle element is the pivot, followed by its index through the exchanges.
    do {
        int i = low;
        int j = high;
        int pivot = (low + high) / 2;
        do {
            while (compare(*this, i, pivot) < 0)
                ++i;
            while (compare(*this, j, pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
                if (pivot == i)
                    pivot = j;
                else if (pivot == j)
                    pivot = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j)
            QuickSort(low, j, compare);
        low = i;
    } while (low < high);
}

} // namespace archive

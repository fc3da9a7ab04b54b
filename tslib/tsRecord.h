#pragma once

#include "tslib/dates.h"
#include "tslib/tsTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tslib {

class TTimeseries;

// What keeps a record from taking a value.
enum class TBadValue {
    NotFinite,  // a NaN or an infinity (platform::EConvertError)
    NotANumber, // a text that is no number (platform::EConvertError)
    TooLarge,   // beyond the largest single-precision value (platform::EOverflow)
};
// Raises the exception of `problem` for the value `text` that the record of `series` (may be null) at
// `date` would take. The message names the series, by its name or title when it has one, the date and
// the text, cut after 40 characters.
[[noreturn]] void RaiseBadValue(TBadValue problem, const TTimeseries* series, TDateTime date,
                                std::string_view text);
// The value of a record read from `text` (trimmed, not blank) as the C library's strtod reads it,
// rounded to single precision; a text that is no number or beyond the largest single is refused
// (RaiseBadValue for the record of `series` at `date`).
float RecordValueFromText(std::string_view text, char decimalSeparator, const TTimeseries* series,
                          TDateTime date);
// The texts the program once wrote for values that are not finite numbers ("NAN", "INF", "-INF").
bool IsNonFiniteText(std::string_view text);

// One record of a series: a date in whole seconds, a single-precision value or a null mark, a
// 32-bit flag word and a status. Records of a series are created and owned by the series; changes
// made through a record mark the series modified and notify its listeners.
class TTsRecord {
public:
    // A value that is not a finite number is refused unless the record is null.
    TTsRecord(TTimeseries* owner, TTsRecordStatus status, std::uint32_t flags, double value, bool isNull,
              TDateTime date);
    TTsRecord(const TTsRecord&) = delete;

    TTimeseries* Owner() const { return owner_; }
    TDateTime Date() const { return date_; }
    TTsRecordStatus Status() const { return status_; }
    std::uint32_t Flags() const { return flags_; }
    bool IsNull() const { return isNull_; }
    // The stored single-precision value, meaningless while null.
    float Value() const { return value_; }

    // Copies date, status, flags, null mark and value (not the owner).
    void Assign(const TTsRecord& source);

    // Raises EValueIsNull "<date>: Missing value" when null.
    double AsFloat() const;
    // A value that is not a finite number, or that single precision cannot hold, is refused
    // (RaiseBadValue) and nothing changes; any other is rounded to single precision.
    void SetAsFloat(double value);
    void SetAsInteger(std::int32_t value);
    void SetNull();
    // Fixed notation with the owner's precision and the process-wide decimal separator; empty when null.
    std::string GetAsString() const;
    // Blank text makes the record null; other texts are read with the process-wide decimal separator.
    void SetAsString(std::string_view text);
    // The date as text by the owner's time step ("yyyy-mm-dd hh:nn", "yyyy-mm", "1998-99", "1998").
    std::string GetDateString() const;

    void SetFlags(std::uint32_t flags);
    std::uint32_t GetFlagValue(std::string_view name) const;
    // Refuses values outside 0 .. 2^width - 1.
    void SetFlagValue(std::string_view name, std::int64_t value);
    // NAME for one-bit flags and NAME=value for wider ones, joined by `delimiter`.
    std::string GetFlagsText(char delimiter) const;
    std::string GetFlagString() const { return GetFlagsText(' '); }
    // Sets the whole flag word from items NAME or NAME=value; restores the old word on failure.
    void SetFlagsText(std::string_view text, char delimiter);
    void SetFlagString(std::string_view text) { SetFlagsText(text, ' '); }

    // Only for records without owner: a series keeps its records' dates.
    void SetDate(TDateTime date);
    void SetStatus(TTsRecordStatus status);

    // The moment the record stands for: its date, or for monthly and annual series the end of its
    // period shifted by 30 or 15 seconds (or by the series' date offset when `useOffset`).
    TDateTime GetActualDate(bool useOffset) const;

private:
    friend class TTimeseries;
    friend class TRecordPool;

    // The pool puts a new record in the place a deleted one left.
    TTsRecord& operator=(const TTsRecord&) = default;

    const TTimeseries& FlagOwner() const;
    void AfterValueChange();
    void NotifyOwnerOfChange();

    TTimeseries* owner_;
    TDateTime date_;
    TTsRecordStatus status_;
    std::uint32_t flags_;
    float value_;
    bool isNull_;
};

} // namespace tslib

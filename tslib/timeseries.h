#pragma once

#include "tslib/dateTimeList.h"
#include "tslib/dates.h"
#include "tslib/flags.h"
#include "tslib/recordArena.h"
#include "tslib/recordPool.h"
#include "tslib/tsRecord.h"
#include "tslib/tsTypes.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tslib {

// Descriptions the database layer fills when it loads a series; never copied or written to files.
struct TSeriesDescription {
    std::string EntityTypeName;
    std::string EntityText;
    std::string SeriesTypeName;
    std::string VariableName;
    std::string TimeStepName;
    std::string InfoText; // several lines combining the texts above
};

using TListenerId = std::uint64_t;

// One time series: records kept in date order and compared in whole seconds, the header that says
// how the dates are spaced and what the values mean, 32 flag definitions and two kinds of listeners
// (change: values, flags, status, title, precision, modified mark; structure: records added or
// removed, time step, offset, hydrological year, variable type).
class TTimeseries {
public:
    TTimeseries();
    explicit TTimeseries(const TFlags& flags);
    static std::unique_ptr<TTimeseries> CreateWithFlagString(std::string_view definitions);
    virtual ~TTimeseries();
    TTimeseries(const TTimeseries&) = delete;
    TTimeseries& operator=(const TTimeseries&) = delete;

    // Records. Indexes outside the list raise EListError.
    int Count() const { return static_cast<int>(records_.size()); }
    TTsRecord& Items(int index);
    const TTsRecord& Items(int index) const;
    TTsRecord& First() { return Items(0); }
    const TTsRecord& First() const { return Items(0); }
    TTsRecord& Last() { return Items(Count() - 1); }
    const TTsRecord& Last() const { return Items(Count() - 1); }

    // Appends without ordering check; the date must match the time-step constraints.
    virtual int Add(const TNewRecord& record);
    virtual int InsertAt(int index, const TNewRecord& record);
    // Inserts in date order; ERecordAlreadyExists when a record has that date.
    virtual int Insert(const TNewRecord& record);
    void Delete(int index);
    void Clear();
    // Room for `count` more records at once, for a reader that appends them in several parts.
    void ReserveRecords(std::size_t count);
    // `parts`, when given, are the date's own (a reader that has them saves decoding the date).
    bool DateMatchesConstraints(TDateTime date, const TDateParts* parts = nullptr) const;

    // Searches in whole seconds; -1 when nothing fits.
    int IndexOf(TDateTime date) const;
    int FirstIndexOnOrAfter(TDateTime date) const;
    int LastIndexOnOrBefore(TDateTime date) const;
    // Ties go to the later record.
    int NearestIndexOf(TDateTime date) const;
    int IndexOfActualDate(TDateTime date, bool useOffset) const;

    // Header, id, modified mark and flag definitions; no records, no listeners, no notification.
    virtual void AssignProperties(const TTimeseries& source);
    // Header and a copy of every record.
    void Assign(const TTimeseries& source);

    // Plain properties (no notification).
    int ID() const { return id_; }
    void SetID(int id) { id_ = id; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    int Variable() const { return variable_; }
    void SetVariable(int variable) { variable_ = variable; }
    const std::string& MUnit() const { return munit_; }
    void SetMUnit(const std::string& unit) { munit_ = unit; }
    const std::string& Comment() const { return comment_; }
    void SetComment(const std::string& comment) { comment_ = comment; }
    bool Calculated() const { return calculated_; }
    void SetCalculated(bool calculated) { calculated_ = calculated; }
    TSeriesDescription& Description() { return description_; }
    const TSeriesDescription& Description() const { return description_; }

    // Properties with rules.
    TTimeStep TimeStep() const { return timeStep_; }
    void SetTimeStep(TTimeStep step);
    bool TimeStepStrict() const { return timeStepStrict_; }
    void SetStrictTimeStep(bool strict);
    double GetDateOffset() const;
    void SetDateOffset(double days);
    bool DateOffsetUnspecified() const { return dateOffsetUnspecified_; }
    void SetDateOffsetUnspecified(bool value);
    bool GetHydrologicalYear() const;
    void SetHydrologicalYear(bool value);
    TVariableType VariableType() const { return variableType_; }
    void SetVariableType(TVariableType type);
    bool Modified() const { return modified_; }
    void SetModified(bool value);
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    int Precision() const { return precision_; }
    void SetPrecision(int precision);
    // Recomputes the offset of a strict fixed-step series from its first record.
    void UpdateDateOffset();

    const TFlagDefinitions& FlagDefinitions() const { return flagDefinitions_; }
    void SetFlagDefinitions(std::string_view text) { flagDefinitions_.SetText(text); }
    std::string GetFlagDefinitions() const { return flagDefinitions_.Text(); }

    // Listeners are called synchronously, in the order they were added.
    TListenerId AddChangeListener(std::function<void()> listener);
    TListenerId AddStructureChangeListener(std::function<void()> listener);
    void RemoveChangeListener(TListenerId id);
    void RemoveStructureChangeListener(TListenerId id);

    // While a scope is open, notifications are collected and given once when the last scope closes
    // (one structure change, one change), so bulk loads do not notify per record.
    class TUpdateScope {
    public:
        explicit TUpdateScope(TTimeseries& series);
        ~TUpdateScope();
        TUpdateScope(const TUpdateScope&) = delete;
        TUpdateScope& operator=(const TUpdateScope&) = delete;
        // Closes the scope now, giving the collected notifications.
        void End();

    private:
        TTimeseries* series_;
    };

    // Statistics. Mean of a series without a non-null value raises platform::EInvalidOp.
    double Mean() const;
    // Each date must name a record (EListError) whose value is not null (EValueIsNull).
    double MeanOfDates(const TDateTimeList& dates) const;
    int NotNullCount() const;
    // Only for strict series.
    bool IsContinuous() const;

    // The date n steps later: days, months or years; other steps raise "Unknown time step".
    static TDateTime AdvanceByTimeStep(TTimeStep step, int n, TDateTime date);

    // Text format (record lines "date,value,flags" ended by CR LF).
    void WriteRecords(std::ostream& stream, const TProgressEvent& progress = {}) const;
    void WriteRecordRange(std::ostream& stream, int first, int last,
                          const TProgressEvent& progress = {}) const;
    // Appends the record lines of the rest of the stream; `lineNumber` is the number of lines before
    // them, for the messages. On failure the series is left empty.
    void LoadRecordsFromStream(std::istream& stream, int lineNumber, const TRecordFormat& format = {},
                               const TProgressEvent& progress = {}, const TDateBounds& bounds = {});
    // The same through a zlib-compressed block of record lines.
    void WriteCompressedRecords(std::ostream& stream, int first, int last,
                                const TProgressEvent& progress = {}) const;
    void LoadFromCompressedStream(std::istream& stream, int lineNumber, const TRecordFormat& format = {},
                                  const TProgressEvent& progress = {}, const TDateBounds& bounds = {},
                                  std::vector<TDateTime>* leftOut = nullptr);
    // Appends the record lines held in `text`; used by the stream readers above. Returns the most
    // decimals a value appended was written with. A value that is not a finite number (which an earlier
    // version could write) is refused; with `leftOut`, its record is left out and its date kept there.
    int LoadRecordsFromText(std::string_view text, int lineNumber, const TRecordFormat& format,
                            const TProgressEvent& progress, const TDateBounds& bounds,
                            std::vector<TDateTime>* leftOut = nullptr);

private:
    friend class TTsRecord;

    struct TStepCheck {
        int failingIndex = -1;
        double offset = 0;
        bool hydrologicalYear = false;
    };
    struct TListener {
        TListenerId id;
        std::function<void()> callback;
    };

    TStepCheck CheckRecordsMatchStep(TTimeStep step) const;
    // "Record date does not match constraints", with " (date)." when asked for.
    void CheckDateMatchesConstraints(TDateTime date, bool withDateInMessage,
                                     const TDateParts* parts = nullptr) const;
    int InsertRecord(int index, const TNewRecord& record, bool withDateInMessage);
    void NotifyChange();
    void NotifyStructureChange();
    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();
    static void Call(const std::vector<TListener>& listeners);
    void RemoveListener(std::vector<TListener>& listeners, TListenerId id);
    template <typename Compare> int LowerBound(TDateTime date, Compare isBefore) const;

    int id_ = 0;
    std::string name_;
    // The records in date order; they live in the pool.
    std::vector<TTsRecord*, recordArena::TAllocator<TTsRecord*>> records_;
    TRecordPool pool_;
    TTimeStep timeStep_ = TTimeStep::Unspecified;
    int variable_ = 0;
    TVariableType variableType_ = TVariableType::Instantaneous;
    bool modified_ = false;
    TFlagDefinitions flagDefinitions_;
    bool hydrologicalYear_ = false;
    double dateOffset_ = 0;
    bool dateOffsetUnspecified_ = true;
    bool timeStepStrict_ = false;
    bool calculated_ = false;
    std::string comment_;
    std::string title_;
    std::string munit_;
    TSeriesDescription description_;
    int precision_ = 2;
    std::vector<TListener> changeListeners_;
    std::vector<TListener> structureChangeListeners_;
    TListenerId nextListenerId_ = 1;
    int updateDepth_ = 0;
    bool changePending_ = false;
    bool structureChangePending_ = false;
};

} // namespace tslib

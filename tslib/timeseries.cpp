#include "tslib/timeseries.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "tslib/errors.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tslib {

namespace {

std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
    const std::int64_t r = a % b;
    return r < 0 ? r + b : r;
}

// Whole units (seconds, minutes) of linear time since 1899-12-30 00:00.
std::int64_t LinearUnits(TDateTime date, double unitsPerDay) {
    const double units = ToLinear(date) * unitsPerDay;
    if (!(std::fabs(units) < 9e18))
        throw platform::ERangeError();
    return static_cast<std::int64_t>(std::nearbyint(units));
}

bool AtMidnightOfFirstDay(const TDateParts& p) {
    return p.Day == 1 && p.Hour == 0 && p.Minute == 0;
}

[[noreturn]] void Fail(const char* message) {
    throw platform::Exception(platform::tr(message));
}

} // namespace

TTimeseries::TTimeseries() = default;

TTimeseries::TTimeseries(const TFlags& flags) {
    SetFlagDefinitions(flags.GetDefinitionsText());
}

std::unique_ptr<TTimeseries> TTimeseries::CreateWithFlagString(std::string_view definitions) {
    auto series = std::make_unique<TTimeseries>();
    series->SetFlagDefinitions(definitions);
    return series;
}

TTimeseries::~TTimeseries() = default;

TTsRecord& TTimeseries::Items(int index) {
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return *records_[static_cast<std::size_t>(index)];
}

const TTsRecord& TTimeseries::Items(int index) const {
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return *records_[static_cast<std::size_t>(index)];
}

// ---- adding and removing records

bool TTimeseries::DateMatchesConstraints(TDateTime date, const TDateParts* parts) const {
    switch (timeStep_) {
    case TTimeStep::Unspecified:
    case TTimeStep::Variable:
        return true;
    case TTimeStep::Annual: {
        const TDateParts p = parts ? *parts : DecodeDateTime(date);
        return AtMidnightOfFirstDay(p) && p.Month == (hydrologicalYear_ ? 10 : 1);
    }
    case TTimeStep::Monthly:
        return AtMidnightOfFirstDay(parts ? *parts : DecodeDateTime(date));
    default:
        if (!timeStepStrict_ || records_.empty())
            return true;
        Assert(!dateOffsetUnspecified_);
        return FloorMod(LinearUnits(date, 86400), TimeStepSeconds(timeStep_)) ==
               static_cast<std::int64_t>(std::nearbyint(dateOffset_ * 86400));
    }
}

void TTimeseries::CheckDateMatchesConstraints(TDateTime date, bool withDateInMessage,
                                              const TDateParts* parts) const {
    if (DateMatchesConstraints(date, parts))
        return;
    std::string message = platform::tr("Record date does not match constraints");
    if (withDateInMessage)
        message += " (" + FormatDateTime("yyyy-mm-dd hh:nn", date) + ").";
    throw platform::Exception(message);
}

int TTimeseries::InsertRecord(int index, const TNewRecord& record, bool withDateInMessage) {
    CheckDateMatchesConstraints(RoundToSeconds(record.Date), withDateInMessage);
    if (index < 0 || index > Count())
        ListIndexError(index);
    TTsRecord* created = pool_.Create(this, record);
    try {
        records_.insert(records_.begin() + index, created);
    } catch (...) {
        pool_.Release(created);
        throw;
    }
    SetModified(true);
    if (records_.size() == 1)
        UpdateDateOffset();
    NotifyStructureChange();
    return index;
}

int TTimeseries::Add(const TNewRecord& record) {
    return InsertRecord(Count(), record, true);
}

int TTimeseries::InsertAt(int index, const TNewRecord& record) {
    return InsertRecord(index, record, false);
}

int TTimeseries::Insert(const TNewRecord& record) {
    if (IndexOf(record.Date) >= 0)
        throw ERecordAlreadyExists(platform::tr("A record with that date already exists."));
    const int index = FirstIndexOnOrAfter(record.Date);
    return index < 0 ? Add(record) : InsertAt(index, record);
}

void TTimeseries::Delete(int index) {
    if (index < 0 || index >= Count())
        ListIndexError(index);
    pool_.Release(records_[static_cast<std::size_t>(index)]);
    records_.erase(records_.begin() + index);
    SetModified(true);
    if (records_.empty())
        UpdateDateOffset();
    NotifyStructureChange();
}

void TTimeseries::Clear() {
    records_.clear();
    pool_.Clear();
    SetModified(true);
    UpdateDateOffset();
    NotifyStructureChange();
}

// ---- searching

template <typename Compare> int TTimeseries::LowerBound(TDateTime date, Compare isBefore) const {
    int low = 0;
    int high = Count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (isBefore(*records_[static_cast<std::size_t>(middle)], date))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int TTimeseries::FirstIndexOnOrAfter(TDateTime date) const {
    const int index = LowerBound(
        date, [](const TTsRecord& r, TDateTime d) { return DateTimeDiffSeconds(r.Date(), d) < 0; });
    return index < Count() ? index : -1;
}

int TTimeseries::IndexOf(TDateTime date) const {
    const int index = FirstIndexOnOrAfter(date);
    return index >= 0 && DateTimeDiffSeconds(Items(index).Date(), date) == 0 ? index : -1;
}

int TTimeseries::LastIndexOnOrBefore(TDateTime date) const {
    return LowerBound(date,
                      [](const TTsRecord& r, TDateTime d) { return DateTimeDiffSeconds(r.Date(), d) <= 0; }) -
           1;
}

int TTimeseries::NearestIndexOf(TDateTime date) const {
    if (records_.empty())
        return -1;
    int index = FirstIndexOnOrAfter(date);
    if (index < 0)
        index = Count() - 1;
    if (index > 0) {
        const auto before = std::abs(DateTimeDiffSeconds(Items(index - 1).Date(), date));
        const auto after = std::abs(DateTimeDiffSeconds(Items(index).Date(), date));
        if (before < after)
            return index - 1;
    }
    return index;
}

int TTimeseries::IndexOfActualDate(TDateTime date, bool useOffset) const {
    const int index = LowerBound(date, [useOffset](const TTsRecord& r, TDateTime d) {
        return DateTimeDiffSeconds(r.GetActualDate(useOffset), d) < 0;
    });
    return index < Count() && DateTimeDiffSeconds(Items(index).GetActualDate(useOffset), date) == 0 ? index
                                                                                                    : -1;
}

// ---- copying

void TTimeseries::AssignProperties(const TTimeseries& source) {
    timeStep_ = source.timeStep_;
    variable_ = source.variable_;
    variableType_ = source.variableType_;
    hydrologicalYear_ = source.hydrologicalYear_;
    dateOffset_ = source.dateOffset_;
    dateOffsetUnspecified_ = source.dateOffsetUnspecified_;
    timeStepStrict_ = source.timeStepStrict_;
    id_ = source.id_;
    modified_ = source.modified_;
    flagDefinitions_ = source.flagDefinitions_;
    comment_ = source.comment_;
    title_ = source.title_;
    munit_ = source.munit_;
    precision_ = source.precision_;
}

void TTimeseries::ReserveRecords(std::size_t count) {
    // Many records at once, which come and go together: room in the record region.
    const recordArena::TBulkScope bulk;
    records_.reserve(records_.size() + count);
    pool_.Reserve(count);
}

void TTimeseries::Assign(const TTimeseries& source) {
    if (&source == this)
        return;
    // Every added record is heard, as every other Add is; callers that copy into a watched series open
    // an update scope around the copy.
    AssignProperties(source);
    Clear();
    ReserveRecords(source.records_.size());
    for (const auto& r : source.records_)
        Add({.Date = r->Date(),
             .Value = r->Value(),
             .IsNull = r->IsNull(),
             .Flags = r->Flags(),
             .Status = r->Status()});
    modified_ = source.modified_;
}

// ---- properties with rules

TTimeseries::TStepCheck TTimeseries::CheckRecordsMatchStep(TTimeStep step) const {
    TStepCheck check;
    if (IsFixedTimeStep(step)) {
        if (records_.empty())
            return check;
        const int stepSeconds = TimeStepSeconds(step);
        const std::int64_t first = FloorMod(LinearUnits(records_.front()->Date(), 86400), stepSeconds);
        for (int i = 1; i < Count() && check.failingIndex < 0; ++i)
            if (FloorMod(LinearUnits(Items(i).Date(), 86400), stepSeconds) != first)
                check.failingIndex = i;
        check.offset = static_cast<double>(first) / 86400;
        return check;
    }
    if (step == TTimeStep::Monthly) {
        for (int i = 0; i < Count() && check.failingIndex < 0; ++i)
            if (!AtMidnightOfFirstDay(DecodeDateTime(Items(i).Date())))
                check.failingIndex = i;
        return check;
    }
    if (step == TTimeStep::Annual) {
        int month = 0;
        for (int i = 0; i < Count() && check.failingIndex < 0; ++i) {
            const TDateParts p = DecodeDateTime(Items(i).Date());
            if (i == 0)
                month = p.Month;
            if (!AtMidnightOfFirstDay(p) || p.Month != month || (month != 1 && month != 10))
                check.failingIndex = i;
        }
        check.hydrologicalYear = month == 10;
        return check;
    }
    Fail("Invalid time step");
}

void TTimeseries::SetTimeStep(TTimeStep step) {
    if (step == timeStep_)
        return;
    if (static_cast<int>(step) > 7)
        Fail("Invalid time step");
    const bool periodic = step == TTimeStep::Monthly || step == TTimeStep::Annual;
    TStepCheck check;
    if (timeStepStrict_ || periodic) {
        check = CheckRecordsMatchStep(step);
        if (check.failingIndex >= 0)
            throw platform::Exception(platform::tr("Cannot set strict time step; a record does not match") +
                                      " (" + Items(check.failingIndex).GetDateString() + ").");
    }
    timeStep_ = step;
    modified_ = true;
    if (periodic) {
        SetStrictTimeStep(true);
        if (step == TTimeStep::Annual && !records_.empty())
            hydrologicalYear_ = check.hydrologicalYear;
    } else if (timeStepStrict_ && !records_.empty()) {
        dateOffsetUnspecified_ = false;
        dateOffset_ = check.offset;
    }
    NotifyStructureChange();
}

void TTimeseries::SetStrictTimeStep(bool strict) {
    if (strict == timeStepStrict_)
        return;
    const bool periodic = timeStep_ == TTimeStep::Monthly || timeStep_ == TTimeStep::Annual;
    if (!strict && periodic)
        Fail("Monthly and annual time series are always considered strict.");
    if (strict) {
        const TStepCheck check = CheckRecordsMatchStep(timeStep_);
        if (check.failingIndex >= 0)
            throw platform::Exception(
                platform::tr("Cannot specify strict time step; a record does not match") + " (" +
                Items(check.failingIndex).GetDateString() + ").");
        if (!periodic)
            dateOffset_ = check.offset;
    }
    timeStepStrict_ = strict;
    UpdateDateOffset();
    modified_ = true;
}

void TTimeseries::UpdateDateOffset() {
    if (!IsFixedTimeStep(timeStep_))
        return;
    dateOffsetUnspecified_ = true;
    if (timeStepStrict_ && !records_.empty()) {
        const int stepMinutes = TimeStepSeconds(timeStep_) / 60;
        dateOffset_ =
            static_cast<double>(FloorMod(LinearUnits(records_.front()->Date(), 1440), stepMinutes)) / 1440;
        dateOffsetUnspecified_ = false;
    }
}

double TTimeseries::GetDateOffset() const {
    if (dateOffsetUnspecified_)
        Fail("Date offset is unspecified.");
    return dateOffset_;
}

void TTimeseries::SetDateOffset(double days) {
    if (timeStep_ != TTimeStep::Monthly && timeStep_ != TTimeStep::Annual)
        Fail("DateOffset can only be set for monthly or annual time series.");
    dateOffsetUnspecified_ = false;
    dateOffset_ = days;
    modified_ = true;
    NotifyStructureChange();
}

void TTimeseries::SetDateOffsetUnspecified(bool value) {
    if (timeStep_ != TTimeStep::Monthly && timeStep_ != TTimeStep::Annual)
        Fail("DateOffset can only be set for monthly or annual time series.");
    if (!value)
        Fail("Cannot set DateOffsetUnspecified to False; set DateOffset instead.");
    dateOffsetUnspecified_ = true;
    modified_ = true;
}

bool TTimeseries::GetHydrologicalYear() const {
    if (timeStep_ != TTimeStep::Annual)
        Fail("Time step is not annual.");
    return hydrologicalYear_;
}

void TTimeseries::SetHydrologicalYear(bool value) {
    if (timeStep_ != TTimeStep::Annual)
        Fail("Time step is not annual.");
    if (value == hydrologicalYear_)
        return;
    for (auto& record : records_) {
        const TDateParts p = DecodeDateTime(record->Date());
        record->date_ = EncodeDate(p.Year, value ? 10 : 1, p.Day);
    }
    hydrologicalYear_ = value;
    modified_ = true;
    NotifyStructureChange();
}

void TTimeseries::SetVariableType(TVariableType type) {
    if (type == variableType_)
        return;
    variableType_ = type;
    modified_ = true;
    NotifyStructureChange();
}

void TTimeseries::SetModified(bool value) {
    if (value == modified_)
        return;
    NotifyChange();
    modified_ = value;
    // Each record that changes its status is one more change heard; an update scope gathers them.
    if (!value)
        for (auto& record : records_)
            record->SetStatus(TTsRecordStatus::Unmodified);
}

void TTimeseries::SetTitle(const std::string& title) {
    if (title == title_)
        return;
    title_ = title;
    NotifyChange();
}

void TTimeseries::SetPrecision(int precision) {
    precision = std::min(precision, 18);
    if (precision == precision_)
        return;
    precision_ = precision;
    NotifyChange();
}

// ---- listeners

TListenerId TTimeseries::AddChangeListener(std::function<void()> listener) {
    changeListeners_.push_back({nextListenerId_, std::move(listener)});
    return nextListenerId_++;
}

TListenerId TTimeseries::AddStructureChangeListener(std::function<void()> listener) {
    structureChangeListeners_.push_back({nextListenerId_, std::move(listener)});
    return nextListenerId_++;
}

void TTimeseries::RemoveListener(std::vector<TListener>& listeners, TListenerId id) {
    const auto found =
        std::find_if(listeners.begin(), listeners.end(), [id](const TListener& l) { return l.id == id; });
    if (found != listeners.end())
        listeners.erase(found);
}

void TTimeseries::RemoveChangeListener(TListenerId id) {
    RemoveListener(changeListeners_, id);
}

void TTimeseries::RemoveStructureChangeListener(TListenerId id) {
    RemoveListener(structureChangeListeners_, id);
}

void TTimeseries::Call(const std::vector<TListener>& listeners) {
    // A copy, so that a listener may add or remove listeners.
    const std::vector<TListener> current = listeners;
    for (const TListener& listener : current)
        listener.callback();
}

void TTimeseries::NotifyChange() {
    if (updateDepth_ > 0)
        changePending_ = true;
    else
        Call(changeListeners_);
}

void TTimeseries::NotifyStructureChange() {
    if (updateDepth_ > 0)
        structureChangePending_ = true;
    else
        Call(structureChangeListeners_);
}

void TTimeseries::EndUpdate() {
    if (--updateDepth_ > 0)
        return;
    const bool structure = std::exchange(structureChangePending_, false);
    const bool change = std::exchange(changePending_, false);
    if (structure)
        Call(structureChangeListeners_);
    if (change)
        Call(changeListeners_);
}

TTimeseries::TUpdateScope::TUpdateScope(TTimeseries& series) : series_(&series) {
    series.BeginUpdate();
}

TTimeseries::TUpdateScope::~TUpdateScope() {
    try {
        End();
    } catch (...) {
        // A listener failing while the scope unwinds must not end the program.
    }
}

void TTimeseries::TUpdateScope::End() {
    if (!series_)
        return;
    TTimeseries* series = std::exchange(series_, nullptr);
    series->EndUpdate();
}

// ---- statistics

double TTimeseries::Mean() const {
    double total = 0;
    double block = 0;
    int count = 0;
    for (const auto& record : records_) {
        if (record->IsNull())
            continue;
        block += record->Value();
        if (++count % 100 == 0) {
            total += block;
            block = 0;
        }
    }
    if (count == 0)
        throw platform::EInvalidOp();
    return (total + block) / count;
}

double TTimeseries::MeanOfDates(const TDateTimeList& dates) const {
    double total = 0;
    double block = 0;
    for (int i = 0; i < dates.Count(); ++i) {
        block += Items(IndexOf(dates.GetItem(i))).AsFloat();
        if ((i + 1) % 100 == 0) {
            total += block;
            block = 0;
        }
    }
    if (dates.Count() == 0)
        throw platform::EInvalidOp();
    return (total + block) / dates.Count();
}

int TTimeseries::NotNullCount() const {
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->IsNull(); }));
}

bool TTimeseries::IsContinuous() const {
    if (!timeStepStrict_)
        Fail("Can only check continuity of time series with strict time step.");
    for (int i = 1; i < Count(); ++i) {
        const TDateTime previous = Items(i - 1).Date();
        const TDateTime current = Items(i).Date();
        switch (timeStep_) {
        case TTimeStep::Monthly: {
            const TDateParts a = DecodeDateTime(previous);
            const TDateParts b = DecodeDateTime(current);
            if (b.Year * 12 + b.Month != a.Year * 12 + a.Month + 1)
                return false;
            break;
        }
        case TTimeStep::Annual:
            if (DecodeDateTime(current).Year != DecodeDateTime(previous).Year + 1)
                return false;
            break;
        default:
            Assert(IsFixedTimeStep(timeStep_));
            if (std::abs(DateTimeDiffSeconds(current, previous) - TimeStepSeconds(timeStep_)) > 2)
                return false;
        }
    }
    return true;
}

TDateTime TTimeseries::AdvanceByTimeStep(TTimeStep step, int n, TDateTime date) {
    switch (step) {
    case TTimeStep::Daily:
        return DateTimeAddDays(date, n);
    case TTimeStep::Monthly:
        return IncMonth(date, n);
    case TTimeStep::Annual:
        return IncMonth(date, 12 * n);
    default:
        Fail("Unknown time step");
    }
}

} // namespace tslib

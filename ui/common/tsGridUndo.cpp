#include "ui/common/tsGridUndo.h"

namespace ui {

using tslib::TTimeseries;

namespace {

std::unique_ptr<TTimeseries> EmptyCopyOf(const TTimeseries& series) {
    auto copy = std::make_unique<TTimeseries>();
    copy->AssignProperties(series);
    return copy;
}

void CopyRecord(const tslib::TTsRecord& record, TTimeseries& target) {
    target.Add({.Date = record.Date(),
                .Value = record.Value(),
                .IsNull = record.IsNull(),
                .Flags = record.Flags(),
                .Status = record.Status()});
}

// Indexes of the records dated firstDate..lastDate, empty (first > last) when there are none.
std::pair<int, int> RangeOf(const TTimeseries& series, tslib::TDateTime firstDate,
                            tslib::TDateTime lastDate) {
    return {series.FirstIndexOnOrAfter(firstDate), series.LastIndexOnOrBefore(lastDate)};
}

} // namespace

void TTsGridSingleUndoBuffer::BeginUndoEntry(const TTimeseries& series, const std::string& description,
                                             int group, tslib::TDateTime firstDate,
                                             tslib::TDateTime lastDate) {
    pending_ = true;
    entries_.resize(position_);
    TTsGridBufferEntry entry{description, series.Modified(), group, firstDate, lastDate, EmptyCopyOf(series)};
    const auto [first, last] = RangeOf(series, firstDate, lastDate);
    if (first >= 0)
        for (int i = first; i <= last; ++i)
            CopyRecord(series.Items(i), *entry.SavedRecords);
    pendingEntry_ = std::move(entry);
}

void TTsGridSingleUndoBuffer::CommitUndoEntry() {
    if (!pending_)
        return;
    entries_.resize(position_);
    entries_.push_back(std::move(pendingEntry_));
    ++position_;
    pending_ = false;
}

void TTsGridSingleUndoBuffer::CancelUndoEntry() {
    if (!pending_)
        return;
    pendingEntry_ = {};
    pending_ = false;
}

void TTsGridSingleUndoBuffer::Exchange(TTimeseries& series, TTsGridBufferEntry& entry, bool modified) {
    auto saved = EmptyCopyOf(series);
    saved->SetFlagDefinitions(entry.SavedRecords->GetFlagDefinitions());
    TTimeseries::TUpdateScope scope(series);
    const auto [first, last] = RangeOf(series, entry.FirstDate, entry.LastDate);
    if (first >= 0 && first <= last) {
        for (int i = first; i <= last; ++i)
            CopyRecord(series.Items(i), *saved);
        for (int i = last; i >= first; --i)
            series.Delete(i);
    }
    const bool wasModified = series.Modified();
    series.AssignProperties(*entry.SavedRecords);
    series.SetModified(wasModified);
    for (int i = 0; i < entry.SavedRecords->Count(); ++i) {
        const tslib::TTsRecord& record = entry.SavedRecords->Items(i);
        series.Insert({.Date = record.Date(),
                       .Value = record.Value(),
                       .IsNull = record.IsNull(),
                       .Flags = record.Flags(),
                       .Status = record.Status()});
    }
    series.SetModified(modified);
    entry.SavedRecords = std::move(saved);
}

void TTsGridSingleUndoBuffer::Undo(TTimeseries& series) {
    if (position_ <= 0)
        return;
    --position_;
    TTsGridBufferEntry& entry = entries_[position_];
    Exchange(series, entry, entry.Modified);
}

void TTsGridSingleUndoBuffer::Redo(TTimeseries& series) {
    if (!CanRedo())
        return;
    Exchange(series, entries_[position_], true);
    ++position_;
}

std::string TTsGridSingleUndoBuffer::UndoDescription() const {
    return CanUndo() ? entries_[position_ - 1].Description : std::string();
}

std::string TTsGridSingleUndoBuffer::RedoDescription() const {
    return CanRedo() ? entries_[position_].Description : std::string();
}

int TTsGridSingleUndoBuffer::UndoID() const {
    return CanUndo() ? entries_[position_ - 1].Group : -1;
}

int TTsGridSingleUndoBuffer::RedoID() const {
    return CanRedo() ? entries_[position_].Group : -1;
}

} // namespace ui

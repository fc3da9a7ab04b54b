#pragma once

#include "tslib/timeseries.h"

#include <memory>
#include <string>
#include <vector>

// The undo and redo history of one series shown in the time-series grid. Each entry keeps the records
// of a date range as they are on the other side of the step, so undo and redo are the same exchange:
// the records now in the range go into the entry and the entry's records go back into the series.
namespace ui {

struct TTsGridBufferEntry {
    std::string Description;
    bool Modified = false;
    int Group = 0;
    tslib::TDateTime FirstDate = 0;
    tslib::TDateTime LastDate = 0;
    std::unique_ptr<tslib::TTimeseries> SavedRecords;
};

class TTsGridSingleUndoBuffer {
public:
    // Saves the records of `series` dated from `firstDate` to `lastDate` in a pending entry. The redo
    // history goes at once: a change begun after an undo is a new branch, even when it is cancelled.
    void BeginUndoEntry(const tslib::TTimeseries& series, const std::string& description, int group,
                        tslib::TDateTime firstDate, tslib::TDateTime lastDate);
    void CommitUndoEntry();
    // Drops the pending entry, as if it had never been begun.
    void CancelUndoEntry();
    void Undo(tslib::TTimeseries& series);
    void Redo(tslib::TTimeseries& series);

    bool CanUndo() const { return !entries_.empty() && position_ >= 1; }
    bool CanRedo() const { return !entries_.empty() && position_ < static_cast<int>(entries_.size()); }
    std::string UndoDescription() const;
    std::string RedoDescription() const;
    // The group of the step to undo or redo, -1 when there is none.
    int UndoID() const;
    int RedoID() const;
    bool Pending() const { return pending_; }
    int Position() const { return position_; }
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    // Exchanges the records of the entry's range between the series and the entry.
    static void Exchange(tslib::TTimeseries& series, TTsGridBufferEntry& entry, bool modified);

    std::vector<TTsGridBufferEntry> entries_;
    int position_ = 0;
    bool pending_ = false;
    TTsGridBufferEntry pendingEntry_;
};

} // namespace ui

#pragma once

#include "tslib/timeseries.h"

#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tslib {

// The period BuildFromArray fills, StartDate before EndDate.
struct TDatePeriod {
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;
};

// Parallel series of one quantity, one section per hydrologic scenario, numbered from 1. Sections
// share the header of section 1; properties of the whole are read from section 1 and written to
// every section.
class TMultiTimeseries {
public:
    // One empty section.
    TMultiTimeseries();
    // One empty section with the definitions of `flags`.
    explicit TMultiTimeseries(const TFlags& flags);
    virtual ~TMultiTimeseries();
    TMultiTimeseries(const TMultiTimeseries&) = delete;
    TMultiTimeseries& operator=(const TMultiTimeseries&) = delete;

    int ID() const { return id_; }
    void SetID(int id) { id_ = id; }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    // Set by the database reader to the name of section 1.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    int SectionCount() const { return static_cast<int>(sections_.size()); }
    // 1-based; EListError outside 1..SectionCount.
    TTimeseries& Sections(int section);
    const TTimeseries& Sections(int section) const;
    // Record `index` (0-based) of section `section` (1-based).
    TTsRecord& Records(int section, int index) { return Sections(section).Items(index); }
    int TotalRecordCount() const;

    // Read from section 1.
    TTimeStep TimeStep() const { return Sections(1).TimeStep(); }
    bool StrictTimeStep() const { return Sections(1).TimeStepStrict(); }
    double GetDateOffset() const { return Sections(1).GetDateOffset(); }
    bool GetDateOffsetUnspecified() const { return Sections(1).DateOffsetUnspecified(); }
    bool GetHydrologicalYear() const { return Sections(1).GetHydrologicalYear(); }
    TVariableType VariableType() const { return Sections(1).VariableType(); }
    int Precision() const { return Sections(1).Precision(); }
    const std::string& MUnit() const { return Sections(1).MUnit(); }
    int Variable() const { return Sections(1).Variable(); }

    // Written to every section, the last first; a failure leaves the later sections changed.
    void SetTimeStep(TTimeStep step);
    void SetStrictTimeStep(bool strict);
    void SetPrecision(int precision);
    void SetMUnit(const std::string& unit);
    void SetFlagDefinitions(std::string_view text);

    // Takes the series and appends it; it then takes the header of section 1. From the third section
    // on, time step, record count and first date must agree with section 1. On failure `series`
    // still owns the series.
    int AddSection(std::unique_ptr<TTimeseries>&& series);
    // EListError "Delete item of multi time series out of bounds (n)".
    void DeleteSection(int section);
    // Leaves no section at all; add one again before using the object.
    void RemoveAllSections();
    // Appends empty sections with the header of section 1 until there are `count`.
    void SetSectionCount(int count);
    // Section 1 loses its records; the others go.
    void Clear();

    virtual int AddToSection(int section, const TNewRecord& record);
    virtual int InsertAtInSection(int section, int index, const TNewRecord& record);
    virtual int InsertInSection(int section, const TNewRecord& record);

    // Appends a copy of every section of `source` and takes its id, title and name.
    void Assign(const TMultiTimeseries& source);

    // Raises at the first section that does not hold a multiple of `multiple` records, holds null
    // values, misses records, or differs from section 1 in record count or start date.
    void CheckSections(int multiple) const;
    // Cuts all records again into sections of `recordsPerSection` records, restarting each section at
    // the first date; the previous contents come back on failure.
    void Resection(int recordsPerSection);
    // Replaces the sections by sections built from `values`: each value one step after the previous,
    // a new section starting at period.StartDate whenever the date passes period.EndDate.
    void BuildFromArray(std::span<const double> values, const TDatePeriod& period, int variable,
                        TTimeStep step, const TFlags* flags);

    // Text format: the header of section 1, then the records of each section, sections separated by
    // an empty line.
    void WriteToStream(std::ostream& stream, const TProgressEvent& progress = {}) const;
    // Writes a temporary file beside the target and renames it over the target, so a failure
    // leaves an existing file as it was.
    void WriteToFile(const std::string& fileName, const TProgressEvent& progress = {}) const;
    // Reads from the stream's position. On failure the sections read before stay (none when the
    // header failed).
    // Returns the most decimals a value was written with: the text has no place for the precision.
    int LoadFromStream(std::istream& stream, const TProgressEvent& progress = {});
    // The same from a text in memory, read where it is.
    int LoadFromText(std::string_view text, const TProgressEvent& progress = {});
    void LoadFromFile(const std::string& fileName, const TProgressEvent& progress = {});

private:
    std::unique_ptr<TTimeseries> NewSectionLikeFirst() const;
    void FinishSection(std::unique_ptr<TTimeseries>& section, TDateTime& date, TTimeStep step);

    int id_ = 0;
    std::string title_;
    std::string name_;
    std::vector<std::unique_ptr<TTimeseries>> sections_;
};

} // namespace tslib

#pragma once

#include "db/dbConnection.h"
#include "tslib/multiTimeseries.h"
#include "tslib/timeseries.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Time series in the shared tables: one header row in `timeseries`, the records of each section as
// text blocks in `ts_records` (num 0 for an ordinary series, 1..n for the sections of a synthetic one).
// A lost connection is told by what it stopped: a series not read, not listed, its records or changes
// not stored, or, when a commit got no answer, perhaps stored (EConnectionLost).
namespace db {

// Flags of the writers: the caller owns the transaction, nothing is committed here.
inline constexpr int kTsNoCommit = 1;

// Called with (done, total) while sections are read or written.
using TTsProgress = std::function<void(int done, int total)>;

bool IsSyntheticTimeseries(TDBConnection& connection, std::int32_t id);

// Fills the series' header from its row (and, with texts, its title and information text); raises
// "<id>: No such time series exists in the database" without a row.
void ReadTimeseriesHeader(TDBConnection& connection, std::int32_t id, tslib::TTimeseries& series,
                          bool withTexts);

// One section into an ordinary series; EInvalidTSDBOperation for section 0 of a synthetic series.
// The progress callback follows the reading of the record texts.
void ReadTimeseriesFromDb(TDBConnection& connection, std::int32_t id, std::int32_t num,
                          tslib::TTimeseries& series, const TTsProgress& progress = {},
                          const tslib::TDateBounds& bounds = {});
void ReadOrdinaryTimeseriesFromDb(TDBConnection& connection, std::int32_t id, tslib::TTimeseries& series,
                                  const TTsProgress& progress = {}, const tslib::TDateBounds& bounds = {});
// Replaces one section's row. Any failure rolls the connection's transaction back.
void WriteTimeseriesToDb(TDBConnection& connection, std::int32_t id, std::int32_t num,
                         tslib::TTimeseries& series, int flags);

// A stored record left out on reading because its value is not a finite number (an earlier version
// saved such values, which no reader takes).
struct TLeftOutRecord {
    int Section = 0;
    tslib::TDateTime Date = 0;
};

// Every section, synthetic or not. A record whose value is not a finite number fails the read, or,
// with `leftOut`, is left out and named there.
void ReadMultiTimeseriesFromDb(TDBConnection& connection, std::int32_t id, tslib::TMultiTimeseries& series,
                               const TTsProgress& progress = {},
                               std::vector<TLeftOutRecord>* leftOut = nullptr);
// What a read of the series `id` says when it lost its connection: also the words of a caller's commit
// that ends the read.
std::string SeriesNotRead(std::int32_t id);
// Replaces every section. Any failure rolls the connection's transaction back.
void WriteMultiTimeseriesToDb(TDBConnection& connection, std::int32_t id, tslib::TMultiTimeseries& series,
                              int flags, const TTsProgress& progress = {});
// Series under their ids.
using TTimeseriesList = std::vector<std::pair<std::int32_t, tslib::TMultiTimeseries*>>;
// Several series at once, each as WriteMultiTimeseriesToDb without commit, but the records of all of
// them in one copy after the last header: the scenario save's many series, which would otherwise each
// wait for the server to store its records. Any failure rolls the connection's transaction back.
void WriteMultiTimeseriesListToDb(TDBConnection& connection, const TTimeseriesList& list);

// A new synthetic header row for a scenario series owned by `gentity`, with everything the records
// need to come back as they were written: step, strictness, variable, unit, precision, offset,
// hydrological year and variable type. The series takes the new id, which is returned.
std::int32_t InsertTimeseriesRow(TDBConnection& connection, std::int32_t gentity,
                                 tslib::TMultiTimeseries& series);

// The series browser's list: every header row with the first record's date (start_date), the last
// section's bottom block (end_block, whose last line holds the last date), and its element's name and
// class (gentity_name, gentity_class). The statement's lines, the filter on synthetic series second to
// last and the ORDER line last, so that the browser can change either.
std::vector<std::string> TimeseriesListQuery();
// The filter line: 0 every series, 1 ordinary ones, 2 synthetic ones.
std::string TimeseriesKindCondition(int filter);
// The ORDER line of (column, descending) keys, the program's own column names; empty names are skipped.
std::string TimeseriesOrderLine(const std::vector<std::pair<std::string, bool>>& keys);

// One row of the series browser's list.
struct TTimeseriesListRow {
    std::int32_t Id = 0;
    std::string Name, NameEn, StartDate, EndDate, GentityName, GentityClass;
    std::optional<std::string> Remarks, RemarksEn;
    std::int32_t Gentity = 0;
    std::optional<std::int32_t> Type, TimeStep, Variable, VariableType, Unit, Precision;
    std::optional<double> DateOffset;
    std::optional<bool> StrictTimeStep, HydrologicalYear;
    bool Synthetic = false, Public = false;
};
// The rows of the list statement in these lines (TimeseriesListQuery with the filter and ORDER lines
// the browser chose); the dates are the first and the last record's, to the minute.
std::vector<TTimeseriesListRow> ReadTimeseriesList(TDBConnection& connection,
                                                   const std::vector<std::string>& lines);

// The lookup tables of the header's keys.
enum class TTimeseriesLookup { Types, TimeSteps, Variables, Units, VariableTypes };
// An entry: its key, the text a list shows (a unit's symbol, every other's description) and its
// description.
struct TLookupEntry {
    std::int32_t Id = 0;
    std::string Text;
    std::string Description;
};
// The entries in the table's order; units by symbol.
std::vector<TLookupEntry> ReadTimeseriesLookup(TDBConnection& connection, TTimeseriesLookup table);

// The header values the series browser edits; absent values are stored as NULL.
struct TTimeseriesHeaderValues {
    std::string Name;
    std::string NameEn;
    std::optional<std::int32_t> Type;
    bool Synthetic = false;
    bool Public = false;
    std::int32_t TimeStep = 0;
    bool StrictTimeStep = false;
    std::optional<std::int32_t> Variable;
    std::optional<std::int32_t> VariableType;
    std::optional<std::int32_t> Unit;
    std::optional<std::int32_t> Precision;
    std::optional<std::int32_t> DateOffset;
    std::optional<bool> HydrologicalYear;
    std::optional<std::string> Remarks;
    std::optional<std::string> RemarksEn;
};

// Rewrites the header row of the series and commits, or with kTsNoCommit leaves it to the caller's
// transaction. Any failure rolls the connection's transaction back.
void UpdateTimeseriesHeader(TDBConnection& connection, std::int32_t id, const TTimeseriesHeaderValues& values,
                            int flags);
// Deletes the series with its records and commits, or with kTsNoCommit leaves it to the caller's
// transaction. Any failure rolls the connection's transaction back.
void DeleteTimeseries(TDBConnection& connection, std::int32_t id, int flags);

// Whether the series may change to `newStep`: freely without records or without a change, to a
// variable step after the user's confirmation, otherwise not (with a warning).
bool CheckTimeStepChange(TDBConnection& connection, std::int32_t id, tslib::TTimeStep newStep,
                         bool& noRecords, tslib::TTimeStep oldStep);

} // namespace db

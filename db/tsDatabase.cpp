#include "db/tsDatabase.h"

#include "db/dbErrors.h"
#include "db/rowValues.h"
#include "db/sqlOperations.h"
#include "db/tsRecordRows.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"
#include "tslib/compression.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace db {

namespace {

using tslib::TTimeseries;

constexpr const char* kUnitsSequence = "units_id";

std::string Id(std::int64_t value) {
    return platform::formatInteger(value);
}

bool BooleanFromText(const std::string& text) {
    if (text == "t" || text == "true" || text == "1")
        return true;
    if (text == "f" || text == "false" || text == "0")
        return false;
    throw platform::EConvertError("'" + text + "' is not a valid boolean value");
}

void AddInfoLine(std::string& info, const std::string& text) {
    if (!text.empty())
        info += text + "\n";
}

// The section in row `r` of the rows, or an empty series for no row (-1).
void ReadTsRecordsSection(const TDBResult& rows, int r, TTimeseries& series, const TTsProgress& progress,
                          const tslib::TDateBounds& bounds,
                          std::vector<tslib::TDateTime>* leftOut = nullptr) {
    series.Clear();
    if (r < 0)
        return;
    const TDBRow row = rows.Row(r);
    const tslib::TRecordFormat format;
    const std::string top = row.AsString("top");
    const std::string middle =
        row.IsNull("middle") ? std::string() : tslib::DecompressBytes(row.AsBytes("middle"));
    const std::string bottom = row.AsString("bottom");
    // The three blocks are one section: its records get their room once, not once a block.
    const auto lines = [](const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    series.ReserveRecords(lines(top) + lines(middle) + lines(bottom));
    series.LoadRecordsFromText(top, 0, format, progress, bounds, leftOut);
    if (!row.IsNull("middle"))
        series.LoadRecordsFromText(middle, 0, format, progress, bounds, leftOut);
    series.LoadRecordsFromText(bottom, 0, format, progress, bounds, leftOut);
}

std::string RecordsQuery(std::int32_t id, const std::string& condition) {
    return "SELECT id, num, top, middle, bottom FROM ts_records\nWHERE id=" + Id(id) + condition;
}

TDBResult SelectRecords(TDBConnection& connection, std::int32_t id, const std::string& condition) {
    return connection.Execute(RecordsQuery(id, condition));
}

// A series' command in its own words: `text` holds the series id as %d.
std::string OfSeries(const char* text, std::int32_t id) {
    return platform::formatText(platform::tr(text), id);
}

// Runs `body`, a command on the series `id` that may end with its commit: a lost connection passes on
// told by `notDone`, or by `maybeDone` when the commit got no answer.
template <typename Body>
decltype(auto) TellingSeriesLoss(const char* notDone, const char* maybeDone, std::int32_t id, Body&& body) {
    return TellingLoss(OfSeries(notDone, id), OfSeries(maybeDone, id), std::forward<Body>(body));
}

constexpr const char* kRecordsNotStored = platform::N_(
    "The records of the time series %d were not stored: the connection to the database was lost. "
    "Log in again with File > Database and store them again.");
constexpr const char* kRecordsMaybeStored = platform::N_(
    "The connection to the database was lost while the records of the time series %d were being "
    "committed, before the database answered: they may have been stored. Log in again with File > "
    "Database and read the series again to see.");
// The browser's post of a header, from its check of the records to its commit.
constexpr const char* kChangesNotStored = platform::N_(
    "The changes to the time series %d were not stored: the connection to the database was lost. "
    "Log in again with File > Database and make them again.");
constexpr const char* kChangesMaybeStored = platform::N_(
    "The connection to the database was lost while the changes to the time series %d were being "
    "committed, before the database answered: they may have been stored. Log in again with File > "
    "Database and open the time series browser again to see.");

// Keeps the connection's AutoCommit as found while a writer switches it off.
class TAutoCommitOff {
public:
    explicit TAutoCommitOff(TDBConnection& connection)
        : connection_(connection), saved_(connection.AutoCommit) {
        connection_.AutoCommit = false;
    }
    ~TAutoCommitOff() { connection_.AutoCommit = saved_; }
    TAutoCommitOff(const TAutoCommitOff&) = delete;
    TAutoCommitOff& operator=(const TAutoCommitOff&) = delete;

private:
    TDBConnection& connection_;
    bool saved_;
};

// The id of the unit with this symbol; a symbol the table lacks gets a row of its own, so that the
// unit is not lost. NULL for no unit.
std::optional<std::int32_t> UnitId(TDBConnection& connection, const std::string& symbol) {
    if (symbol.empty())
        return std::nullopt;
    TRowValues unit;
    unit.SetString("symbol", symbol);
    // Looked up cut at a NUL, the symbol would find another unit.
    unit.CheckStorable("units");
    const TDBResult found =
        connection.Execute("SELECT id FROM units WHERE symbol = $1 ORDER BY id", {{symbol}});
    if (!found.IsEmpty())
        return found.Row(0).FirstAsInteger();
    const std::int32_t id = NextSequenceValue(connection, kUnitsSequence);
    unit.SetInteger("id", id);
    unit.Insert(connection, "units");
    return id;
}

// A variable that the lookup table does not know is stored as none, as the header reads it back.
std::optional<std::int32_t> VariableId(TDBConnection& connection, std::int32_t variable) {
    if (connection.Execute("SELECT id FROM vars WHERE id=" + Id(variable)).IsEmpty())
        return std::nullopt;
    return variable;
}

} // namespace

bool IsSyntheticTimeseries(TDBConnection& connection, std::int32_t id) {
    const TDBResult rows = connection.Execute("SELECT id, synth FROM timeseries WHERE id=" + Id(id));
    return !rows.IsEmpty() && rows.Row(0).AsBoolean("synth");
}

namespace {

// The header row with its lookup texts; "<id>: No such time series exists in the database" without one.
TDBResult HeaderRow(TDBConnection& connection, std::int32_t id) {
    // The lookups as subqueries on their keys: planning six joins took longer than reading the row.
    TDBResult rows = connection.Execute(
        "SELECT t.tstep, t.ttype, COALESCE(t.name, '') AS timeseriesname, "
        "(SELECT g.id FROM gentities g WHERE g.id = t.gentity) AS gentityid, "
        "COALESCE((SELECT gt.class_name FROM gentities g JOIN class_names gt ON "
        "g.terminal_subtable=gt.tablename WHERE g.id = t.gentity), '') AS gtypename, "
        "COALESCE((SELECT g.name FROM gentities g WHERE g.id = t.gentity), '') AS gentityname, "
        "COALESCE((SELECT tt.descr FROM ttypes tt WHERE tt.id = t.ttype), '') AS ttypename, "
        "COALESCE((SELECT v.descr FROM vars v WHERE v.id = t.var), '') AS varname, "
        "COALESCE((SELECT ts.descr FROM tsteps ts WHERE ts.id = t.tstep), '') AS tstepname, "
        "t.tstep_strict, t.toffset, COALESCE(t.hydrological_year, '0') AS hydrological_year, "
        "COALESCE((SELECT u.symbol FROM units u WHERE u.id = t.unit), '') AS munit, "
        "t.precision, t.var_type, t.var, t.flag_definitions, t.synth FROM timeseries t WHERE t.id = " +
        Id(id));
    if (rows.IsEmpty())
        throw EDatabaseError(Id(id) + ": " + platform::tr("No such time series exists in the database"));
    return rows;
}

// The values of a header row as a series takes them, read from the row once: a multi-section series
// gives them to every section.
struct THeader {
    std::optional<std::string> FlagDefinitions;
    std::int32_t Variable = 0;
    std::string Unit;
    std::int32_t Step = 0;
    std::string Strict;
    std::optional<std::int32_t> Precision;
    bool HydrologicalYear = false;
    std::optional<double> Offset;
    std::optional<std::int32_t> VariableType;
    std::string Title, Name;
    tslib::TSeriesDescription Texts;
};

THeader ReadHeader(const TDBRow& row, std::int32_t id) {
    THeader header;
    if (!row.IsNull("flag_definitions"))
        header.FlagDefinitions = row.AsString("flag_definitions");
    header.Variable = row.AsInteger("var");
    header.Unit = row.AsString("munit");
    header.Step = row.AsInteger("tstep");
    header.Strict = row.AsString("tstep_strict");
    if (!row.IsNull("precision"))
        header.Precision = row.AsInteger("precision");
    header.HydrologicalYear = row.AsBoolean("hydrological_year");
    if (!row.IsNull("toffset"))
        header.Offset = row.AsFloat("toffset");
    if (!row.IsNull("var_type"))
        header.VariableType = row.AsInteger("var_type");
    tslib::TSeriesDescription& texts = header.Texts;
    header.Title = Id(id) + " (" + header.Unit + ")";
    texts.EntityTypeName = row.AsString("gtypename");
    texts.EntityText = row.AsString("gentityname") + " (" + row.AsString("gentityid") + ")";
    header.Name = row.AsString("timeseriesname");
    texts.SeriesTypeName = row.AsString("ttypename");
    texts.VariableName = row.AsString("varname");
    texts.TimeStepName = row.AsString("tstepname");
    std::string info;
    if (!texts.EntityTypeName.empty())
        info += texts.EntityTypeName + ": " + texts.EntityText + "\n";
    AddInfoLine(info, header.Name);
    if (!texts.VariableName.empty())
        info += platform::tr("Variable") + ": " + texts.VariableName + "\n";
    if (!header.Unit.empty())
        info += platform::tr("Measurement unit") + ": " + header.Unit + "\n";
    if (!texts.TimeStepName.empty())
        info += platform::tr("Step") + ": " + texts.TimeStepName + "\n";
    AddInfoLine(info, texts.SeriesTypeName);
    if (!info.empty())
        info.pop_back();
    texts.InfoText = info;
    return header;
}

void ApplyHeader(const THeader& header, TTimeseries& series, bool withTexts) {
    // Records may carry flags of the series' own, which only its definitions can read.
    if (header.FlagDefinitions)
        series.SetFlagDefinitions(*header.FlagDefinitions);
    series.SetVariable(header.Variable);
    series.SetMUnit(header.Unit);
    if (header.Step < 0 || header.Step > 7)
        throw platform::ERangeError("Range check error");
    series.SetTimeStep(tslib::TimeStepFromCode(header.Step));
    series.SetStrictTimeStep(BooleanFromText(header.Strict));
    series.SetPrecision(header.Precision.value_or(2));
    const auto timeStep = series.TimeStep();
    if (timeStep == tslib::TTimeStep::Annual)
        series.SetHydrologicalYear(header.HydrologicalYear);
    if (timeStep == tslib::TTimeStep::Monthly || timeStep == tslib::TTimeStep::Annual) {
        if (header.Offset)
            series.SetDateOffset(*header.Offset);
        else
            series.SetDateOffsetUnspecified(true);
    }
    const std::int32_t variableType = header.VariableType.value_or(1);
    if (variableType < 0 || variableType > 6)
        throw platform::ERangeError("Range check error");
    series.SetVariableType(static_cast<tslib::TVariableType>(variableType));
    if (!withTexts)
        return;
    series.SetTitle(header.Title);
    series.Description() = header.Texts;
    series.SetName(header.Name);
}

} // namespace

std::string SeriesNotRead(std::int32_t id) {
    return OfSeries(platform::N_("The time series %d was not read: the connection to the database was lost. "
                                 "Log in again with File > Database."),
                    id);
}

void ReadTimeseriesHeader(TDBConnection& connection, std::int32_t id, TTimeseries& series, bool withTexts) {
    ApplyHeader(ReadHeader(HeaderRow(connection, id).Row(0), id), series, withTexts);
}

void ReadTimeseriesFromDb(TDBConnection& connection, std::int32_t id, std::int32_t num, TTimeseries& series,
                          const TTsProgress& progress, const tslib::TDateBounds& bounds) {
    series.SetID(id);
    TellingLoss(SeriesNotRead(id), [&] {
        if (num == 0 && IsSyntheticTimeseries(connection, id))
            throw EInvalidTSDBOperation(
                platform::tr("Could not get ordinary time series data from a synthetic time series"));
        ReadTimeseriesHeader(connection, id, series, true);
        const TDBResult rows = SelectRecords(connection, id, " AND num=" + Id(num));
        ReadTsRecordsSection(rows, rows.IsEmpty() ? -1 : 0, series, progress, bounds);
    });
    series.SetModified(false);
}

void ReadOrdinaryTimeseriesFromDb(TDBConnection& connection, std::int32_t id, TTimeseries& series,
                                  const TTsProgress& progress, const tslib::TDateBounds& bounds) {
    ReadTimeseriesFromDb(connection, id, 0, series, progress, bounds);
}

void WriteTimeseriesToDb(TDBConnection& connection, std::int32_t id, std::int32_t num, TTimeseries& series,
                         int flags) {
    const TAutoCommitOff autoCommit(connection);
    TellingSeriesLoss(kRecordsNotStored, kRecordsMaybeStored, id, [&] {
        {
            const TRollbackOnFailure rollback(connection);
            if (num == 0 && IsSyntheticTimeseries(connection, id))
                throw EInvalidTSDBOperation(
                    platform::tr("Could not store ordinary time series data to a synthetic time series"));
            series.SetID(id);
            ReadTimeseriesHeader(connection, id, series, true);
            connection.Execute("DELETE FROM ts_records WHERE id=" + Id(id) + " AND num=" + Id(num));
            InsertTsRecordsSections(connection, {{.Id = id, .Num = num, .Records = &series}});
        }
        if (!(flags & kTsNoCommit))
            connection.Commit();
    });
}

namespace {

// The record rows of a series from one statement, a batch at a time, the highest section first (which
// tells how many there are): all of them at once would be held beside the records they become, and
// their memory, freed under the sections read meanwhile, would stay with the process.
class TRecordRowBatches {
public:
    TRecordRowBatches(TDBConnection& connection, std::int32_t id, const std::string& condition)
        : connection_(connection), ownTransaction_(connection.AutoCommit && !connection.InTransaction()) {
        // A cursor lives in a transaction; without the caller's, it gets one of its own.
        if (ownTransaction_)
            connection.StartTransaction();
        connection.Execute("DECLARE ts_records_batches NO SCROLL CURSOR FOR " +
                           RecordsQuery(id, condition + " ORDER BY num DESC"));
        open_ = true;
    }
    // Reached with the cursor open only when the read was abandoned by an exception, which is what the
    // caller hears of: the clean-up neither replaces it nor raises its own. A connection it finds gone
    // is closed and counts as lost, as ever.
    ~TRecordRowBatches() {
        if (!open_)
            return;
        try {
            if (ownTransaction_)
                connection_.Rollback();
            // A failed statement has ended the transaction already, and the cursor with it.
            else if (connection_.InTransaction())
                connection_.Execute("CLOSE ts_records_batches");
        } catch (...) {
            // The first error is on its way to the caller.
        }
    }
    TRecordRowBatches(const TRecordRowBatches&) = delete;
    TRecordRowBatches& operator=(const TRecordRowBatches&) = delete;

    // Empty after the last row.
    TDBResult Next() { return connection_.Execute("FETCH 256 FROM ts_records_batches"); }
    // The end of a read that got every row; its failure is the read's.
    void Close() {
        open_ = false;
        connection_.Execute("CLOSE ts_records_batches");
        if (ownTransaction_)
            connection_.Commit();
    }

private:
    TDBConnection& connection_;
    bool ownTransaction_;
    bool open_ = false;
};

} // namespace

namespace {

void ReadMultiTimeseries(TDBConnection& connection, std::int32_t id, tslib::TMultiTimeseries& series,
                         const TTsProgress& progress, std::vector<TLeftOutRecord>* leftOut) {
    const TDBResult header = HeaderRow(connection, id);
    ApplyHeader(ReadHeader(header.Row(0), id), series.Sections(1), true);
    const bool synthetic = header.Row(0).AsBoolean("synth");
    series.Clear();
    const std::size_t leftOutBefore = leftOut ? leftOut->size() : 0;
    // An ordinary series is its row 0; a synthetic one has as many sections as its highest number.
    std::int32_t count = synthetic ? 0 : 1;
    int done = 0;
    TRecordRowBatches batches(connection, id, synthetic ? " AND num>0" : " AND num=0");
    for (TDBResult rows = batches.Next(); !rows.IsEmpty(); rows = batches.Next())
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const std::int32_t num = rows.Row(r).AsInteger("num");
            if (synthetic && done == 0) {
                count = num;
                series.SetSectionCount(count);
            }
            if (progress)
                progress(done, count);
            ++done;
            const int section = synthetic ? num : 1;
            std::vector<tslib::TDateTime> dates;
            ReadTsRecordsSection(rows, r, series.Sections(section), {}, {}, leftOut ? &dates : nullptr);
            for (const tslib::TDateTime date : dates)
                leftOut->push_back({.Section = section, .Date = date});
        }
    batches.Close();
    for (int i = 1; i <= count; ++i)
        series.Sections(i).SetModified(false);
    // The sections came last first; the records left out are named in section order.
    if (leftOut)
        std::stable_sort(
            leftOut->begin() + static_cast<std::ptrdiff_t>(leftOutBefore), leftOut->end(),
            [](const TLeftOutRecord& a, const TLeftOutRecord& b) { return a.Section < b.Section; });
    series.SetName(series.Sections(1).Name());
    if (progress)
        progress(count, count);
}

} // namespace

void ReadMultiTimeseriesFromDb(TDBConnection& connection, std::int32_t id, tslib::TMultiTimeseries& series,
                               const TTsProgress& progress, std::vector<TLeftOutRecord>* leftOut) {
    series.SetID(id);
    TellingLoss(SeriesNotRead(id), [&] { ReadMultiTimeseries(connection, id, series, progress, leftOut); });
}

namespace {

// WriteMultiTimeseriesToDb up to the records: the checks, the deletion of the stored rows and the
// header of the row in every section, which is read once. The sections to write are added to
// `sections`.
void PrepareMultiTimeseries(TDBConnection& connection, std::int32_t id, tslib::TMultiTimeseries& series,
                            const TTsProgress& progress, std::vector<TSeriesSection>& sections) {
    const TDBResult row = HeaderRow(connection, id);
    const THeader header = ReadHeader(row.Row(0), id);
    const bool synthetic = row.Row(0).AsBoolean("synth");
    if (!synthetic && series.SectionCount() > 1)
        throw EInvalidTSDBOperation(platform::tr("Cannot write a TMultiTimeseries with more than one "
                                                 "sections to a non synthetic time series."));
    connection.Execute("DELETE FROM ts_records WHERE id=" + Id(id));
    for (int i = 1; i <= series.SectionCount(); ++i) {
        if (progress)
            progress(i - 1, series.SectionCount());
        series.Sections(i).SetID(id);
        ApplyHeader(header, series.Sections(i), true);
        sections.push_back({.Id = id, .Num = synthetic ? i : 0, .Records = &series.Sections(i)});
    }
}

// The series of the list, their records in one copy.
void WriteMultiTimeseriesList(TDBConnection& connection, const TTimeseriesList& list, int flags,
                              const TTsProgress& progress) {
    for (const auto& [id, series] : list)
        series->SetID(id);
    const TAutoCommitOff autoCommit(connection);
    try {
        std::vector<TSeriesSection> sections;
        for (const auto& [id, series] : list)
            PrepareMultiTimeseries(connection, id, *series, progress, sections);
        InsertTsRecordsSections(connection, sections);
    } catch (...) {
        connection.Rollback();
        throw;
    }
    if (!(flags & kTsNoCommit))
        connection.Commit();
}

} // namespace

void WriteMultiTimeseriesToDb(TDBConnection& connection, std::int32_t id, tslib::TMultiTimeseries& series,
                              int flags, const TTsProgress& progress) {
    TellingSeriesLoss(kRecordsNotStored, kRecordsMaybeStored, id, [&] {
        WriteMultiTimeseriesList(connection, {{id, &series}}, flags, progress);
    });
}

void WriteMultiTimeseriesListToDb(TDBConnection& connection, const TTimeseriesList& list) {
    WriteMultiTimeseriesList(connection, list, kTsNoCommit, {});
}

std::int32_t InsertTimeseriesRow(TDBConnection& connection, std::int32_t gentity,
                                 tslib::TMultiTimeseries& series) {
    const std::int32_t id = NextSequenceValue(connection, "timeseries_id");
    series.SetID(id);
    const TTimeseries& header = series.Sections(1);
    TRowValues row;
    row.SetInteger("ID", id);
    row.SetInteger("GENTITY", gentity);
    row.SetString("NAME", header.Name());
    row.SetInteger("TTYPE", 3);
    row.SetBoolean("SYNTH", true);
    row.SetInteger("TSTEP", static_cast<std::int32_t>(header.TimeStep()));
    row.SetBoolean("TSTEP_STRICT", header.TimeStepStrict());
    row.SetInteger("VAR", VariableId(connection, header.Variable()));
    row.SetInteger("UNIT", UnitId(connection, header.MUnit()));
    row.SetInteger("PRECISION", header.Precision());
    if (header.DateOffsetUnspecified())
        row.SetNull("TOFFSET");
    else
        row.SetFloat("TOFFSET", header.GetDateOffset());
    if (header.TimeStep() == tslib::TTimeStep::Annual)
        row.SetBoolean("HYDROLOGICAL_YEAR", header.GetHydrologicalYear());
    else
        row.SetNull("HYDROLOGICAL_YEAR");
    row.SetInteger("VAR_TYPE", static_cast<std::int32_t>(header.VariableType()));
    row.SetString("FLAG_DEFINITIONS", header.GetFlagDefinitions());
    row.Insert(connection, "timeseries");
    return id;
}

std::vector<std::string> TimeseriesListQuery() {
    return {"SELECT t.*, "
            "(SELECT substr(COALESCE(r.top, r.bottom), 1, 16) FROM ts_records r WHERE r.id = t.id "
            "ORDER BY r.num LIMIT 1) AS start_date, "
            "(SELECT r.bottom FROM ts_records r WHERE r.id = t.id ORDER BY r.num DESC LIMIT 1) AS end_block, "
            "g.name AS gentity_name, c.class_name AS gentity_class FROM",
            "timeseries t LEFT JOIN gentities g ON g.id = t.gentity",
            "LEFT JOIN class_names c ON c.tablename = CASE WHEN t.gentity IS NULL THEN NULL ELSE "
            "subtable('gentities', t.gentity, -1) END",
            "WHERE",
            TimeseriesKindCondition(0),
            TimeseriesOrderLine({{"name", false}})};
}

namespace {

// The date of the last record line of a block.
std::string LastRecordDate(const std::string& block) {
    const std::size_t end = block.find_last_not_of("\r\n");
    if (end == std::string::npos)
        return {};
    const std::size_t start = block.find_last_of('\n', end);
    return block.substr(start == std::string::npos ? 0 : start + 1, 16);
}

template <typename T> std::optional<T> Optional(const TDBRow& row, std::string_view column, T value) {
    return row.IsNull(column) ? std::nullopt : std::optional<T>(value);
}

} // namespace

std::vector<TTimeseriesListRow> ReadTimeseriesList(TDBConnection& connection,
                                                   const std::vector<std::string>& lines) {
    std::string sql;
    for (const std::string& line : lines)
        sql += line + "\n";
    const TDBResult result = TellingLoss(
        platform::tr("The time series were not listed: the connection to the database was lost. Log in again "
                     "with File > Database."),
        [&] { return connection.Execute(sql); });
    std::vector<TTimeseriesListRow> rows;
    for (int index = 0; index < result.RecordCount(); ++index) {
        const TDBRow row = result.Row(index);
        rows.push_back(
            {.Id = row.AsInteger("id"),
             .Name = row.AsString("name"),
             .NameEn = row.AsString("name_en"),
             .StartDate = row.AsString("start_date"),
             .EndDate = LastRecordDate(row.AsString("end_block")),
             .GentityName = row.AsString("gentity_name"),
             .GentityClass = row.AsString("gentity_class"),
             .Remarks = Optional(row, "remarks", row.AsString("remarks")),
             .RemarksEn = Optional(row, "remarks_en", row.AsString("remarks_en")),
             .Gentity = row.AsInteger("gentity"),
             .Type = Optional(row, "ttype", row.AsInteger("ttype")),
             .TimeStep = Optional(row, "tstep", row.AsInteger("tstep")),
             .Variable = Optional(row, "var", row.AsInteger("var")),
             .VariableType = Optional(row, "var_type", row.AsInteger("var_type")),
             .Unit = Optional(row, "unit", row.AsInteger("unit")),
             .Precision = Optional(row, "precision", row.AsInteger("precision")),
             .DateOffset = Optional(row, "toffset", row.AsFloat("toffset")),
             .StrictTimeStep = Optional(row, "tstep_strict", row.AsBoolean("tstep_strict")),
             .HydrologicalYear = Optional(row, "hydrological_year", row.AsBoolean("hydrological_year")),
             .Synthetic = row.AsBoolean("synth"),
             .Public = row.AsBoolean("public")});
    }
    return rows;
}

std::vector<TLookupEntry> ReadTimeseriesLookup(TDBConnection& connection, TTimeseriesLookup table) {
    struct TSource {
        const char* sql;
        const char* text;
    };
    static const TSource sources[] = {{"SELECT * FROM ttypes", "descr"},
                                      {"SELECT * FROM tsteps", "descr"},
                                      {"SELECT * FROM vars", "descr"},
                                      {"SELECT * FROM units ORDER BY symbol", "symbol"},
                                      {"SELECT * FROM var_types", "descr"}};
    const TSource& source = sources[static_cast<std::size_t>(table)];
    const TDBResult result = TellingLoss(
        platform::tr("The types, time steps, variables and units of the time series were not read: the "
                     "connection to the database was lost. Log in again with File > Database."),
        [&] { return connection.Execute(source.sql); });
    std::vector<TLookupEntry> entries;
    for (int index = 0; index < result.RecordCount(); ++index) {
        const TDBRow row = result.Row(index);
        entries.push_back({.Id = row.AsInteger("id"),
                           .Text = row.AsString(source.text),
                           .Description = row.AsString("descr")});
    }
    return entries;
}

std::string TimeseriesKindCondition(int filter) {
    static const char* const conditions[] = {"(synth = False Or synth = True)", "synth = False",
                                             "synth = True"};
    return conditions[filter >= 0 && filter <= 2 ? filter : 0];
}

std::string TimeseriesOrderLine(const std::vector<std::pair<std::string, bool>>& keys) {
    std::string order = "ORDER by ";
    bool first = true;
    for (const auto& [column, descending] : keys) {
        if (column.empty())
            continue;
        order += (first ? "" : ", ") + column + (descending ? " DESC" : "");
        first = false;
    }
    return order;
}

void UpdateTimeseriesHeader(TDBConnection& connection, std::int32_t id, const TTimeseriesHeaderValues& values,
                            int flags) {
    TRowValues row;
    const auto setText = [&row](std::string_view column, const std::optional<std::string>& text) {
        if (text)
            row.SetString(column, *text);
        else
            row.SetNull(column);
    };
    row.SetString("name", values.Name);
    // An English name that was never given stays NULL.
    setText("name_en", values.NameEn.empty() ? std::nullopt : std::optional(values.NameEn));
    row.SetInteger("ttype", values.Type);
    row.SetBoolean("synth", values.Synthetic);
    row.SetBoolean("public", values.Public);
    row.SetInteger("tstep", values.TimeStep);
    row.SetBoolean("tstep_strict", values.StrictTimeStep);
    row.SetInteger("var", values.Variable);
    row.SetInteger("var_type", values.VariableType);
    row.SetInteger("unit", values.Unit);
    row.SetInteger("precision", values.Precision);
    row.SetInteger("toffset", values.DateOffset);
    if (values.HydrologicalYear)
        row.SetBoolean("hydrological_year", *values.HydrologicalYear);
    else
        row.SetNull("hydrological_year");
    setText("remarks", values.Remarks);
    setText("remarks_en", values.RemarksEn);
    TellingSeriesLoss(kChangesNotStored, kChangesMaybeStored, id, [&] {
        {
            const TRollbackOnFailure rollback(connection);
            row.Update(connection, "timeseries", "WHERE id= " + Id(id));
        }
        if (!(flags & kTsNoCommit))
            connection.Commit();
    });
}

void DeleteTimeseries(TDBConnection& connection, std::int32_t id, int flags) {
    TellingSeriesLoss(
        platform::N_(
            "The time series %d was not deleted: the connection to the database was lost. Log in again "
            "with File > Database."),
        platform::N_(
            "The connection to the database was lost while the deletion of the time series %d was being "
            "committed, before the database answered: it may have been deleted. Log in again with File > "
            "Database and open the time series browser again to see."),
        id, [&] {
            {
                const TRollbackOnFailure rollback(connection);
                connection.Execute("DELETE FROM timeseries\nWHERE id= " + Id(id));
            }
            if (!(flags & kTsNoCommit))
                connection.Commit();
        });
}

bool CheckTimeStepChange(TDBConnection& connection, std::int32_t id, tslib::TTimeStep newStep,
                         bool& noRecords, tslib::TTimeStep oldStep) {
    // Asked by the browser's post only: a loss here is the post's.
    noRecords = TellingSeriesLoss(kChangesNotStored, kChangesMaybeStored, id, [&] {
        return connection.Execute("select id, num from ts_records where id=" + Id(id)).IsEmpty();
    });
    if (newStep == oldStep || noRecords)
        return true;
    using platform::MessageButton;
    if (newStep == tslib::TTimeStep::Variable)
        return platform::messageBoxPort().show(
                   platform::MessageKind::Confirmation,
                   platform::tr("If you change the time step to variable, you will not "
                                "have\r\nthe chance to restore the previous "
                                "situation.\r\nAre you sure you want to proceed??"),
                   {}, MessageButton::Yes | MessageButton::No) == MessageButton::Yes;
    platform::messageBoxPort().show(
        platform::MessageKind::Warning,
        platform::tr("You can not change time step, unless time series contains no data "
                     "or\r\nnew time step is \"variable time-step\""),
        {}, platform::MessageButtons(MessageButton::Ok));
    return false;
}

} // namespace db

#pragma once

#include <cstdint>
#include <string>

namespace model {
class TMessageDialog;
class TMorvaneSession;
} // namespace model

// The scenario file (".mvs"): a ZIP archive whose first entry "scenario.xml" is the scenario
// document, followed by one time-series entry per series of a reservoir or an inflow, named by the
// series' kind and the decimal id of its element ("runoff_17.hts", "inflow_4.hts").
namespace scenariofile {

// The largest entries a scenario file may hold when it is opened, far above real ones (the series of
// 10,000 hydrologic scenarios of a century of months is about 300 MB of text, the document of a large
// network a few MB) and well below what would exhaust the memory. An entry that declares more, or
// that inflates further than real data does (tslib::kMaxCompressionRatio), is refused by name.
inline constexpr std::uint64_t kMaxDocumentEntryBytes = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kMaxSeriesEntryBytes = std::uint64_t{1} << 30;

// Writes the session's current scenario to a new scenario file, replacing an existing one only once
// the new file is complete. The scenario takes the file's base name as its name. A failure to build
// the document passes on before anything is written; a failure while writing the archive is shown
// to the user as "Exception: " and its message, and leaves the scenario modified and the old file as
// it was.
void SaveScenarioFile(model::TMorvaneSession& session, const std::string& fileName);

// Opens a scenario file into a new scenario that becomes current, keeping the element ids of the
// file, and attaches the series of its entries. Series entries that cannot be read, or that belong to
// no reservoir or inflow of the scenario, are left out with a warning each, shown together at the
// end; past a hundred entries that belong to nothing, the rest are counted in one warning. A damaged file
// (its directory rebuilt from what survives) opens with a warning that says so, and every series that the
// document names and the file lacks is named in a warning of its own. Failures to open the archive or to read
// the document raise, and leave the session as it was. A document entry beyond the limits above makes the
// open fail; a series entry beyond them is left out with a warning. True when the new scenario was installed.
bool LoadScenarioFile(model::TMorvaneSession& session, const std::string& fileName);

// Creates a new scenario, fills it from a scenario document file and makes it current; it remembers
// `scenarioFileName` as its file. On failure the new scenario is freed, the scenario that was current
// stays current, and the failure passes on. What the reading left out is added to `warnings`. True on
// success.
bool LoadScenarioXmlFile(model::TMorvaneSession& session, const std::string& documentFileName,
                         const std::string& scenarioFileName, model::TMessageDialog& warnings);

} // namespace scenariofile

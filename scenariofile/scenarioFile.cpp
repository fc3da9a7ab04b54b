#include "scenariofile/scenarioFile.h"

#include "archive/akException.h"
#include "archive/arkivo.h"
#include "archive/streams.h"
#include "archive/wideText.h"
#include "model/network/messageDialog.h"
#include "model/network/mvTSeries.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/run/windowPorts.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/temporaryFiles.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"
#include "scenariofile/scenarioFileErrors.h"
#include "scenariofile/scenarioReader.h"
#include "scenariofile/scenarioWriter.h"
#include "scenariofile/seriesReferences.h"
#include "tslib/builtInFlags.h"
#include "tslib/compression.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

namespace scenariofile {

using namespace model;
using archive::WideString;

namespace {

constexpr archive::WideStringView kDocumentEntry = u"scenario.xml";
// The attribute mask that matches entries of every kind.
constexpr std::int32_t kAnyEntry = 0x28BF;

// The six series of a reservoir, in the order their entries are written, with the document element
// that names each when it is attached.
struct ReservoirSeries {
    const char* prefix;
    TMvTSeries* (TReservoir::*get)() const;
    void (TReservoir::*set)(TMvTSeries*);
    const char* element;
};

constexpr ReservoirSeries kReservoirSeries[] = {
    {"runoff_", &TReservoir::runoff, &TReservoir::SetRunoffTS, "runoff"},
    {"rain_", &TReservoir::rain, &TReservoir::SetRainTS, "rain"},
    {"evap_", &TReservoir::evaporation, &TReservoir::SetEvaporationTS, "evaporation"},
    {"runoff_hist_", &TReservoir::runoff_hist, &TReservoir::SetRunoffHistTS, "runoff_hist"},
    {"rain_hist_", &TReservoir::rain_hist, &TReservoir::SetRainHistTS, "rain_hist"},
    {"evap_hist_", &TReservoir::evaporation_hist, &TReservoir::SetEvaporationHistTS, "evaporation_hist"},
};

constexpr const char* kInflowPrefix = "inflow_";
constexpr const char* kInflowElement = "ts";

WideString EntryName(const char* prefix, const TNet& owner) {
    return archive::Utf8Decode(prefix + platform::formatInteger(owner.ID()) + ".hts");
}

void AddEntry(archive::TArkivo& archiver, archive::TMemoryStream& stream, archive::WideStringView name,
              const std::string& content) {
    stream.Clear();
    stream.WriteBuffer(content.data(), static_cast<std::int64_t>(content.size()));
    archiver.AddEntryFromStream(name, stream, 0, archive::faArchive, 0, 0, true);
}

void AddSeriesEntry(archive::TArkivo& archiver, archive::TMemoryStream& stream, archive::WideStringView name,
                    const TMvTSeries& series) {
    std::ostringstream text;
    series.WriteToStream(text);
    AddEntry(archiver, stream, name, text.str());
}

// A scenario file is whole or not at all: an entry that fails ends the save or the open with its own
// message, rather than asking whether to leave it out.
void AbortOnFailure(archive::TArkivo& archiver) {
    archiver.Events.OnProcessFileFailure = [](archive::TAKBaseArchiver&, const WideString&,
                                              archive::TAKProcessOperation, std::int32_t, std::int32_t,
                                              const std::string&, archive::TAKFailureAction& action) {
        action = archive::TAKFailureAction::fxaAbort;
    };
}

void WriteArchive(const TMorvaneScenario& scenario, const std::string& fileName,
                  const std::string& document) {
    archive::TArkivo archiver;
    AbortOnFailure(archiver);
    archive::TMemoryStream stream;
    archiver.SetFileName(archive::Utf8Decode(fileName));
    // A new archive goes to a temporary file beside the target and replaces it only when closed.
    archiver.OpenArchiveFile(archive::fmCreate);
    archiver.SetBaseDir(archive::Utf8Decode(std::filesystem::path(fileName).parent_path().string()));
    // One batch: the directory is written once, not once for every entry.
    archiver.BeginUpdate();
    AddEntry(archiver, stream, kDocumentEntry, document);
    for (const TReservoir* reservoir : scenario.Reservoirs())
        for (const ReservoirSeries& kind : kReservoirSeries)
            if (const TMvTSeries* series = (reservoir->*kind.get)())
                AddSeriesEntry(archiver, stream, EntryName(kind.prefix, *reservoir), *series);
    for (const TInflow* inflow : scenario.Inflows())
        if (inflow->TS())
            AddSeriesEntry(archiver, stream, EntryName(kInflowPrefix, *inflow), *inflow->TS());
    archiver.EndUpdate();
    archiver.CloseArchiveFile();
}

// A fresh folder of this process that is removed with everything in it.
class PrivateFolder {
public:
    PrivateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw EScenarioFileError(platform::formatText(
                platform::tr("Cannot create a temporary folder: %s"), std::string(std::strerror(errno))));
        path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Refuses an entry that is larger, or inflates further, than any real scenario's; the archive never
// delivers more than an entry declares, so the declared size bounds what is read.
void CheckEntrySize(const archive::TAKArchiveItem& item, std::uint64_t limit) {
    const std::string name = archive::Utf8Encode(item.ItemFolder + item.ItemName);
    const auto unpacked = static_cast<std::uint64_t>(item.UnpackedSize);
    const auto packed = static_cast<std::uint64_t>(item.PackedSize);
    if (unpacked > limit)
        throw EScenarioFileError(platform::formatText(
            platform::tr("The entry '%s' of the scenario file is too large: it declares %s bytes, more than "
                         "the %s bytes a scenario's entry may hold"),
            name,
            platform::formatInteger(static_cast<std::int64_t>(
                std::min<std::uint64_t>(unpacked, std::numeric_limits<std::int64_t>::max()))),
            platform::formatInteger(static_cast<std::int64_t>(limit))));
    if (unpacked > tslib::kCompressionRatioFloor && unpacked / tslib::kMaxCompressionRatio > packed)
        throw EScenarioFileError(platform::formatText(
            platform::tr("The entry '%s' of the scenario file inflates more than %s times, further than "
                         "real scenario data does"),
            name, platform::formatInteger(static_cast<std::int64_t>(tslib::kMaxCompressionRatio))));
}

// Checks every entry of the name, in any case: the archive extracts the last of entries whose names differ
// only in case (and a mask extracts them all), so none may escape the limit.
void CheckEntriesOfName(archive::TArkivo& archiver, archive::WideStringView name, std::uint64_t limit) {
    archive::TAKArchiveItem item;
    for (bool found = archiver.FindFirstEntry(name, item, u"", kAnyEntry); found;
         found = archiver.FindNextEntry(item))
        CheckEntrySize(item, limit);
}

// Without its document no scenario opens. A whole archive without one is no scenario file; a damaged
// one lost it with the damage, as a file cut inside its document does.
[[noreturn]] void NoDocument(const archive::TArkivo& archiver) {
    if (archiver.DirectoryRebuilt())
        throw EScenarioFileError(platform::tr(
            "it is damaged: its scenario document (scenario.xml) is cut short or broken and cannot "
            "be read"));
    throw EScenarioFileError(platform::tr("it holds no scenario document (scenario.xml)"));
}

// The archive's own message names the entry nowhere, and without its document no scenario opens: the user
// hears that it is the document that is damaged.
void ExtractDocument(archive::TArkivo& archiver) {
    try {
        archiver.ExtractMatchingEntries(kDocumentEntry, kAnyEntry, u"");
    } catch (const archive::EAKException& error) {
        throw EScenarioFileError(
            platform::formatText(platform::tr("its scenario document (scenario.xml) is damaged and cannot be "
                                              "read: %s"),
                                 std::string(error.what())));
    }
}

// Reads the series entries of an opened scenario; what cannot be read becomes a warning.
class SeriesReader {
public:
    SeriesReader(archive::TArkivo& archiver, TMorvaneScenario& scenario, const TSeriesReferences& references,
                 TMessageDialog& warnings)
        : archiver_(archiver), scenario_(scenario), references_(references), warnings_(warnings) {
        read_.insert(archive::UniUpperCase(kDocumentEntry));
    }

    void ReadAll() {
        WarnAboutDamage();
        for (TReservoir* reservoir : scenario_.Reservoirs())
            for (const ReservoirSeries& kind : kReservoirSeries) {
                WarnIfMissing(EntryName(kind.prefix, *reservoir), *reservoir, kind.element);
                Read(EntryName(kind.prefix, *reservoir), *reservoir,
                     [reservoir, &kind](TMvTSeries* series) { (reservoir->*kind.set)(series); });
            }
        for (TInflow* inflow : scenario_.Inflows()) {
            WarnIfMissing(EntryName(kInflowPrefix, *inflow), *inflow, kInflowElement);
            Read(EntryName(kInflowPrefix, *inflow), *inflow,
                 [inflow](TMvTSeries* series) { inflow->SetTS(series); });
        }
        WarnAboutUnreadEntries();
    }

private:
    void Read(const WideString& name, TNet& owner, const std::function<void(TMvTSeries*)>& attach) {
        archive::TAKArchiveItem item;
        if (!archiver_.FindFirstEntry(name, item, u"", kAnyEntry))
            return;
        read_.insert(archive::UniUpperCase(name));
        auto* series = new TMvTSeries(scenario_, flags_, &owner);
        attach(series);
        try {
            CheckEntriesOfName(archiver_, name, kMaxSeriesEntryBytes);
            // The text is held once, as extracted, and read where it is; the memory of the largest
            // entry so far serves the next.
            text_.Clear();
            archiver_.ExtractEntryToStream(name, text_);
            // The text keeps no precision: the series takes the decimals its values were written with,
            // so that a later save (to the database too) writes them as they came; a series written
            // with fewer decimals keeps the default.
            const int decimals =
                series->LoadFromText(std::string_view(text_.Memory().data(), text_.Memory().size()));
            if (decimals > series->Sections(1).Precision())
                series->SetPrecision(decimals);
        } catch (const std::exception& error) {
            // Freeing the series detaches it from its element.
            delete series;
            warnings_.Add(
                platform::formatText(
                    platform::tr("The time series '%s' of the scenario file could not be read and was "
                                 "left out: %s"),
                    archive::Utf8Encode(name), std::string(error.what())),
                TMessageKind::Warning);
        }
    }

    // A file cut short or stripped of its directory still opens with what survives; saved again, it
    // would lose the rest for good, so the user hears of it first.
    void WarnAboutDamage() {
        if (archiver_.DirectoryRebuilt())
            warnings_.Add(platform::formatText(
                              platform::tr("The scenario file '%s' is damaged: its directory is missing or "
                                           "broken, and only the entries that survive in it were read"),
                              archive::Utf8Encode(archiver_.FileName())),
                          TMessageKind::Warning);
    }

    // A series that the document names and the archive lacks was lost, never left out on purpose.
    void WarnIfMissing(const WideString& name, const TNet& owner, const char* element) {
        archive::TAKArchiveItem item;
        if (references_.Refers(owner.ID(), element) && !archiver_.FindFirstEntry(name, item, u"", kAnyEntry))
            warnings_.Add(platform::formatText(platform::tr("The time series '%s' of the scenario is missing "
                                                            "from the scenario file and was left out"),
                                               archive::Utf8Encode(name)),
                          TMessageKind::Warning);
    }

    // A file of countless strays would bury the other warnings: the first hundred are named, the rest
    // counted.
    void WarnAboutUnreadEntries() {
        constexpr std::int64_t kNamedStrays = 100;
        std::int64_t strays = 0;
        archive::TAKArchiveItem item;
        for (bool found = archiver_.FindFirstEntry(u"*", item, u"", kAnyEntry); found;
             found = archiver_.FindNextEntry(item)) {
            const WideString name = item.ItemFolder + item.ItemName;
            if (read_.contains(archive::UniUpperCase(name)) || ++strays > kNamedStrays)
                continue;
            warnings_.Add(
                platform::formatText(platform::tr("The entry '%s' of the scenario file belongs to no "
                                                  "reservoir or inflow of the scenario and was not "
                                                  "read"),
                                     archive::Utf8Encode(name)),
                TMessageKind::Warning);
        }
        if (strays > kNamedStrays)
            warnings_.Add(
                platform::formatText(platform::tr("%d further entries of the scenario file belong to no "
                                                  "reservoir or inflow of the scenario and were not "
                                                  "read"),
                                     strays - kNamedStrays),
                TMessageKind::Warning);
    }

    archive::TArkivo& archiver_;
    TMorvaneScenario& scenario_;
    const TSeriesReferences& references_;
    archive::TMemoryStream text_;
    // The series copy the definitions, so the component may go before them.
    tslib::TBuiltInFlags flags_;
    TMessageDialog& warnings_;
    std::set<WideString> read_;
};

// The archive refuses a file that is no archive with a code; the user hears what the file is instead.
void OpenArchive(archive::TArkivo& archiver, const std::string& fileName) {
    std::error_code error;
    const bool present = std::filesystem::exists(fileName, error);
    // A file the system cannot look at (a folder the user may not enter) is not a missing one: the
    // user hears the system's own reason.
    if (error)
        throw EScenarioFileError(error.message());
    if (!present)
        throw EScenarioFileError(platform::tr("there is no such file"));
    if (std::filesystem::is_regular_file(fileName, error) && std::filesystem::file_size(fileName, error) == 0)
        throw EScenarioFileError(platform::tr("it is empty"));
    archiver.SetFileName(archive::Utf8Decode(fileName));
    try {
        archiver.OpenArchiveFile(archive::fmOpenRead);
    } catch (const archive::EAKException& failure) {
        if (failure.NativeError() != archive::native::NoLocalHeader)
            throw;
        throw EScenarioFileError(platform::tr("it is not a scenario file: its content is not a ZIP archive"));
    }
}

bool OpenScenarioFile(TMorvaneSession& session, const std::string& fileName) {
    // What killed saves left in the folder goes, so that nothing gathers where the user works.
    platform::RemoveStaleTemporaries(std::filesystem::path(fileName).parent_path());
    archive::TArkivo archiver;
    AbortOnFailure(archiver);
    OpenArchive(archiver, fileName);
    archive::TAKArchiveItem item;
    if (!archiver.FindFirstEntry(kDocumentEntry, item, u"", kAnyEntry))
        NoDocument(archiver);
    CheckEntriesOfName(archiver, kDocumentEntry, kMaxDocumentEntryBytes);
    bool installed = false;
    std::unique_ptr<TSeriesReferences> references;
    // What the document and the series entries could not give, said together at the end.
    TMessageDialog warnings;
    {
        // A folder of its own, so that no document of an earlier open can be taken for this one's.
        const PrivateFolder folder;
        archiver.SetBaseDir(archive::Utf8Decode(folder.path().string()));
        ExtractDocument(archiver);
        const std::filesystem::path document = folder.path() / "scenario.xml";
        if (!std::filesystem::is_regular_file(document))
            NoDocument(archiver);
        // A document cut inside its text by an intact archive is as damaged as one the archive lost.
        try {
            installed = LoadScenarioXmlFile(session, document.string(), fileName, warnings);
        } catch (const EMalformedDocument& error) {
            throw EScenarioFileError(platform::formatText(
                platform::tr(
                    "its scenario document (scenario.xml) is damaged and cannot be read: %s (at byte "
                    "%d)"),
                error.Finding(), error.Offset()));
        }
        references = std::make_unique<TSeriesReferences>(document.string());
    }
    SeriesReader series(archiver, *session.GetCurrentScenario(), *references, warnings);
    series.ReadAll();
    archiver.CloseArchiveFile();
    if (warnings.GetCount() > 0)
        warnings.Show();
    return installed;
}

} // namespace

void SaveScenarioFile(TMorvaneSession& session, const std::string& fileName) {
    TMorvaneScenario* scenario = session.GetCurrentScenario();
    if (!scenario)
        throw EScenarioFileError(platform::tr("There is no scenario to save"));
    scenario->short_descr = std::filesystem::path(fileName).stem().string();
    std::ostringstream document;
    WriteScenarioXml(*scenario, document);
    try {
        WriteArchive(*scenario, fileName, document.str());
        scenario->SetModified(false);
        scenario->SetScenarioName(scenario->ScenarioName());
        scenario->FileName = fileName;
        session.SetCurrentScenario(scenario);
    } catch (const std::exception& error) {
        platform::messageBoxPort().show(platform::MessageKind::Error,
                                        platform::tr("Exception: ") + error.what(), {},
                                        platform::MessageButton::Ok);
    }
}

// Whatever stops the open, the user hears which file was not opened and why; the texts of the archive,
// the document and the drawing stand as the reason.
bool LoadScenarioFile(TMorvaneSession& session, const std::string& fileName) {
    try {
        return OpenScenarioFile(session, fileName);
    } catch (const platform::Exception& error) {
        throw EScenarioFileError(platform::formatText(
            platform::tr("The scenario file '%s' was not opened: %s"), fileName, error.message()));
    }
}

bool LoadScenarioXmlFile(TMorvaneSession& session, const std::string& documentFileName,
                         const std::string& scenarioFileName, TMessageDialog& warnings) {
    MainWindowPort& window = mainWindowPort();
    // The scenario that stops being current keeps its drawing.
    window.StoreNetworkLayout();
    TMorvaneScenario* previous = session.GetCurrentScenario();
    auto* scenario = new TMorvaneScenario(session);
    scenario->FileName = scenarioFileName;
    scenario->ScenarioNumber = 0;
    try {
        scenario->SetSystemState(TSystemState::Loading);
        scenario->SetScenarioName(scenario->ScenarioName());
        ReadScenarioXml(*scenario, documentFileName, warnings);
        session.SetCurrentScenario(scenario);
        scenario->SetModified(false);
        // The file's ids may be in use by unrelated versions of a database: its first save there
        // draws fresh ones.
        scenario->NeedsNewIds = true;
        window.RefreshNetwork();
    } catch (...) {
        scenario->SetSystemState(TSystemState::Idle);
        delete scenario;
        // Freeing it made the last open scenario current; the one that was current stays so.
        if (session.GetCurrentScenario() != previous) {
            session.SetCurrentScenario(previous);
            window.RefreshNetwork();
        }
        throw;
    }
    scenario->SetSystemState(TSystemState::Idle);
    return true;
}

} // namespace scenariofile

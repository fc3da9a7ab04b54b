#include "scenariofile/scenarioFile.h"

#include "archive/akException.h"
#include "archive/arkivo.h"
#include "archive/tests/archiveTestSupport.h"
#include "model/network/conduits.h"
#include "model/network/messageDialog.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/rules/rulesSet.h"
#include "scenariofile/scenarioFileErrors.h"
#include "scenariofile/tests/allElements.h"
#include "scenariofile/tests/scenarioFileFixture.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scenariofile_test {
namespace {

using namespace model;
using archive_test::quoted;
using archive_test::runCommand;
using ::testing::HasSubstr;

// A process that saves `target` through the archive and stops halfway, its temporary file open; -1
// when it did not get there.
pid_t startSaveThatStops(const std::filesystem::path& target) {
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        archive::TArkivo archiver;
        archiver.Events.OnOverallProgress = [&](archive::TAKBaseArchiver&, double,
                                                archive::TAKProcessOperation, archive::TAKProgressPhase,
                                                bool&) {
            if (::write(ends[1], "x", 1) == 1)
                for (;;)
                    ::pause();
            ::_exit(1);
        };
        archiver.SetFileName(archive::Utf8Decode(target.string()));
        archiver.OpenArchiveFile(archive::fmCreate);
        archive::TMemoryStream stream;
        stream.WriteBuffer("<scenario", 9);
        archiver.AddEntryFromStream(u"scenario.xml", stream, 0, archive::faArchive, 0, 0, true);
        ::_exit(1);
    }
    ::close(ends[1]);
    char signal = 0;
    const bool stopped = child > 0 && ::read(ends[0], &signal, 1) == 1;
    ::close(ends[0]);
    return stopped ? child : -1;
}

// Kills the process when asked, or when the test ends.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ~ChildProcess() { kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_;
};

class ScenarioFileSaveOpenTest : public ScenarioFileTest {
protected:
    // The all-elements scenario, current; its stored series id is cleared, since an opened scenario's
    // series have none.
    TMorvaneScenario& Current() {
        TMorvaneScenario& scenario = BuildAllElementsScenario(*open());
        scenario.Reservoirs()[0]->evaporation_hist()->SetID(0);
        session.SetCurrentScenario(&scenario);
        return scenario;
    }

    static std::string Unzip(const std::string& options, const std::filesystem::path& path,
                             const std::string& rest = "") {
        std::string output;
        EXPECT_EQ(runCommand("unzip " + options + " " + quoted(path) + rest + " 2>&1", &output), 0) << output;
        return output;
    }

    std::filesystem::path Saved(TMorvaneScenario& scenario, const std::string& name) {
        session.SetCurrentScenario(&scenario);
        const std::filesystem::path path = folder / name;
        scenariofile::SaveScenarioFile(session, path.string());
        return path;
    }

    // Puts `document` in place of the scenario document of the file.
    static void ReplaceDocument(const std::filesystem::path& path, const std::string& document) {
        archive::TArkivo archiver;
        archiver.SetFileName(archive::Utf8Decode(path.string()));
        archiver.OpenArchiveFile(archive::fmOpenReadWrite);
        archiver.DeleteEntries(u"scenario.xml", 10431, u"");
        archiver.BeginUpdate();
        archive::TMemoryStream stream;
        stream.WriteBuffer(document.data(), static_cast<std::int64_t>(document.size()));
        archiver.AddEntryFromStream(u"scenario.xml", stream, 0, archive::faArchive, 0, 0, true);
        archiver.EndUpdate();
        archiver.CloseArchiveFile();
    }
};

TEST_F(ScenarioFileSaveOpenTest, SaveWritesTheDocumentThenEachAttachedSeries) {
    TMorvaneScenario& scenario = Current();
    const std::filesystem::path path = Saved(scenario, "Lake plan.mvs");

    EXPECT_EQ(Unzip("-Z1", path), "scenario.xml\nrunoff_5.hts\nevap_hist_5.hts\ninflow_12.hts\n");
    Unzip("-tq", path);
    std::string output;
    EXPECT_EQ(runCommand("unzip -p " + quoted(path) + " scenario.xml | xmllint --noout - 2>&1", &output), 0)
        << output;
    EXPECT_EQ(Unzip("-p", path, " scenario.xml"), Write(scenario));
    EXPECT_EQ(Unzip("-p", path, " runoff_5.hts"), SeriesText(*scenario.Reservoirs()[0]->runoff()));

    EXPECT_EQ(scenario.ScenarioName(), "Lake plan");
    EXPECT_EQ(windows.item(0).Caption, "Lake plan");
    EXPECT_EQ(scenario.FileName, path.string());
    EXPECT_FALSE(scenario.Modified());
    EXPECT_EQ(session.GetCurrentScenario(), &scenario);
    const auto calls = windows.take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetStatusText(3, " + path.string() + ")"), calls.end());
    EXPECT_TRUE(messageBox.messages().empty());
}

TEST_F(ScenarioFileSaveOpenTest, AScenarioWithoutSeriesHasTheDocumentOnly) {
    const std::filesystem::path path = Saved(*open(), "empty.mvs");
    EXPECT_EQ(Unzip("-Z1", path), "scenario.xml\n");
}

TEST_F(ScenarioFileSaveOpenTest, OpenGivesANewCurrentScenarioWithTheFilesIdsAndSeries) {
    TMorvaneScenario& original = Current();
    const std::filesystem::path path = Saved(original, "Lake plan.mvs");
    windows.take();

    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, path.string()));
    TMorvaneScenario& opened = *session.GetCurrentScenario();
    ASSERT_NE(&opened, &original);
    EXPECT_EQ(session.Count(), 2);
    EXPECT_EQ(opened.ScenarioName(), "Lake plan");
    EXPECT_EQ(opened.ScenarioNumber, 0);
    EXPECT_EQ(opened.FileName, path.string());
    EXPECT_FALSE(opened.Modified());
    EXPECT_EQ(opened.SystemState(), TSystemState::Idle);
    EXPECT_EQ(Write(opened), Write(original));

    const TReservoir& lake = *opened.Reservoirs()[0];
    const TReservoir& originalLake = *original.Reservoirs()[0];
    ASSERT_NE(lake.runoff(), nullptr);
    EXPECT_EQ(SeriesText(*lake.runoff()), SeriesText(*originalLake.runoff()));
    EXPECT_EQ(lake.runoff()->SectionCount(), 3);
    EXPECT_EQ(lake.runoff()->OwnerElement(), &lake);
    EXPECT_EQ(SeriesText(*lake.evaporation_hist()), SeriesText(*originalLake.evaporation_hist()));
    EXPECT_EQ(lake.rain(), nullptr);
    EXPECT_EQ(SeriesText(*opened.Inflows()[0]->TS()), SeriesText(*original.Inflows()[0]->TS()));
    EXPECT_EQ(opened.Inflows()[1]->TS(), nullptr);
    EXPECT_EQ(opened.TimeSeries().Count(), 3);
    // Every series the open creates knows the built-in flags.
    EXPECT_THAT(lake.runoff()->Sections(1).GetFlagDefinitions(), HasSubstr("DUMMY2BIT=2"));

    const auto calls = windows.take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "StoreNetworkLayout");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetStatusText(0, Loading...)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "RefreshNetwork"), calls.end());
    EXPECT_TRUE(messageWindow.shown.empty());
}

// The series text keeps no precision, but its values carry exactly that many decimals: a series opened
// and saved again (to a file, or to the database) keeps them, and every value.
TEST_F(ScenarioFileSaveOpenTest, ASeriesComesBackWithThePrecisionItsValuesWereWrittenWith) {
    struct Case {
        int precision;
        double value;
        int opened;
    };
    for (const Case& each :
         {Case{0, 7, 2}, Case{2, 1.25, 2}, Case{5, 1.23457, 5}, Case{12, 1.234567891234, 12},
          // Values two decimals would lose are written with the digits they need.
          Case{2, 1e-5, 5}, Case{2, 1.5e-30, 18}}) {
        SCOPED_TRACE(each.precision);
        TMorvaneScenario& original = Current();
        TMvTSeries& runoff = *original.Reservoirs()[0]->runoff();
        runoff.SetPrecision(each.precision);
        runoff.Sections(2).Items(1).SetAsFloat(each.value);
        const double stored = runoff.Sections(2).Items(1).AsFloat();
        ASSERT_TRUE(scenariofile::LoadScenarioFile(session, Saved(original, "first.mvs").string()));
        TMorvaneScenario& once = *session.GetCurrentScenario();
        ASSERT_TRUE(scenariofile::LoadScenarioFile(session, Saved(once, "second.mvs").string()));
        const TMvTSeries& twice = *session.GetCurrentScenario()->Reservoirs()[0]->runoff();
        EXPECT_EQ(twice.Sections(1).Precision(), each.opened);
        EXPECT_EQ(twice.Sections(2).Precision(), each.opened);
        EXPECT_EQ(twice.Sections(2).Items(1).AsFloat(), stored);
        EXPECT_FALSE(session.GetCurrentScenario()->Modified());
    }
}

// Rules sets, like runs, are kept only by the database: the file neither writes nor brings back one.
TEST_F(ScenarioFileSaveOpenTest, RulesSetsAreNotPartOfTheFile) {
    TMorvaneScenario& original = Current();
    TRulesSet& rules = *RulesSetFromScenario(original);
    rules.DESCR = "Règle d'été — Ωμέγα";
    rules.PERF_INDEX = 0.5;
    const std::filesystem::path path = Saved(original, "rules.mvs");
    delete &rules;
    EXPECT_EQ(Unzip("-p", path, " scenario.xml"), Write(original));

    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, path.string()));
    TMorvaneScenario& opened = *session.GetCurrentScenario();
    ASSERT_NE(&opened, &original);
    EXPECT_EQ(opened.RulesSets().Count(), 0);
}

TEST_F(ScenarioFileSaveOpenTest, OpeningTheSameFileTwiceGivesTwoScenariosWithTheSameIds) {
    const std::filesystem::path path = Saved(Current(), "plan.mvs");
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, path.string()));
    TMorvaneScenario* first = session.GetCurrentScenario();
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, path.string()));
    TMorvaneScenario* second = session.GetCurrentScenario();
    EXPECT_NE(first, second);
    EXPECT_EQ(session.Count(), 3);
    EXPECT_EQ(first->Reservoirs()[0]->ID(), second->Reservoirs()[0]->ID());
    EXPECT_NE(first->Reservoirs()[0]->runoff(), second->Reservoirs()[0]->runoff());
}

TEST_F(ScenarioFileSaveOpenTest, SavingOverAFileReplacesAllItsEntries) {
    const std::filesystem::path path = Saved(Current(), "plan.mvs");
    Saved(*open(), "plan.mvs");
    EXPECT_EQ(Unzip("-Z1", path), "scenario.xml\n");
}

TEST_F(ScenarioFileSaveOpenTest, AFailedSaveIsShownAndLeavesScenarioAndOldFileAsTheyWere) {
    // An earlier save of another scenario, under a name so long that no temporary name beside it fits
    // in a folder entry: a new save cannot even begin.
    const std::filesystem::path earlier = Saved(*open(), "earlier.mvs");
    const std::filesystem::path longName = folder / (std::string(250, 'x') + ".mvs");
    std::filesystem::rename(earlier, longName);
    // A folder stands where the file should go, so the finished archive cannot take its place.
    const std::filesystem::path taken = folder / "taken.mvs";
    std::filesystem::create_directory(taken);
    WriteFile("taken.mvs/keep.txt", "kept");

    TMorvaneScenario& scenario = Current();
    for (const std::filesystem::path& target : {longName, taken}) {
        messageBox.clear();
        scenariofile::SaveScenarioFile(session, target.string());
        ASSERT_EQ(messageBox.messages().size(), 1u) << target;
        EXPECT_EQ(messageBox.messages()[0].kind, platform::MessageKind::Error);
        EXPECT_THAT(messageBox.messages()[0].text, ::testing::StartsWith("Exception: "));
        EXPECT_TRUE(scenario.Modified());
        EXPECT_TRUE(scenario.FileName.empty());
    }
    EXPECT_EQ(Unzip("-Z1", longName), "scenario.xml\n");
    EXPECT_EQ(ReadFile(taken / "keep.txt"), "kept");
    // Nothing half-written is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST_F(ScenarioFileSaveOpenTest, AFileWrittenByAnotherZipWriterOpens) {
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, Fixture("small.mvs").string()));
    const TMorvaneScenario& opened = *session.GetCurrentScenario();
    EXPECT_EQ(opened.ScenarioName(), "small");
    const TReservoir& reservoir = *opened.Reservoirs()[0];
    EXPECT_EQ(reservoir.ID(), 5);
    EXPECT_EQ(reservoir.SPILL_NODE, opened.RiverNodes()[0]);
    EXPECT_EQ(reservoir.SUBCAREA, 12.5);
    ASSERT_NE(reservoir.runoff(), nullptr);
    ASSERT_EQ(reservoir.runoff()->SectionCount(), 2);
    EXPECT_EQ(reservoir.runoff()->Sections(1).Items(0).AsFloat(), 1.25);
    EXPECT_EQ(reservoir.runoff()->Sections(2).Items(1).AsFloat(), 20.25);
    const TInflow& inflow = *opened.Inflows()[0];
    EXPECT_EQ(inflow.NODE, opened.RiverNodes()[0]);
    ASSERT_NE(inflow.TS(), nullptr);
    EXPECT_EQ(inflow.TS()->Sections(2).Items(2).AsFloat(), 90);
}

TEST_F(ScenarioFileSaveOpenTest, AFileWrittenWithADecimalCommaOpensUnderADecimalPoint) {
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, Fixture("comma_separator.mvs").string()));
    const TReservoir& reservoir = *session.GetCurrentScenario()->Reservoirs()[0];
    EXPECT_EQ(reservoir.SUBCAREA, 12.5);
    EXPECT_EQ(reservoir.reservoir_hsvb.H, (std::vector<double>{1.5}));
    EXPECT_TRUE(messageBox.messages().empty());
}

TEST_F(ScenarioFileSaveOpenTest, TheExampleScenarioOpensAndPassesTheValidation) {
    const std::filesystem::path example =
        std::filesystem::path(MORVANE_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "examples" /
        "benchmark.mvs";
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, example.string()));
    const TMorvaneScenario& opened = *session.GetCurrentScenario();
    EXPECT_EQ(opened.Reservoirs().Count(), 8);
    EXPECT_EQ(opened.Targets().Count(), 40);
    EXPECT_EQ(opened.Reservoirs()[0]->runoff()->SectionCount(), 100);
    TMessageDialog messages;
    EXPECT_TRUE(opened.Validate(messages)) << testing::PrintToString(messages.Lines());
    EXPECT_TRUE(messageWindow.shown.empty());
}

// The example was saved by an earlier build: opened and saved again under its own name, it is the same
// file, byte for byte (document, every series entry and the archive around them).
TEST_F(ScenarioFileSaveOpenTest, TheExampleSavedAgainIsTheSameFileByteForByte) {
    const std::filesystem::path example =
        std::filesystem::path(MORVANE_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "examples" /
        "benchmark.mvs";
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, example.string()));
    const std::filesystem::path saved = Saved(*session.GetCurrentScenario(), "benchmark.mvs");
    const auto bytes = [](const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string original = bytes(example);
    ASSERT_GT(original.size(), 1000000u);
    EXPECT_TRUE(bytes(saved) == original);
}

// The message a process of an ordinary user (nobody, when the tests run as root) is refused with when it
// opens the file; empty when no such process could be had.
std::string RefusalToAnOrdinaryUser(model::TMorvaneSession& session, const std::filesystem::path& file) {
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        constexpr uid_t nobody = 65534;
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(1);
        std::string message = "opened";
        try {
            scenariofile::LoadScenarioFile(session, file.string());
        } catch (const scenariofile::EScenarioFileError& error) {
            message = error.message();
        }
        const bool written =
            ::write(ends[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    std::string message;
    char buffer[512];
    for (ssize_t count = 0; child > 0 && (count = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(count));
    ::close(ends[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? message : std::string();
}

// A scenario file in a folder its user may not enter is there: it is refused with the system's reason,
// never as a file that does not exist.
TEST_F(ScenarioFileSaveOpenTest, AFileInAFolderTheUserMayNotEnterIsRefusedWithTheSystemsReason) {
    const std::filesystem::path closed = folder.path() / "closed";
    std::filesystem::create_directory(closed);
    const std::filesystem::path file = closed / "plan.mvs";
    std::filesystem::copy_file(Fixture("not_a_zip.mvs"), file);
    std::filesystem::permissions(closed, std::filesystem::perms::none);
    const std::string message = RefusalToAnOrdinaryUser(session, file);
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
    if (message.empty())
        GTEST_SKIP() << "no process of an ordinary user could be started";
    EXPECT_EQ(message, "The scenario file '" + file.string() + "' was not opened: " + std::strerror(EACCES));
}

TEST_F(ScenarioFileSaveOpenTest, BrokenFilesFailAndLeaveTheSessionAsItWas) {
    TMorvaneScenario* current = open();
    open();
    session.SetCurrentScenario(current);
    struct Case {
        std::filesystem::path file;
        std::string reason;
    };
    const auto SymlinkLoop = [this](const std::string& name) {
        const std::filesystem::path link = folder / name;
        std::filesystem::create_symlink(name, link);
        return link;
    };
    // Every refusal names the file, says it was not opened and why, in words and without the archive's
    // codes.
    const Case cases[] = {
        {Fixture("no_document.mvs"), "it holds no scenario document (scenario.xml)"},
        {Fixture("bad_required.mvs"),
         "The element 'scenario/junction[1]/node/gentity/id': '12x' is not a valid integer value"},
        {Fixture("not_a_zip.mvs"), "it is not a scenario file: its content is not a ZIP archive"},
        {WriteFile("one line.mvs", "a scenario\n"),
         "it is not a scenario file: its content is not a ZIP archive"},
        {WriteFile("empty.mvs", ""), "it is empty"},
        {folder / "missing.mvs", "there is no such file"},
        // A name the system cannot look up is not a missing file: the system's own reason is told.
        {SymlinkLoop("loop.mvs"), std::strerror(ELOOP)},
    };
    for (const Case& c : cases) {
        try {
            scenariofile::LoadScenarioFile(session, c.file.string());
            ADD_FAILURE() << c.file;
        } catch (const scenariofile::EScenarioFileError& error) {
            const std::string message = error.message();
            EXPECT_THAT(message,
                        ::testing::StartsWith("The scenario file '" + c.file.string() + "' was not opened: "))
                << c.file;
            EXPECT_THAT(message, ::testing::EndsWith(c.reason)) << c.file;
            EXPECT_THAT(message, ::testing::Not(HasSubstr("Native error"))) << c.file;
        }
        EXPECT_EQ(session.Count(), 2) << c.file;
        EXPECT_EQ(session.GetCurrentScenario(), current) << c.file;
    }
    EXPECT_TRUE(messageWindow.shown.empty());
}

TEST_F(ScenarioFileSaveOpenTest, SeriesEntriesThatCannotBeUsedAreLeftOutWithAWarning) {
    struct Case {
        std::string file;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"garbage_series.mvs", {"'runoff_5.hts' of the scenario file could not be read and was left out: "}},
        // A value that is not a finite number, as an earlier version wrote it, damages its series.
        {"not_finite_series.mvs",
         {"'runoff_5.hts' of the scenario file could not be read and was left out: (19): The value of the "
          "time "
          "series 'Runoff' at 1990-02-01 00:00 is not a finite number: NAN"}},
        {"wrong_kind_series.mvs",
         {"The entry 'inflow_5.hts' of the scenario file belongs to no reservoir or inflow of the scenario",
          "The entry 'runoff_7.hts' of the scenario file belongs to no reservoir or inflow of the scenario"}},
    };
    for (const Case& c : cases) {
        messageWindow.shown.clear();
        ASSERT_TRUE(scenariofile::LoadScenarioFile(session, Fixture(c.file).string())) << c.file;
        const TMorvaneScenario& opened = *session.GetCurrentScenario();
        EXPECT_EQ(opened.Reservoirs()[0]->runoff(), nullptr) << c.file;
        EXPECT_EQ(opened.TimeSeries().Count(), 1) << c.file;
        ASSERT_EQ(messageWindow.shown.size(), 1u) << c.file;
        const auto& lines = messageWindow.shown[0];
        ASSERT_EQ(lines.size(), c.warnings.size()) << c.file;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_THAT(lines[i], HasSubstr("Warning")) << c.file;
            EXPECT_THAT(lines[i], HasSubstr(c.warnings[i])) << c.file;
        }
    }
    // The readable entries of those files are attached to their elements.
    const TMorvaneScenario& wrongKinds = *session.GetCurrentScenario();
    EXPECT_NE(wrongKinds.Reservoirs()[0]->rain_hist(), nullptr);
    EXPECT_EQ(wrongKinds.Inflows()[0]->TS(), nullptr);
}

// Of two entries whose names differ only in case the archive extracts the last: a bomb behind a sound
// entry of the same name is refused by its own size, not let through on the sound one's.
TEST_F(ScenarioFileSaveOpenTest, AnEntryBehindOneOfTheSameNameInAnotherCaseIsCheckedToo) {
    TMorvaneScenario& original = Current();
    const std::filesystem::path path = Saved(original, "plan.mvs");
    const std::string sound = "runoff_" + std::to_string(original.Reservoirs()[0]->ID()) + ".hts";
    std::string shouted = sound;
    std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Added under a name of the same length, which is then changed in the bytes: the archive itself
    // would replace the sound entry instead.
    std::string standIn = shouted;
    standIn.back() = 'X';
    {
        archive::TArkivo archiver;
        archiver.SetFileName(archive::Utf8Decode(path.string()));
        archiver.OpenArchiveFile(archive::fmOpenReadWrite);
        // Packed hard enough to pass the ratio real data never reaches.
        archiver.SetCompressionLevel(archive::TAKCompressionLevel::clMax);
        archiver.BeginUpdate();
        archive::TMemoryStream stream;
        const std::string zeros(2 << 20, '0');
        stream.WriteBuffer(zeros.data(), static_cast<std::int64_t>(zeros.size()));
        archiver.AddEntryFromStream(archive::Utf8Decode(standIn), stream, 0, archive::faArchive, 0, 0, true);
        archiver.EndUpdate();
        archiver.CloseArchiveFile();
    }
    std::string bytes = ReadFile(path);
    for (std::size_t at = bytes.find(standIn); at != std::string::npos; at = bytes.find(standIn, at))
        bytes.replace(at, standIn.size(), shouted);
    const std::filesystem::path twice = WriteFile("twice.mvs", bytes);
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, twice.string()));
    EXPECT_EQ(session.GetCurrentScenario()->Reservoirs()[0]->runoff(), nullptr);
    ASSERT_EQ(messageWindow.shown.size(), 1u);
    ASSERT_EQ(messageWindow.shown[0].size(), 1u);
    EXPECT_THAT(messageWindow.shown[0][0],
                HasSubstr("The time series '" + sound +
                          "' of the scenario file could not be read and was left "
                          "out: The entry '" +
                          shouted + "' of the scenario file inflates more than 500 times"));
}

// The entry names of the series that the scenario's reservoirs and inflows hold.
std::vector<std::string> AttachedSeries(const TMorvaneScenario& scenario) {
    std::vector<std::string> names;
    for (const TReservoir* reservoir : scenario.Reservoirs()) {
        const std::string id = std::to_string(reservoir->ID()) + ".hts";
        const std::pair<const char*, TMvTSeries*> kinds[] = {
            {"runoff_", reservoir->runoff()},       {"rain_", reservoir->rain()},
            {"evap_", reservoir->evaporation()},    {"runoff_hist_", reservoir->runoff_hist()},
            {"rain_hist_", reservoir->rain_hist()}, {"evap_hist_", reservoir->evaporation_hist()}};
        for (const auto& [prefix, series] : kinds)
            if (series)
                names.push_back(prefix + id);
    }
    for (const TInflow* inflow : scenario.Inflows())
        if (inflow->TS())
            names.push_back("inflow_" + std::to_string(inflow->ID()) + ".hts");
    return names;
}

TEST_F(ScenarioFileSaveOpenTest, ACutFileSaysItIsDamagedAndNamesEverySeriesItLost) {
    const std::filesystem::path example =
        std::filesystem::path(MORVANE_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "examples" /
        "benchmark.mvs";
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, example.string()));
    const std::vector<std::string> all = AttachedSeries(*session.GetCurrentScenario());
    ASSERT_EQ(all.size(), 38u);
    const std::string whole = ReadFile(example);
    for (const int percent : {5, 50, 95}) {
        SCOPED_TRACE(percent);
        const std::filesystem::path cut = WriteFile("cut.mvs", whole.substr(0, whole.size() * percent / 100));
        messageWindow.shown.clear();
        ASSERT_TRUE(scenariofile::LoadScenarioFile(session, cut.string()));
        const TMorvaneScenario& opened = *session.GetCurrentScenario();
        EXPECT_EQ(opened.Reservoirs().Count(), 8);
        ASSERT_EQ(messageWindow.shown.size(), 1u);
        const auto& lines = messageWindow.shown[0];
        ASSERT_FALSE(lines.empty());
        EXPECT_THAT(lines[0], HasSubstr("The scenario file '" + cut.string() + "' is damaged"));
        // Every series is either read or named as lost, one line each.
        const std::vector<std::string> read = AttachedSeries(opened);
        EXPECT_LT(read.size(), all.size());
        EXPECT_EQ(lines.size(), 1 + all.size() - read.size());
        for (const std::string& name : all) {
            if (std::find(read.begin(), read.end(), name) != read.end())
                continue;
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) {
                                        return line.find("'" + name + "'") != std::string::npos;
                                    }),
                      1)
                << name;
        }
    }
}

// A file cut inside its document, the first entry, is a damaged scenario file, not a file of another
// kind. Cut before the middle of the document's data, the document's header claims more bytes than the
// file has and the archive drops it; cut a few bytes short of its end, the header stays and the data
// fails to inflate.
TEST_F(ScenarioFileSaveOpenTest, AFileCutInsideItsDocumentSaysTheDocumentIsDamaged) {
    TMorvaneScenario& original = Current();
    const std::string whole = ReadFile(Saved(original, "plan.mvs"));
    // The local header: 30 bytes, then the name and the extra field (their lengths at 26 and 28), then
    // the compressed data, whose size is at 18.
    const auto word = [&](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(whole[at + static_cast<std::size_t>(i)]);
        return static_cast<std::size_t>(value);
    };
    ASSERT_EQ(whole.substr(30, word(26, 2)), "scenario.xml");
    const std::size_t data = 30 + word(26, 2) + word(28, 2);
    const std::size_t packed = word(18, 4);
    ASSERT_GT(packed, 2 * data);
    const std::string damagedFile =
        "The scenario file '%s' was not opened: it is damaged: its scenario document (scenario.xml) is "
        "cut short or broken and cannot be read";
    const std::string damagedDocument =
        "The scenario file '%s' was not opened: its scenario document (scenario.xml) is damaged and "
        "cannot be read: ";
    const struct {
        std::size_t length;
        const std::string& message;
    } cases[] = {
        {data + 1, damagedFile}, {data + packed / 2, damagedFile}, {packed + data / 2, damagedDocument}};
    const int count = session.Count();
    for (const auto& c : cases) {
        const std::filesystem::path cut = WriteFile("cut.mvs", whole.substr(0, c.length));
        std::string expected = c.message;
        expected.replace(expected.find("%s"), 2, cut.string());
        try {
            scenariofile::LoadScenarioFile(session, cut.string());
            ADD_FAILURE() << c.length;
        } catch (const scenariofile::EScenarioFileError& error) {
            EXPECT_THAT(std::string(error.message()), testing::StartsWith(expected)) << c.length;
        }
        EXPECT_EQ(session.Count(), count);
        EXPECT_EQ(session.GetCurrentScenario(), &original);
    }
}

// A document whose check sum does not hold: the open fails naming the document and the file, and the
// session stays as it was.
TEST_F(ScenarioFileSaveOpenTest, ADamagedDocumentIsNamedWithItsFile) {
    TMorvaneScenario& original = Current();
    std::string bytes = ReadFile(Saved(original, "plan.mvs"));
    // The CRC-32 of scenario.xml's central header, 16 bytes into it.
    const std::size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    ASSERT_EQ(bytes.substr(central + 46, 12), "scenario.xml");
    bytes[central + 16] = static_cast<char>(bytes[central + 16] ^ 0x5A);
    const std::filesystem::path damaged = WriteFile("damaged.mvs", bytes);
    const int count = session.Count();
    try {
        scenariofile::LoadScenarioFile(session, damaged.string());
        ADD_FAILURE();
    } catch (const scenariofile::EScenarioFileError& error) {
        EXPECT_EQ(std::string(error.message()),
                  "The scenario file '" + damaged.string() +
                      "' was not opened: its scenario document (scenario.xml) is damaged and cannot be read: "
                      "Invalid size or check sum of file or unsupported compression format - Native error: "
                      "00008");
    }
    EXPECT_EQ(session.Count(), count);
    EXPECT_EQ(session.GetCurrentScenario(), &original);
}

// An intact archive whose document is cut inside its text: the file is damaged, and the message says so
// as it does for the other damaged files, naming the file; the session stays as it was.
TEST_F(ScenarioFileSaveOpenTest, ADocumentCutInsideItsTextByAnIntactArchiveIsNamedWithItsFile) {
    TMorvaneScenario& original = Current();
    const std::string document = Write(original);
    const std::filesystem::path path = Saved(original, "plan.mvs");
    ReplaceDocument(path, document.substr(0, document.size() / 2));
    const int count = session.Count();
    try {
        scenariofile::LoadScenarioFile(session, path.string());
        ADD_FAILURE();
    } catch (const scenariofile::EScenarioFileError& error) {
        const std::string message = error.message();
        const std::string prefix = "The scenario file '" + path.string() +
                                   "' was not opened: its scenario document (scenario.xml) is damaged and "
                                   "cannot be read: ";
        EXPECT_THAT(message, testing::StartsWith(prefix));
        EXPECT_THAT(message.substr(std::min(prefix.size(), message.size())),
                    testing::MatchesRegex("[A-Z][^:]* \\(at byte [0-9]+\\)"));
    }
    EXPECT_EQ(session.Count(), count);
    EXPECT_EQ(session.GetCurrentScenario(), &original);
}

// A file whose document lacks a node the writer always writes, or names one it does not hold, is refused
// naming the file, that it was not opened, the element, its component and the id; the session keeps what
// it had.
TEST_F(ScenarioFileSaveOpenTest, ADocumentWithoutItsNodeIsRefusedNamingTheFileAndTheReference) {
    TMorvaneScenario& original = Current();
    const std::string document = Write(original);
    const std::size_t nodeUp = document.find("<node_up>");
    ASSERT_NE(nodeUp, std::string::npos);
    const std::size_t end = document.find("</node_up>", nodeUp) + 10;
    const std::string river = original.Rivers()[0]->NAME();
    const std::string element =
        "The element 'scenario/river_segment[1]/conduit/node_up' of the component '" + river + "' ";
    const struct {
        std::string node, reason;
    } cases[] = {
        {"", element + "is missing or empty"},
        {"<node_up>99999</node_up>",
         "Invalid node. " + element + "refers to the id 99999, which no node of the scenario document has"},
    };
    const std::filesystem::path path = Saved(original, "plan.mvs");
    const int count = session.Count();
    for (const auto& c : cases) {
        ReplaceDocument(path, document.substr(0, nodeUp) + c.node + document.substr(end));
        EXPECT_THAT([&] { scenariofile::LoadScenarioFile(session, path.string()); },
                    ::testing::ThrowsMessage<scenariofile::EScenarioFileError>(
                        "The scenario file '" + path.string() + "' was not opened: " + c.reason));
        EXPECT_EQ(session.Count(), count);
        EXPECT_EQ(session.GetCurrentScenario(), &original);
    }
}

// A file whose target names an element the file does not hold opens without that reference, and says so
// with the other warnings of the open, naming the target and the id; the run is refused by validation.
TEST_F(ScenarioFileSaveOpenTest, ATargetWhoseReferenceNamesNothingOpensWithAWarningAndIsNotRun) {
    TMorvaneScenario& original = Current();
    const std::string document = Write(original);
    const std::size_t target = document.find("<target>");
    ASSERT_NE(target, std::string::npos);
    const std::size_t ref = document.find("<ref>", target);
    const std::size_t end = document.find("</ref>", ref);
    ASSERT_NE(end, std::string::npos);
    const std::filesystem::path path = Saved(original, "plan.mvs");
    ReplaceDocument(path, document.substr(0, ref) + "<ref>99999" + document.substr(end));

    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, path.string()));
    const TMorvaneScenario& opened = *session.GetCurrentScenario();
    ASSERT_NE(&opened, &original);
    const std::string name = original.Targets()[0]->NAME();
    EXPECT_EQ(opened.Targets()[0]->REF, nullptr);
    EXPECT_EQ(opened.Targets()[1]->REF->ID(), original.Targets()[1]->REF->ID());
    ASSERT_EQ(messageWindow.shown.size(), 1u);
    EXPECT_EQ(messageWindow.shown[0],
              std::vector<std::string>{"[Warning]     Target '" + name +
                                       "': it was opened without the element it refers to (id 99999): no "
                                       "element of the scenario with that id can carry a target of its "
                                       "category"});
    TMessageDialog messages;
    EXPECT_FALSE(opened.Validate(messages));
    EXPECT_THAT(messages.Lines(),
                ::testing::Contains("[Error]       Target '" + name +
                                    "': The target is attached to no element of the network"));
}

TEST_F(ScenarioFileSaveOpenTest, ASeriesTheDocumentNamesAndTheFileLacksIsNamed) {
    TMorvaneScenario& original = Current();
    const std::filesystem::path path = Saved(original, "plan.mvs");
    const std::string lost = "evap_hist_" + std::to_string(original.Reservoirs()[0]->ID()) + ".hts";
    {
        archive::TArkivo archiver;
        archiver.SetFileName(archive::Utf8Decode(path.string()));
        archiver.OpenArchiveFile(archive::fmOpenReadWrite);
        archiver.DeleteEntries(archive::Utf8Decode(lost), 10431, u"");
        archiver.CloseArchiveFile();
    }
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, path.string()));
    EXPECT_EQ(session.GetCurrentScenario()->Reservoirs()[0]->evaporation_hist(), nullptr);
    ASSERT_EQ(messageWindow.shown.size(), 1u);
    ASSERT_EQ(messageWindow.shown[0].size(), 1u);
    EXPECT_THAT(messageWindow.shown[0][0],
                HasSubstr("The time series '" + lost +
                          "' of the scenario is missing from the scenario file and was left out"));
}

TEST_F(ScenarioFileSaveOpenTest, StrayEntriesAreNamedUpToAHundredAndTheRestCounted) {
    const std::filesystem::path path = Saved(Current(), "plan.mvs");
    {
        archive::TArkivo archiver;
        archiver.SetFileName(archive::Utf8Decode(path.string()));
        archiver.OpenArchiveFile(archive::fmOpenReadWrite);
        archiver.BeginUpdate();
        archive::TMemoryStream stream;
        stream.WriteBuffer("x", 1);
        for (int i = 0; i < 150; ++i)
            archiver.AddEntryFromStream(archive::Utf8Decode("stray_" + std::to_string(i) + ".txt"), stream, 0,
                                        archive::faArchive, 0, 0, true);
        archiver.EndUpdate();
        archiver.CloseArchiveFile();
    }
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, path.string()));
    ASSERT_EQ(messageWindow.shown.size(), 1u);
    const auto& lines = messageWindow.shown[0];
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_THAT(lines[99],
                HasSubstr("The entry 'stray_99.txt' of the scenario file belongs to no reservoir"));
    EXPECT_THAT(lines[100], HasSubstr("50 further entries of the scenario file belong to no reservoir or "
                                      "inflow of the scenario and were not read"));
}

TEST_F(ScenarioFileSaveOpenTest, BombsAreRefusedByNameBeforeTheyAreInflated) {
    TMorvaneScenario* before = &Current();
    const std::filesystem::path source = Saved(*before, "plan.mvs");
    ASSERT_EQ(runCommand("python3 " + quoted(Fixture("make_bombs.py")) + " " + quoted(source) + " 5 " +
                         quoted(folder / "bombs")),
              0);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const long peakBefore = usage.ru_maxrss;

    // A 1 GiB series in 1 MiB, or one that holds far more than it declares: left out, named.
    const std::pair<std::string, std::string> seriesCases[] = {
        {"series_bomb.mvs",
         "The time series 'rain_5.hts' of the scenario file could not be read and was left "
         "out: The entry 'rain_5.hts' of the scenario file inflates more than 500 times, "
         "further than real scenario data does"},
        {"series_liar.mvs",
         "The time series 'rain_5.hts' of the scenario file could not be read and was left "
         "out: "},
    };
    for (const auto& [file, warning] : seriesCases) {
        messageWindow.shown.clear();
        ASSERT_TRUE(scenariofile::LoadScenarioFile(session, (folder / "bombs" / file).string())) << file;
        const TMorvaneScenario& opened = *session.GetCurrentScenario();
        EXPECT_EQ(opened.Reservoirs()[0]->rain(), nullptr) << file;
        EXPECT_NE(opened.Reservoirs()[0]->runoff(), nullptr) << file;
        ASSERT_EQ(messageWindow.shown.size(), 1u) << file;
        ASSERT_EQ(messageWindow.shown[0].size(), 1u) << file;
        EXPECT_THAT(messageWindow.shown[0][0], HasSubstr(warning)) << file;
    }
    // A 1 GiB document: the open fails and the session stays as it was.
    session.SetCurrentScenario(before);
    const int count = session.Count();
    try {
        scenariofile::LoadScenarioFile(session, (folder / "bombs" / "document_bomb.mvs").string());
        ADD_FAILURE();
    } catch (const scenariofile::EScenarioFileError& error) {
        EXPECT_EQ(std::string(error.message()),
                  "The scenario file '" + (folder / "bombs" / "document_bomb.mvs").string() +
                      "' was not opened: The entry 'scenario.xml' of the scenario file is too large: it "
                      "declares 1073741824 bytes, more than the 268435456 bytes a scenario's entry may hold");
    }
    EXPECT_EQ(session.Count(), count);
    EXPECT_EQ(session.GetCurrentScenario(), before);
    // No gibibyte was ever inflated into memory (ru_maxrss counts kilobytes).
    ::getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - peakBefore, 64 * 1024);
}

TEST_F(ScenarioFileSaveOpenTest, TheNextSaveRemovesWhatAKilledSaveLeftAndTheOldFileStaysWhole) {
    TMorvaneScenario& scenario = Current();
    const std::filesystem::path target = Saved(scenario, "plan.mvs");
    const std::string old = ReadFile(target);
    // A save killed halfway: its archive is open under a temporary name and holds an entry.
    const pid_t child = ::fork();
    if (child == 0) {
        archive::TArkivo archiver;
        archiver.SetFileName(archive::Utf8Decode(target.string()));
        archiver.OpenArchiveFile(archive::fmCreate);
        archive::TMemoryStream stream;
        stream.WriteBuffer("<scenario", 9);
        archiver.AddEntryFromStream(u"scenario.xml", stream, 0, archive::faArchive, 0, 0, true);
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::filesystem::path> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path() != target)
            leftovers.push_back(entry.path());
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_THAT(leftovers[0].filename().string(), ::testing::StartsWith(".plan.mvs.morvane-"));
    EXPECT_EQ(ReadFile(target), old);
    // Minutes later the same target is saved again.
    std::filesystem::last_write_time(leftovers[0], std::filesystem::file_time_type::clock::now() -
                                                       std::chrono::minutes(10));
    scenario.SetModified(true);
    Saved(scenario, "plan.mvs");
    EXPECT_FALSE(scenario.Modified());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_EQ(Unzip("-Z1", target), "scenario.xml\nrunoff_5.hts\nevap_hist_5.hts\ninflow_12.hts\n");
}

TEST_F(ScenarioFileSaveOpenTest, SavesAndOpensClearTheFolderOfKilledSavesButNotOfRunningOnes) {
    TMorvaneScenario& scenario = Current();
    const std::filesystem::path plan = Saved(scenario, "plan.mvs");
    // One save runs on while another is killed halfway.
    ChildProcess running(startSaveThatStops(folder / "other.mvs"));
    ASSERT_TRUE(running.started());
    ChildProcess killed(startSaveThatStops(plan));
    ASSERT_TRUE(killed.started());
    killed.kill();
    const auto temporaries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("."))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> both = temporaries();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_THAT(both[0], ::testing::StartsWith(".other.mvs.morvane-"));
    EXPECT_THAT(both[1], ::testing::StartsWith(".plan.mvs.morvane-"));
    // A moment later another file of the folder is saved: the killed save's file goes, the running
    // one's stays.
    Saved(scenario, "dam.mvs");
    EXPECT_EQ(temporaries(), std::vector<std::string>{both[0]});
    running.kill();
    // Opening a scenario there clears what the second save left when it was killed.
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, plan.string()));
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(Unzip("-Z1", plan), "scenario.xml\nrunoff_5.hts\nevap_hist_5.hts\ninflow_12.hts\n");
}

} // namespace
} // namespace scenariofile_test

#include "platform/temporaryFiles.h"

#include "tests/support/tempFolder.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::CreateTemporaryBeside;
using platform::RemoveStaleTemporaries;
using testing_support::TempFolder;

void age(const std::filesystem::path& path, std::chrono::minutes by) {
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - by);
}

// A child process that creates a temporary of `target`, writes into it and is killed with it open.
std::string temporaryOfAKilledWriter(const std::filesystem::path& target) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const platform::TemporaryFile file = CreateTemporaryBeside(target);
        if (file.handle < 0 || ::write(file.handle, "half", 4) != 4)
            ::_exit(1);
        const std::string path = file.path + "\n";
        if (::write(pipeEnds[1], path.data(), path.size()) != static_cast<ssize_t>(path.size()))
            ::_exit(1);
        ::raise(SIGKILL);
    }
    ::close(pipeEnds[1]);
    std::string path;
    char c = 0;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        path += c;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    return path;
}

TEST(TemporaryFiles, NamedForTheirTargetAndLockedWhileOpen) {
    TempFolder folder;
    const auto target = folder / "plan.mvs";
    const platform::TemporaryFile file = CreateTemporaryBeside(target);
    ASSERT_GE(file.handle, 0);
    const std::string name = std::filesystem::path(file.path).filename().string();
    EXPECT_EQ(name.substr(0, name.size() - 6), ".plan.mvs.morvane-");
    EXPECT_EQ(std::filesystem::path(file.path).parent_path(), folder.path());
    const int other = ::open(file.path.c_str(), O_RDONLY);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    ::close(file.handle);
}

TEST(TemporaryFiles, LeftoversOfKilledWritersGoWhateverTheirAgeAndTarget) {
    TempFolder folder;
    const auto target = folder / "plan.mvs";
    std::ofstream(target) << "old";
    // Killed a moment ago, saving this file; and what a writer of another file left, unlocked.
    const std::string leftover = temporaryOfAKilledWriter(target);
    const auto otherLeftover = folder / ".series.hts.morvane-Q7x2Lk";
    std::ofstream(otherLeftover) << "half a series";
    ASSERT_TRUE(std::filesystem::exists(leftover));
    ASSERT_TRUE(std::filesystem::exists(otherLeftover));
    // A save in progress, however old, and names that only look like ours stay.
    const platform::TemporaryFile live = CreateTemporaryBeside(folder / "running.mvs");
    ASSERT_GE(live.handle, 0);
    age(live.path, std::chrono::hours(10));
    const std::vector<std::filesystem::path> lookalikes = {
        folder / ".plan.mvs.morvane-abcdefg", folder / "plan.mvs.morvane-abcdef",
        folder / ".plan.mvs.morvane-abc_ef", folder / ".plan.mvs.morvane_abcdef"};
    for (const auto& path : lookalikes)
        std::ofstream(path) << "x";
    std::filesystem::create_directory(folder / ".folder.morvane-abcdef");
    RemoveStaleTemporaries(folder.path());
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_FALSE(std::filesystem::exists(otherLeftover));
    EXPECT_TRUE(std::filesystem::exists(live.path));
    for (const auto& path : lookalikes)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::is_directory(folder / ".folder.morvane-abcdef"));
    ::close(live.handle);
    std::ifstream old(target);
    std::string text;
    old >> text;
    EXPECT_EQ(text, "old");
}

TEST(TemporaryFiles, ANewTemporaryClearsTheFolderOfLeftovers) {
    TempFolder folder;
    const std::string leftover = temporaryOfAKilledWriter(folder / "a.mvs");
    const platform::TemporaryFile file = CreateTemporaryBeside(folder / "b.mvs");
    ASSERT_GE(file.handle, 0);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(file.path));
    ::close(file.handle);
}

} // namespace

#pragma once

#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace db_testing {

// The user's own database server as scripts/local-database makes it, in a temporary data and
// configuration folder, stopped again at the end.
class LocalCluster {
public:
    LocalCluster();
    ~LocalCluster();
    LocalCluster(const LocalCluster&) = delete;
    LocalCluster& operator=(const LocalCluster&) = delete;

    // False (with the reason) when PostgreSQL 15 is not installed.
    static bool available(std::string& reason);

    // Runs the script with a command; its exit status.
    int script(const std::string& command) const;
    // Runs SQL as the cluster's superuser in the program's database; the exit status of psql.
    int psql(const std::string& sql) const;
    // Runs pg_ctl on the cluster as its owner, the way a user would by hand; its exit status.
    int pgCtl(const std::string& arguments) const;
    // The cluster's data folder, where pg_hba.conf lies.
    std::string dataFolder() const;
    // The server's process id from its pid file; 0 when it does not run.
    int serverProcess() const;

    const testing_support::TempFolder& folder() const { return folder_; }

private:
    void setVariable(const std::string& name, const std::string& value);

    testing_support::TempFolder folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Skips the test (or fails it under CI=true) when PostgreSQL 15 is missing.
#define REQUIRE_LOCAL_CLUSTER()                                                                              \
    do {                                                                                                     \
        std::string reason;                                                                                  \
        if (!db_testing::LocalCluster::available(reason)) {                                                  \
            if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")                         \
                FAIL() << reason;                                                                            \
            GTEST_SKIP() << reason;                                                                          \
        }                                                                                                    \
    } while (false)

} // namespace db_testing

#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace testing_support {

// Whether the tests run as CI runs them (CI=true), where a test the machine refuses what it needs must
// fail rather than leave its work untested unseen.
inline bool underCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

} // namespace testing_support

// Skips the test saying why the machine refuses it what it needs (a control group, a network namespace),
// or fails it with that reason under CI=true, as the database tests do without their server.
#define SKIP_OR_FAIL_UNDER_CI(reason)                                                                        \
    do {                                                                                                     \
        if (testing_support::underCi())                                                                      \
            FAIL() << (reason);                                                                              \
        GTEST_SKIP() << (reason);                                                                            \
    } while (false)

#include "db/tests/localCluster.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace db_testing {

namespace {

int exitStatus(const std::string& line) {
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

} // namespace

bool LocalCluster::available(std::string& reason) {
    if (std::filesystem::exists("/usr/lib/postgresql/15/bin/initdb"))
        return true;
    reason = "PostgreSQL 15 is not installed";
    return false;
}

LocalCluster::LocalCluster() {
    // The server may run as another user than the test (as postgres under root): let it through.
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
    setVariable("XDG_DATA_HOME", (folder_ / "data").string());
    setVariable("XDG_CONFIG_HOME", (folder_ / "config").string());
}

LocalCluster::~LocalCluster() {
    script("stop");
    for (const auto& [name, value] : saved_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void LocalCluster::setVariable(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
}

int LocalCluster::script(const std::string& command) const {
    return exitStatus(quoted(MORVANE_SOURCE_DIR "/scripts/local-database") + " " + command);
}

std::string LocalCluster::dataFolder() const {
    return (folder_ / "data" / "morvane" / "database" / "data").string();
}

int LocalCluster::pgCtl(const std::string& arguments) const {
    const std::string line =
        "/usr/lib/postgresql/15/bin/pg_ctl -D " + quoted(dataFolder()) + " " + arguments + " >/dev/null";
    return exitStatus(::getuid() == 0 ? "runuser -u postgres -- " + line : line);
}

int LocalCluster::serverProcess() const {
    int pid = 0;
    std::ifstream(dataFolder() + "/postmaster.pid") >> pid;
    return pid;
}

int LocalCluster::psql(const std::string& sql) const {
    const bool root = ::getuid() == 0;
    const std::string socket = (folder_ / "data" / "morvane" / "database" / "socket").string();
    const passwd* account = ::getpwuid(::getuid());
    const std::string user = root ? "postgres" : std::string(account ? account->pw_name : "");
    std::string line =
        "/usr/lib/postgresql/15/bin/psql -X -q -v ON_ERROR_STOP=1 -h " + quoted(socket) + " -d morvane";
    if (!user.empty())
        line += " -U " + quoted(user);
    line += " -c " + quoted(sql) + " >/dev/null";
    return exitStatus(root ? "runuser -u postgres -- " + line : line);
}

} // namespace db_testing

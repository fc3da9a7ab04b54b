#include "db/tests/serverBehindPath.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace db_testing {

namespace {

constexpr const char* kBin = "/usr/lib/postgresql/15/bin/";

} // namespace

ServerBehindPath::ServerBehindPath(const NetworkPath& path) {
    char pattern[] = "/tmp/morvane-pg-path-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("no folder for the server");
    folder_ = pattern;
    // PostgreSQL runs as no superuser: under root it is postgres's.
    user_ = ::geteuid() == 0 ? "postgres" : "";
    try {
        start(path);
    } catch (...) {
        stop();
        throw;
    }
}

ServerBehindPath::~ServerBehindPath() {
    stop();
}

void ServerBehindPath::start(const NetworkPath& path) {
    std::filesystem::create_directory(folder_ / "socket");
    if (!user_.empty() && std::system(("chown -R postgres:postgres '" + folder_.string() + "'").c_str()) != 0)
        throw std::runtime_error("the server's folder could not be given to postgres");
    run(std::string(kBin) + "initdb -D '" + (folder_ / "data").string() +
        "' -U postgres --auth-local=trust --auth-host=trust -E UTF8 --locale=C.UTF-8 >'" +
        (folder_ / "initdb.log").string() + "' 2>&1");
    std::ofstream(folder_ / "data" / "pg_hba.conf", std::ios::app) << "host all all 10.201.0.0/30 trust\n";
    path.inServerNamespace([this] {
        run(std::string(kBin) + "pg_ctl -D '" + (folder_ / "data").string() + "' -l '" +
            (folder_ / "server.log").string() + "' -w -t 60 -o \"-c listen_addresses='" +
            NetworkPath::ServerAddress + "' -c port=" + std::to_string(Port) +
            " -c unix_socket_directories='" + (folder_ / "socket").string() +
            "' -c fsync=off -c synchronous_commit=off\" start >'" + (folder_ / "pg_ctl.log").string() + "'");
    });
}

void ServerBehindPath::stop() {
    // A server that never started leaves no pid file, and the stop does nothing.
    if (std::filesystem::exists(folder_ / "data" / "postmaster.pid"))
        std::system(((user_.empty() ? "" : "runuser -u postgres -- ") + std::string(kBin) + "pg_ctl -D '" +
                     (folder_ / "data").string() + "' -m immediate -w stop >'" +
                     (folder_ / "pg_ctl.log").string() + "' 2>&1")
                        .c_str());
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

testing_support::TestServer ServerBehindPath::local() const {
    return {.host = (folder_ / "socket").string(), .port = std::to_string(Port), .user = "postgres"};
}

void ServerBehindPath::run(const std::string& command) const {
    const std::string line = user_.empty() ? command : "runuser -u postgres -- sh -c \"" + [&] {
        std::string escaped;
        for (char c : command)
            escaped += c == '"' || c == '\\' || c == '$' ? std::string("\\") + c : std::string(1, c);
        return escaped;
    }() + "\"";
    if (std::system(line.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

} // namespace db_testing

#pragma once

#include "db/tests/networkPath.h"
#include "tests/support/databaseTest.h"

#include <filesystem>
#include <string>

namespace db_testing {

// A PostgreSQL 15 server of its own, started in the server's namespace of a network path and listening
// on the path's server address: its own processes hold the TCP ends of the program's connections, so its
// keepalives face a cut link as a real server's do. Its unix socket, in a private folder, is the test's
// own way in, which the cut leaves open. It trusts whoever reaches it: only the two namespaces do.
class ServerBehindPath {
public:
    static constexpr int Port = 5433;

    explicit ServerBehindPath(const NetworkPath& path);
    ~ServerBehindPath();
    ServerBehindPath(const ServerBehindPath&) = delete;
    ServerBehindPath& operator=(const ServerBehindPath&) = delete;

    // The server over its unix socket, as the test server is described.
    testing_support::TestServer local() const;

private:
    void start(const NetworkPath& path);
    // Stops the server, if it runs, and removes its folder.
    void stop();
    void run(const std::string& command) const;

    std::filesystem::path folder_;
    std::string user_;
};

} // namespace db_testing

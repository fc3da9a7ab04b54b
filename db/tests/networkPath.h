#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace db_testing {

// A TCP path to the test server that the test can cut the way a vanished host cuts it: packets go
// nowhere, and nothing resets the connection. A client network namespace and a server namespace are
// joined by a veth pair; in the server's one a forwarder passes what arrives at its address to the test
// server's unix socket. Only the two namespaces reach the forwarder, which matters: the server behind it
// trusts whoever connects. Probes of the client's kernel must cross the link to be answered, so a cut
// link leaves them unanswered, unlike a proxy in the client's own namespace that only stops forwarding.
class NetworkPath {
public:
    // False, with the reason, where the machine does not allow it: no right to make network namespaces
    // (root, or CAP_SYS_ADMIN and CAP_NET_ADMIN), or no iproute2.
    static bool available(std::string& reason);

    // The test server's unix socket: its folder and port.
    NetworkPath(const std::string& socketFolder, const std::string& port);
    ~NetworkPath();
    NetworkPath(const NetworkPath&) = delete;
    NetworkPath& operator=(const NetworkPath&) = delete;

    // Where the client finds the server over the path.
    static constexpr const char* ServerAddress = "10.201.0.2";
    static constexpr int ServerPort = 5432;

    // Runs `body` on a thread in the client's namespace, and waits for it: a connection opened there
    // goes over the path, and stays there whatever thread uses it later.
    void inClientNamespace(const std::function<void()>& body) const;
    // The same in the server's namespace: a process started there listens there.
    void inServerNamespace(const std::function<void()>& body) const;

    // Takes the server's end of the link down, as when its host is gone.
    void cut() const;
    // The way out of a wait that the cut left hanging: the link comes back and the forwarder closes its
    // connections, so the client gets the end of its own.
    void release();

private:
    void forward();
    // Ends the connection being forwarded, as its server would.
    void shutConnection();
    void stopForwarding();

    std::string client_;
    std::string server_;
    std::string serverSocket_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    // The connection being forwarded, for shutConnection() to end from outside.
    std::mutex connectionMutex_;
    int accepted_ = -1;
    int upstream_ = -1;
    std::thread forwarder_;
};

} // namespace db_testing

#include "db/tests/networkPath.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace db_testing {

namespace {

// The two ends of the link, each in its own namespace.
constexpr const char* kClientLink = "morvane0";
constexpr const char* kServerLink = "morvane1";

// Runs ip with the arguments; its exit status, and what it wrote to both streams in `output`.
int ip(const std::string& arguments, std::string& output) {
    output.clear();
    std::FILE* pipe = ::popen(("ip " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) {
        output = "cannot run ip";
        return -1;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    return ::pclose(pipe);
}

void mustRunIp(const std::string& arguments) {
    std::string output;
    if (ip(arguments, output) != 0)
        throw std::runtime_error("ip " + arguments + ": " + output);
}

void enterNamespace(const std::string& name) {
    const int handle = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        throw std::system_error(errno, std::generic_category(), "network namespace " + name);
    const int entered = ::setns(handle, CLONE_NEWNET);
    const int error = errno;
    ::close(handle);
    if (entered != 0)
        throw std::system_error(error, std::generic_category(), "entering network namespace " + name);
}

// A network namespace belongs to the thread that enters it: `body` runs on a thread of its own.
void inNamespace(const std::string& name, const std::function<void()>& body) {
    std::exception_ptr failure;
    std::thread thread([&] {
        try {
            enterNamespace(name);
            body();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

bool sendAll(int socket, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// Passes bytes both ways until one side ends or `wake` is written; true when woken.
bool pump(int first, int second, int wake) {
    char buffer[16384];
    for (;;) {
        pollfd waits[3] = {{first, POLLIN, 0}, {second, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(waits, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (waits[2].revents)
            return true;
        for (int side = 0; side < 2; ++side) {
            if (!waits[side].revents)
                continue;
            const ssize_t got = ::recv(waits[side].fd, buffer, sizeof buffer, 0);
            if (got <= 0 || !sendAll(waits[1 - side].fd, buffer, got))
                return false;
        }
    }
}

} // namespace

bool NetworkPath::available(std::string& reason) {
    // Asked of the kernel first: without the right, ip's own complaint would be about its folders.
    int refused = 0;
    std::thread([&refused] {
        if (::unshare(CLONE_NEWNET) != 0)
            refused = errno;
    }).join();
    if (refused) {
        reason = "this machine does not let the test make network namespaces (they need root, or "
                 "CAP_SYS_ADMIN and CAP_NET_ADMIN): " +
                 std::string(std::strerror(refused));
        return false;
    }
    std::string output;
    if (ip("-V", output) != 0) {
        reason = "iproute2 is not installed (no ip command): " + output;
        return false;
    }
    const std::string probe = "morvane-" + std::to_string(::getpid()) + "-probe";
    if (ip("netns add " + probe, output) != 0) {
        reason = "ip cannot make a named network namespace here: " + output;
        return false;
    }
    ip("netns delete " + probe, output);
    return true;
}

NetworkPath::NetworkPath(const std::string& socketFolder, const std::string& port) {
    static std::atomic<int> counter{0};
    const std::string name = "morvane-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    client_ = name + "-client";
    server_ = name + "-server";
    serverSocket_ = socketFolder + "/.s.PGSQL." + port;
    sockaddr_un probe{};
    if (serverSocket_.size() >= sizeof probe.sun_path)
        throw std::runtime_error("socket path too long: " + serverSocket_);
    try {
        mustRunIp("netns add " + client_);
        mustRunIp("netns add " + server_);
        mustRunIp("-n " + client_ + " link add " + kClientLink + " type veth peer name " + kServerLink +
                  " netns " + server_);
        mustRunIp("-n " + client_ + " address add 10.201.0.1/30 dev " + kClientLink);
        mustRunIp("-n " + server_ + " address add " + ServerAddress + "/30 dev " + kServerLink);
        mustRunIp("-n " + client_ + " link set " + kClientLink + " up");
        mustRunIp("-n " + server_ + " link set " + kServerLink + " up");
        inNamespace(server_, [this] {
            listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(ServerPort);
            ::inet_pton(AF_INET, ServerAddress, &address.sin_addr);
            if (listener_ < 0 ||
                ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(listener_, 4) != 0)
                throw std::system_error(errno, std::generic_category(), "forwarder's listening socket");
        });
        if (::pipe2(wake_, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "forwarder's wake-up pipe");
        forwarder_ = std::thread(&NetworkPath::forward, this);
    } catch (...) {
        stopForwarding();
        std::string ignored;
        ip("netns delete " + client_, ignored);
        ip("netns delete " + server_, ignored);
        throw;
    }
}

NetworkPath::~NetworkPath() {
    stopForwarding();
    // The link and every address go with the namespaces.
    std::string ignored;
    ip("netns delete " + client_, ignored);
    ip("netns delete " + server_, ignored);
}

void NetworkPath::inClientNamespace(const std::function<void()>& body) const {
    inNamespace(client_, body);
}

void NetworkPath::inServerNamespace(const std::function<void()>& body) const {
    inNamespace(server_, body);
}

void NetworkPath::cut() const {
    mustRunIp("-n " + server_ + " link set " + kServerLink + " down");
}

void NetworkPath::release() {
    std::string ignored;
    ip("-n " + server_ + " link set " + kServerLink + " up", ignored);
    shutConnection();
}

void NetworkPath::shutConnection() {
    const std::lock_guard lock(connectionMutex_);
    if (accepted_ >= 0)
        ::shutdown(accepted_, SHUT_RDWR);
    if (upstream_ >= 0)
        ::shutdown(upstream_, SHUT_RDWR);
}

void NetworkPath::forward() {
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        if (waits[1].revents)
            return;
        if (!waits[0].revents)
            continue;
        const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0)
            continue;
        const int upstream = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        serverSocket_.copy(address.sun_path, serverSocket_.size());
        bool woken = false;
        if (upstream >= 0 &&
            ::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            {
                const std::lock_guard lock(connectionMutex_);
                accepted_ = accepted;
                upstream_ = upstream;
            }
            woken = pump(accepted, upstream, wake_[0]);
        }
        {
            const std::lock_guard lock(connectionMutex_);
            accepted_ = -1;
            upstream_ = -1;
        }
        ::close(accepted);
        if (upstream >= 0)
            ::close(upstream);
        if (woken)
            return;
    }
}

void NetworkPath::stopForwarding() {
    if (forwarder_.joinable()) {
        const char wake = 'x';
        [[maybe_unused]] const auto written = ::write(wake_[1], &wake, 1);
        shutConnection();
        forwarder_.join();
    }
    for (int* handle : {&listener_, &wake_[0], &wake_[1]})
        if (*handle >= 0) {
            ::close(*handle);
            *handle = -1;
        }
}

} // namespace db_testing

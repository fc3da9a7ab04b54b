#pragma once

// The installable ports of the core layers: each slot answers with a headless stand-in until the
// program (or a test) installs a real implementation.
namespace platform {

template <class Port> class PortSlot {
public:
    explicit PortSlot(Port& headless) : current_(&headless) {}

    Port& get() const { return *current_; }
    // Installs `port` unless it is null; returns the port installed before.
    Port* install(Port* port) {
        Port* previous = current_;
        if (port)
            current_ = port;
        return previous;
    }
    void restore(Port* previous) { current_ = previous; }

private:
    Port* current_;
};

// The slot of `Port`, first holding a `Headless` instance; one per pair of types.
template <class Port, class Headless> PortSlot<Port>& headlessSlot() {
    static Headless headless;
    static PortSlot<Port> slot(headless);
    return slot;
}

// Installs a port for the guard's lifetime; null leaves the slot as it is.
template <class Port> class ScopedPort {
public:
    ScopedPort(PortSlot<Port>& slot, Port* port) : slot_(slot), previous_(slot.install(port)) {}
    ~ScopedPort() { slot_.restore(previous_); }
    ScopedPort(const ScopedPort&) = delete;
    ScopedPort& operator=(const ScopedPort&) = delete;

private:
    PortSlot<Port>& slot_;
    Port* previous_;
};

} // namespace platform

#include "model/network/ports.h"

#include <iostream>

namespace model {

namespace {

// Without a window the collected lines go to standard error.
class HeadlessMessageWindow : public MessageWindowPort {
public:
    void showMessages(const std::vector<std::string>& lines) override {
        for (const auto& line : lines)
            std::cerr << line << '\n';
    }
};

class NoDatabase : public DatabaseConnectionPort {
public:
    bool Connected() const override { return false; }
    std::string UserName() const override { return {}; }
    std::string DatabaseName() const override { return {}; }
    std::string HostName() const override { return {}; }
};

class NoSequences : public IdSource {
public:
    std::int32_t NextSequenceValue(std::string_view) override { return -1; }
    std::int32_t LastSequenceValue(std::string_view) override { return 0; }
};

using platform::headlessSlot;
using platform::PortSlot;

PortSlot<MessageWindowPort>& messageWindowSlot() {
    return headlessSlot<MessageWindowPort, HeadlessMessageWindow>();
}
PortSlot<DatabaseConnectionPort>& connectionSlot() {
    return headlessSlot<DatabaseConnectionPort, NoDatabase>();
}
PortSlot<IdSource>& idSlot() {
    return headlessSlot<IdSource, NoSequences>();
}

} // namespace

MessageWindowPort& messageWindowPort() {
    return messageWindowSlot().get();
}
DatabaseConnectionPort& databaseConnectionPort() {
    return connectionSlot().get();
}
IdSource& idSource() {
    return idSlot().get();
}

void installModelPorts(MessageWindowPort* messageWindow, DatabaseConnectionPort* connection, IdSource* ids) {
    messageWindowSlot().install(messageWindow);
    connectionSlot().install(connection);
    idSlot().install(ids);
}

ScopedModelPorts::ScopedModelPorts(MessageWindowPort* messageWindow, DatabaseConnectionPort* connection,
                                   IdSource* ids)
    : messageWindow_(messageWindowSlot(), messageWindow), connection_(connectionSlot(), connection),
      ids_(idSlot(), ids) {}

} // namespace model

#include "model/ports.h"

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

struct InstalledPorts {
    MessageWindowPort* messageWindow;
    DatabaseConnectionPort* connection;
    IdSource* ids;
};

InstalledPorts& installed() {
    static HeadlessMessageWindow messageWindow;
    static NoDatabase connection;
    static NoSequences ids;
    static InstalledPorts ports{&messageWindow, &connection, &ids};
    return ports;
}

} // namespace

MessageWindowPort& messageWindowPort() {
    return *installed().messageWindow;
}
DatabaseConnectionPort& databaseConnectionPort() {
    return *installed().connection;
}
IdSource& idSource() {
    return *installed().ids;
}

void installModelPorts(MessageWindowPort* messageWindow, DatabaseConnectionPort* connection, IdSource* ids) {
    auto& ports = installed();
    if (messageWindow)
        ports.messageWindow = messageWindow;
    if (connection)
        ports.connection = connection;
    if (ids)
        ports.ids = ids;
}

ScopedModelPorts::ScopedModelPorts(MessageWindowPort* messageWindow, DatabaseConnectionPort* connection,
                                   IdSource* ids)
    : savedMessageWindow_(installed().messageWindow), savedConnection_(installed().connection),
      savedIds_(installed().ids) {
    installModelPorts(messageWindow, connection, ids);
}

ScopedModelPorts::~ScopedModelPorts() {
    auto& ports = installed();
    ports.messageWindow = savedMessageWindow_;
    ports.connection = savedConnection_;
    ports.ids = savedIds_;
}

} // namespace model

#pragma once

#include "platform/portSlot.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the model asks of the windows and of the database. The program installs the real ones at
// start-up, tests install fakes; until then the headless defaults answer (no window, no database).
namespace model {

// The list window of the message collector: shows the lines modally and returns when it is closed.
class MessageWindowPort {
public:
    virtual ~MessageWindowPort() = default;
    virtual void showMessages(const std::vector<std::string>& lines) = 0;
};

// The facts of the database module's connection that ids and the status bar need.
class DatabaseConnectionPort {
public:
    virtual ~DatabaseConnectionPort() = default;
    virtual bool Connected() const = 0;
    virtual std::string UserName() const = 0;
    virtual std::string DatabaseName() const = 0;
    virtual std::string HostName() const = 0;
};

// The database sequences that ids are drawn from while the connection is open.
class IdSource {
public:
    virtual ~IdSource() = default;
    // The next value of the sequence; -1 when none is read. Database errors pass to the caller.
    virtual std::int32_t NextSequenceValue(std::string_view sequence) = 0;
    // The last value the sequence gave; 0 when none is read.
    virtual std::int32_t LastSequenceValue(std::string_view sequence) = 0;
};

// The installed ports, never null.
MessageWindowPort& messageWindowPort();
DatabaseConnectionPort& databaseConnectionPort();
IdSource& idSource();

// The program installs its ports once, for its whole life; null leaves that port as it is.
void installModelPorts(MessageWindowPort* messageWindow, DatabaseConnectionPort* connection, IdSource* ids);

// Installs ports for the guard's lifetime; null leaves that port as it is.
class ScopedModelPorts {
public:
    ScopedModelPorts(MessageWindowPort* messageWindow, DatabaseConnectionPort* connection, IdSource* ids);

private:
    platform::ScopedPort<MessageWindowPort> messageWindow_;
    platform::ScopedPort<DatabaseConnectionPort> connection_;
    platform::ScopedPort<IdSource> ids_;
};

} // namespace model

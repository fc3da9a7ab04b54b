#pragma once

#include "db/dbResult.h"

#include <chrono>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// A statement parameter in PostgreSQL's text form, or binary bytes; nullopt is NULL.
struct TDBParam {
    std::optional<std::string> value;
    bool binary = false;
};

// One connection to the server over libpq, with the settings the database module gives it: host,
// port (0: the client library's default), database, user and password; the client encoding is always
// UTF-8. Over TCP a server whose host is gone or whose network was cut is told as a lost connection within
// about a minute (the kernel's probes while the client waits for an answer, the connection's own watch
// while what it sent goes unacknowledged), while a server that is only slow, or reads nothing for a while,
// is waited for. A statement that waits for a lock another connection holds fails after a bounded time as
// ELockNotAvailable. With
// AutoCommit off (the default) every statement runs inside the connection's current transaction, opened on
// demand with read-committed isolation, until Commit or Rollback.
//
// A statement that fails ends its transaction on the server; every later statement would fail as well,
// so the failed transaction is rolled back before the error is raised and the connection stays usable.
// A failure is told by the connection's status and its SQLSTATE, never by its text, which the client
// library translates. A connection the client library gave up, a connection exception (class 08) or a
// fatal error that ends the server's session mean the connection is gone: it counts as closed from then
// on, and this statement and every later one until the next Connect raise EConnectionLost. A failure
// without SQLSTATE on a connection the client library still calls good, once it has read what the socket
// holds, is the client library's own (out of memory for the answer, a statement it would not send): the
// transaction is rolled back as after a failed statement, EClientFailure is raised and the connection
// stays open.
class TDBConnection {
public:
    TDBConnection();
    ~TDBConnection();
    TDBConnection(const TDBConnection&) = delete;
    TDBConnection& operator=(const TDBConnection&) = delete;

    std::string HostName = "localhost";
    int Port = 0;
    std::string Database = "olvine";
    std::string User = "postgres";
    std::string Password;
    bool AutoCommit = false;
    // Runs after every successful connect; a failure in it closes the connection again and passes on.
    std::function<void(TDBConnection&)> AfterConnect;
    // Runs when the server is found gone, after the connection was closed.
    std::function<void()> OnLost;
    // Runs before every statement is sent: where the tests stop the server at a chosen point.
    std::function<void(std::string_view sql)> BeforeStatement;

    // Opens the connection when it is closed; raises EDatabaseError with the client library's message.
    void Connect();
    void Disconnect();
    bool Connected() const;
    // The value the client library holds for a setting of the open connection (PQconninfo's keywords),
    // empty when it is closed or the setting is not set: what the connection really runs with.
    std::string Setting(std::string_view key) const;

    // Runs one statement; user text never goes into `sql`, it goes into `params` ($1, $2 ...).
    TDBResult Execute(std::string_view sql, const std::vector<TDBParam>& params = {});

    // Opens a transaction now (with AutoCommit on, the way to group statements).
    void StartTransaction();
    // Opens a repeatable-read transaction: every statement until its end sees the database as the first
    // one saw it, whatever other connections commit meanwhile. Any open transaction is committed first.
    void StartSnapshot();
    // Ends the current transaction, if any.
    void Commit();
    // Raises nothing: it runs where another error is on its way. A rollback that does not get its answer
    // (the statement hook failed, the server is gone, the client library failed on its own) closes the
    // connection, which ends the transaction on the server; the statements after it raise
    // EConnectionLost with what stopped the rollback.
    void Rollback() noexcept;
    bool InTransaction() const;

private:
    friend class TDBCopyIn;

    // Raises EConnectionLost again after a loss, "Not connected" when never connected.
    void ensureOpen();
    void beginIfNeeded();
    void announce(std::string_view sql) const;
    // Raises the failure of a statement: the loss of the connection, or, after rolling the transaction
    // back, the server's refusal or the client library's own failure.
    [[noreturn]] void fail(const PGresult* result);
    [[noreturn]] void lost(const std::string& message);
    // Closes a connection found gone and remembers what the client library said of it.
    void drop(const std::string& message);
    // The same from Rollback, where nothing may be raised.
    void dropUnsent(const std::string& message) noexcept;
    TDBResult run(std::string_view sql, const std::vector<TDBParam>& params);
    // The answer to the statement sent: its last result, or the start of a copy.
    TDBResult answer();

    // The waits for the server, all through awaitServer so that its watch runs while they last. False
    // when the client library failed or the watch found the server gone (goneText_ then says so).
    // Sends what the client library holds for the server.
    bool flush();
    // The next result of the statement sent, nullptr after the last.
    bool nextResult(PGresult*& result);
    // Waits until the server sends something, or, when `writing`, takes more.
    bool awaitServer(bool writing);
    // The watch, where the kernel sends no keepalive probes: something of ours has waited for the
    // server's acknowledgement while its host acknowledged nothing for the probes' time.
    bool serverGone();
    // The failure of a wait: the connection lost with what the watch saw, or fail()'s verdict.
    [[noreturn]] void failedWait();
    std::string whatStoppedTheWait();

    std::unique_ptr<PGconn, decltype(&PQfinish)> connection_;
    // While a commit waits for its answer: a loss then leaves its outcome unknown.
    bool committing_ = false;
    // The client library's text of the loss, until the next Connect or Disconnect.
    std::optional<std::string> lostText_;
    // Since when the watch has seen the server silent with something of ours unacknowledged.
    std::optional<std::chrono::steady_clock::time_point> silentSince_;
    // What the watch found, until the wait's failure is told.
    std::optional<std::string> goneText_;
};

// Rolls the connection's transaction back when the scope is left by an exception: the end of every
// operation that may fail half-way.
class TRollbackOnFailure {
public:
    explicit TRollbackOnFailure(TDBConnection& connection);
    ~TRollbackOnFailure();
    TRollbackOnFailure(const TRollbackOnFailure&) = delete;
    TRollbackOnFailure& operator=(const TRollbackOnFailure&) = delete;

private:
    TDBConnection& connection_;
    int exceptions_;
};

} // namespace db

#include "db/dbConnection.h"

#include "db/dbErrors.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <utility>

namespace db {

namespace {

std::string trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The failure's text: the result's own, or the connection's when there is no result.
std::string failureText(const PGconn* connection, const PGresult* result) {
    return trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(connection));
}

// How a statement failed, told by the connection's status and the failure's SQLSTATE alone: the client
// library's messages follow the user's language, so their text is no sign of anything.
enum class TFailure {
    // The server refused the statement; the connection is as it was.
    Refused,
    // The statement waited its time for a lock another connection holds (lock_not_available).
    Busy,
    // The server is no longer there: the client library gave the connection up, or the server said the
    // connection failed (class 08) or that it ends the session (a fatal error: terminated, shut down,
    // timed out).
    Lost,
    // The client library failed on its own (its failures have no SQLSTATE) on a connection it still
    // calls good: out of memory for the answer, a statement it would not send.
    ClientOwn,
};

TFailure failureOf(PGconn* connection, const PGresult* result) {
    if (PQstatus(connection) != CONNECTION_OK)
        return TFailure::Lost;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state || !*state) {
        // A server stopped at once can fail a statement before the client library calls the connection
        // bad: reading what the socket holds, which waits for nothing, makes it find the end.
        PQconsumeInput(connection);
        return PQstatus(connection) != CONNECTION_OK ? TFailure::Lost : TFailure::ClientOwn;
    }
    if (std::string_view(state).starts_with("08"))
        return TFailure::Lost;
    if (std::string_view(state) == "55P03")
        return TFailure::Busy;
    const char* severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
    const bool fatal =
        severity && (std::string_view(severity) == "FATAL" || std::string_view(severity) == "PANIC");
    return fatal ? TFailure::Lost : TFailure::Refused;
}

// A server whose host is gone, or whose network was cut without a reset, answers nothing and closes
// nothing: without a watch the client would wait for it as long as the system's TCP defaults allow, about
// two hours while it waits for an answer and a quarter of an hour while what it sent goes unacknowledged.
// So the kernel probes a silent server after 30 s, every 10 s, and gives it up after 3 probes unanswered;
// where the kernel sends no probes (something of ours is on its way), the connection's own watch gives
// the server up after the same minute without an acknowledgement (TDBConnection::serverGone). No TCP user
// timeout: the kernel applies it also to a server that is alive but reads nothing for a while (a slow
// trigger, a busy disk), whose window stays closed while its kernel answers every probe, and such a
// server is waited for. Over a unix socket none of this applies.
constexpr int kKeepalivesIdle = 30;
constexpr int kKeepalivesInterval = 10;
constexpr int kKeepalivesCount = 3;
constexpr auto kSilenceLimit = std::chrono::seconds(kKeepalivesIdle + kKeepalivesInterval * kKeepalivesCount);
// How long the watch must see the same silence before it believes it: a probe of a closed window goes
// unanswered for a round trip even to a live server.
constexpr auto kSilenceConfirmed = std::chrono::seconds(5);
// How often a wait for the server looks at the watch.
constexpr int kWatchTickMs = 1000;
// A save that meets a row another connection holds (its save of the same version, its deletion of the
// project, or a connection that vanished and whose transaction the server has not ended yet) waits this
// long, then fails as ELockNotAvailable, rather than freezing the program.
constexpr int kLockTimeoutSeconds = 10;

std::string decimal(std::int64_t value) {
    return platform::formatInteger(value);
}

// What every connection is opened with besides the login. The server's own side of the probes ends the
// process and the transaction of a client that vanished within the same minute, instead of keeping its
// locks for the system's two hours: its keepalives while it waits for the client, its user timeout while
// its answer goes unacknowledged (the client reads every answer at once, so its window never stays
// closed), and its look at the client every 10 s during a long statement.
std::vector<std::pair<std::string, std::string>> fixedSettings() {
    const std::string serverSide = "-c tcp_keepalives_idle=" + decimal(kKeepalivesIdle) +
                                   " -c tcp_keepalives_interval=" + decimal(kKeepalivesInterval) +
                                   " -c tcp_keepalives_count=" + decimal(kKeepalivesCount) +
                                   " -c tcp_user_timeout=" + decimal(kSilenceLimit.count() * 1000) +
                                   " -c client_connection_check_interval=10000" +
                                   " -c lock_timeout=" + decimal(kLockTimeoutSeconds * 1000);
    return {{"client_encoding", "UTF8"},
            {"connect_timeout", "10"},
            {"application_name", "morvane"},
            {"keepalives", "1"},
            {"keepalives_idle", decimal(kKeepalivesIdle)},
            {"keepalives_interval", decimal(kKeepalivesInterval)},
            {"keepalives_count", decimal(kKeepalivesCount)},
            {"options", serverSide}};
}

// Sets a flag for as long as it lives, whatever way the scope is left.
class TFlagWhile {
public:
    explicit TFlagWhile(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagWhile() { flag_ = false; }
    TFlagWhile(const TFlagWhile&) = delete;
    TFlagWhile& operator=(const TFlagWhile&) = delete;

private:
    bool& flag_;
};

} // namespace

TDBConnection::TDBConnection() : connection_(nullptr, &PQfinish) {}

TDBConnection::~TDBConnection() = default;

void TDBConnection::Connect() {
    if (Connected())
        return;
    connection_.reset();
    lostText_.reset();
    silentSince_.reset();
    goneText_.reset();
    const std::string port = Port > 0 ? platform::formatInteger(Port) : std::string();
    std::vector<const char*> keys;
    std::vector<const char*> values;
    const auto add = [&](const char* key, const std::string& value) {
        if (!value.empty()) {
            keys.push_back(key);
            values.push_back(value.c_str());
        }
    };
    add("host", HostName);
    add("port", port);
    add("dbname", Database);
    add("user", User);
    add("password", Password);
    const auto settings = fixedSettings();
    for (const auto& [key, value] : settings) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    std::unique_ptr<PGconn, decltype(&PQfinish)> opened(PQconnectdbParams(keys.data(), values.data(), 0),
                                                        &PQfinish);
    if (!opened)
        throw EDatabaseError("Out of memory while connecting to the database");
    if (PQstatus(opened.get()) != CONNECTION_OK)
        throw EDatabaseError(WithServerText(platform::tr("The connection to the database was not opened."),
                                            OneLine(PQerrorMessage(opened.get()))));
    // Every wait for the server is the connection's own, so that its watch runs while it waits.
    if (PQsetnonblocking(opened.get(), 1) != 0)
        throw EDatabaseError(WithServerText(platform::tr("The connection to the database was not opened."),
                                            OneLine(PQerrorMessage(opened.get()))));
    connection_ = std::move(opened);
    if (!AfterConnect)
        return;
    try {
        AfterConnect(*this);
    } catch (...) {
        // A login that did not complete leaves the connection closed, not lost.
        connection_.reset();
        lostText_.reset();
        throw;
    }
}

void TDBConnection::Disconnect() {
    connection_.reset();
    lostText_.reset();
}

bool TDBConnection::Connected() const {
    return connection_ && PQstatus(connection_.get()) == CONNECTION_OK;
}

std::string TDBConnection::Setting(std::string_view key) const {
    if (!Connected())
        return {};
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfo(connection_.get()),
                                                                               &PQconninfoFree);
    for (const PQconninfoOption* option = options.get(); option && option->keyword; ++option)
        if (key == option->keyword)
            return option->val ? option->val : "";
    return {};
}

void TDBConnection::ensureOpen() {
    if (Connected())
        return;
    // Given up by the client library between two statements.
    if (connection_)
        drop(trimmed(PQerrorMessage(connection_.get())));
    if (lostText_)
        throw EConnectionLost(*lostText_, false);
    throw EDatabaseError("Not connected to the database");
}

void TDBConnection::announce(std::string_view sql) const {
    if (BeforeStatement)
        BeforeStatement(sql);
}

bool TDBConnection::InTransaction() const {
    return Connected() && PQtransactionStatus(connection_.get()) != PQTRANS_IDLE;
}

void TDBConnection::fail(const PGresult* result) {
    const std::string message = failureText(connection_.get(), result);
    const TFailure failure = failureOf(connection_.get(), result);
    if (failure == TFailure::Lost)
        lost(message);
    // A failure of the client's own may come after the server did the statement (its answer did not fit
    // in memory): the transaction goes all the same, so that nothing of a statement reported as not
    // completed stays behind.
    if (failure == TFailure::ClientOwn || PQtransactionStatus(connection_.get()) == PQTRANS_INERROR)
        Rollback();
    if (failure == TFailure::ClientOwn)
        throw EClientFailure(message);
    if (failure == TFailure::Busy)
        throw ELockNotAvailable(message);
    throw EDatabaseError(message);
}

void TDBConnection::lost(const std::string& message) {
    drop(message);
    throw EConnectionLost(message, committing_);
}

void TDBConnection::drop(const std::string& message) {
    connection_.reset();
    lostText_ = message;
    if (OnLost)
        OnLost();
}

TDBResult TDBConnection::run(std::string_view sql, const std::vector<TDBParam>& params) {
    const std::string text(sql);
    announce(text);
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const auto& param : params) {
        values.push_back(param.value ? param.value->data() : nullptr);
        lengths.push_back(param.value ? static_cast<int>(param.value->size()) : 0);
        formats.push_back(param.binary ? 1 : 0);
    }
    if (!PQsendQueryParams(connection_.get(), text.c_str(), static_cast<int>(params.size()), nullptr,
                           values.data(), lengths.data(), formats.data(), 0) ||
        !flush())
        failedWait();
    TDBResult result = answer();
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result.get());
    return result;
}

TDBResult TDBConnection::answer() {
    TDBResult last(nullptr);
    for (;;) {
        PGresult* next = nullptr;
        if (!nextResult(next))
            failedWait();
        if (!next)
            return last;
        last = TDBResult(next);
        const auto status = PQresultStatus(next);
        // A copy goes on with the rows: its start is the answer.
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH)
            return last;
    }
}

bool TDBConnection::nextResult(PGresult*& result) {
    while (PQisBusy(connection_.get())) {
        if (!awaitServer(false))
            return false;
        if (!PQconsumeInput(connection_.get())) {
            if (PQstatus(connection_.get()) == CONNECTION_OK)
                return false;
            // The server is gone: the client library makes its result of the end without waiting.
            break;
        }
    }
    result = PQgetResult(connection_.get());
    return true;
}

bool TDBConnection::flush() {
    for (;;) {
        const int pending = PQflush(connection_.get());
        if (pending == 0)
            return true;
        // While the server's window is closed, what it says meanwhile is read, as it may be why.
        if (pending < 0 || !awaitServer(true) || !PQconsumeInput(connection_.get()))
            return false;
    }
}

bool TDBConnection::awaitServer(bool writing) {
    pollfd wait{PQsocket(connection_.get()), static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0};
    if (wait.fd < 0)
        return false;
    for (;;) {
        const int ready = ::poll(&wait, 1, kWatchTickMs);
        if (ready > 0) {
            silentSince_.reset();
            return true;
        }
        if (ready < 0 && errno != EINTR)
            return false;
        if (serverGone()) {
            goneText_ = platform::formatText(
                platform::tr("The database server's computer acknowledged nothing for %d s."),
                static_cast<int>(kSilenceLimit.count()));
            return false;
        }
    }
}

bool TDBConnection::serverGone() {
    tcp_info info{};
    socklen_t size = sizeof info;
    // Not TCP: a local server's end closes the socket.
    if (::getsockopt(PQsocket(connection_.get()), IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    // Something of ours waits for the server's acknowledgement: data sent, or a probe of its closed window.
    const bool waiting = info.tcpi_unacked > 0 || info.tcpi_probes > 0;
    if (!waiting || std::chrono::milliseconds(info.tcpi_last_ack_recv) < kSilenceLimit) {
        silentSince_.reset();
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!silentSince_)
        silentSince_ = now;
    return now - *silentSince_ >= kSilenceConfirmed;
}

std::string TDBConnection::whatStoppedTheWait() {
    return goneText_ ? *std::exchange(goneText_, std::nullopt) : failureText(connection_.get(), nullptr);
}

void TDBConnection::failedWait() {
    if (goneText_)
        lost(whatStoppedTheWait());
    fail(nullptr);
}

void TDBConnection::beginIfNeeded() {
    if (!AutoCommit && PQtransactionStatus(connection_.get()) == PQTRANS_IDLE)
        run("BEGIN ISOLATION LEVEL READ COMMITTED", {});
}

TDBResult TDBConnection::Execute(std::string_view sql, const std::vector<TDBParam>& params) {
    ensureOpen();
    beginIfNeeded();
    return run(sql, params);
}

void TDBConnection::StartTransaction() {
    ensureOpen();
    if (PQtransactionStatus(connection_.get()) == PQTRANS_IDLE)
        run("BEGIN ISOLATION LEVEL READ COMMITTED", {});
}

void TDBConnection::StartSnapshot() {
    Commit();
    run("BEGIN ISOLATION LEVEL REPEATABLE READ", {});
}

void TDBConnection::Commit() {
    ensureOpen();
    if (PQtransactionStatus(connection_.get()) == PQTRANS_IDLE)
        return;
    const TFlagWhile committing(committing_);
    run("COMMIT", {});
}

void TDBConnection::Rollback() noexcept {
    if (!Connected() || PQtransactionStatus(connection_.get()) == PQTRANS_IDLE)
        return;
    try {
        announce("ROLLBACK");
    } catch (const std::exception& error) {
        dropUnsent(error.what());
        return;
    } catch (...) {
        dropUnsent("the statement hook stopped the rollback");
        return;
    }
    // A rollback without its answer may never have reached the server, whose transaction would then stay
    // open for a later commit to store what the caller was told was not done: the connection is closed,
    // which ends the transaction on the server whatever became of the rollback.
    if (!PQsendQuery(connection_.get(), "ROLLBACK") || !flush()) {
        dropUnsent(whatStoppedTheWait());
        return;
    }
    std::optional<TDBResult> last;
    for (;;) {
        PGresult* next = nullptr;
        if (!nextResult(next)) {
            dropUnsent(whatStoppedTheWait());
            return;
        }
        if (!next)
            break;
        last.emplace(next);
    }
    if (!last || PQresultStatus(last->get()) != PGRES_COMMAND_OK)
        dropUnsent(failureText(connection_.get(), last ? last->get() : nullptr));
}

void TDBConnection::dropUnsent(const std::string& message) noexcept {
    try {
        drop(message);
    } catch (...) {
        // Only the news of the loss failed (OnLost): the connection is closed and the next statement
        // tells the loss all the same.
    }
}

TRollbackOnFailure::TRollbackOnFailure(TDBConnection& connection)
    : connection_(connection), exceptions_(std::uncaught_exceptions()) {}

TRollbackOnFailure::~TRollbackOnFailure() {
    if (std::uncaught_exceptions() > exceptions_)
        connection_.Rollback();
}

} // namespace db

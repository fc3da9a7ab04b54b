#include "db/dbConnection.h"

#include "db/dbErrors.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"

#include <exception>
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
    const char* severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
    const bool fatal =
        severity && (std::string_view(severity) == "FATAL" || std::string_view(severity) == "PANIC");
    return fatal ? TFailure::Lost : TFailure::Refused;
}

// What every connection is opened with besides the login. A server whose host is gone, or whose network
// was cut without a reset, answers nothing and closes nothing: without keepalives the client would wait
// for it as long as the system's TCP defaults allow, about two hours. So the kernel probes a connection
// after 30 s without a word from the server, every 10 s, and gives it up after 3 probes unanswered; the
// user timeout gives up the same way, after 60 s, on data the server never acknowledges, where probes are
// not sent. Either way the statement fails as a lost connection within about a minute. A server that is
// only slow still answers the probes from its kernel, so a long statement is waited for to its end. Over
// a unix socket the client library does not apply them.
constexpr std::pair<const char*, const char*> kFixedSettings[] = {
    {"client_encoding", "UTF8"}, {"connect_timeout", "10"},     {"application_name", "morvane"},
    {"keepalives", "1"},         {"keepalives_idle", "30"},     {"keepalives_interval", "10"},
    {"keepalives_count", "3"},   {"tcp_user_timeout", "60000"},
};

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
    for (const auto& [key, value] : kFixedSettings) {
        keys.push_back(key);
        values.push_back(value);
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
    TDBResult result(PQexecParams(connection_.get(), text.c_str(), static_cast<int>(params.size()), nullptr,
                                  values.data(), lengths.data(), formats.data(), 0));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result.get());
    return result;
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
    const TDBResult result(PQexec(connection_.get(), "ROLLBACK"));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        dropUnsent(failureText(connection_.get(), result.get()));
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

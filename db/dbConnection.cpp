#include "db/dbConnection.h"

#include "db/dbErrors.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"

#include <exception>
#include <sstream>
#include <utility>

namespace db {

namespace {

std::string trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The client library's text on one line: its lines, indented with tabs, joined by single blanks.
std::string oneLine(const std::string& message) {
    std::istringstream lines(message);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const auto last = line.find_last_not_of(" \t\r");
        if (!text.empty())
            text += ' ';
        text += line.substr(first, last - first + 1);
    }
    return text;
}

std::string withServerText(const std::string& headline, const std::string& serverText) {
    return serverText.empty() ? headline : headline + "\n" + serverText;
}

} // namespace

EConnectionLost::EConnectionLost(const std::string& serverText, bool duringCommit)
    : EDatabaseError(withServerText(
          platform::tr("The connection to the database was lost. Log in again with File > Database."),
          oneLine(serverText))),
      serverText_(oneLine(serverText)), duringCommit_(duringCommit) {}

EConnectionLost::EConnectionLost(const EConnectionLost& loss, const std::string& headline)
    : EDatabaseError(withServerText(headline, loss.serverText_)), serverText_(loss.serverText_),
      duringCommit_(loss.duringCommit_) {}

TDBConnection::TDBConnection() : connection_(nullptr, &PQfinish) {}

TDBConnection::~TDBConnection() = default;

void TDBConnection::Connect() {
    if (Connected())
        return;
    connection_.reset();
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
    static const std::string encoding = "UTF8";
    static const std::string timeout = "10";
    static const std::string application = "morvane";
    add("client_encoding", encoding);
    add("connect_timeout", timeout);
    add("application_name", application);
    keys.push_back(nullptr);
    values.push_back(nullptr);

    std::unique_ptr<PGconn, decltype(&PQfinish)> opened(PQconnectdbParams(keys.data(), values.data(), 0),
                                                        &PQfinish);
    if (!opened)
        throw EDatabaseError("Out of memory while connecting to the database");
    if (PQstatus(opened.get()) != CONNECTION_OK)
        throw EDatabaseError(trimmed(PQerrorMessage(opened.get())));
    connection_ = std::move(opened);
    if (!AfterConnect)
        return;
    try {
        AfterConnect(*this);
    } catch (...) {
        connection_.reset();
        throw;
    }
}

void TDBConnection::Disconnect() {
    connection_.reset();
}

bool TDBConnection::Connected() const {
    return connection_ && PQstatus(connection_.get()) == CONNECTION_OK;
}

void TDBConnection::ensureOpen() const {
    if (!Connected())
        throw EDatabaseError("Not connected to the database");
}

void TDBConnection::announce(std::string_view sql) const {
    if (BeforeStatement)
        BeforeStatement(sql);
}

bool TDBConnection::InTransaction() const {
    return Connected() && PQtransactionStatus(connection_.get()) != PQTRANS_IDLE;
}

void TDBConnection::fail(const std::string& message) {
    const bool duringCommit = std::exchange(committing_, false);
    if (PQstatus(connection_.get()) != CONNECTION_OK)
        lost(message, duringCommit);
    if (PQtransactionStatus(connection_.get()) == PQTRANS_INERROR)
        Rollback();
    throw EDatabaseError(message);
}

void TDBConnection::lost(const std::string& message, bool duringCommit) {
    connection_.reset();
    if (OnLost)
        OnLost();
    throw EConnectionLost(message, duringCommit);
}

void TDBConnection::fail(const PGresult* result) {
    fail(trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(connection_.get())));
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
    committing_ = true;
    run("COMMIT", {});
    committing_ = false;
}

void TDBConnection::Rollback() {
    if (!Connected() || PQtransactionStatus(connection_.get()) == PQTRANS_IDLE)
        return;
    announce("ROLLBACK");
    TDBResult result(PQexec(connection_.get(), "ROLLBACK"));
    if (PQstatus(connection_.get()) != CONNECTION_OK) {
        connection_.reset();
        if (OnLost)
            OnLost();
    }
}

TRollbackOnFailure::TRollbackOnFailure(TDBConnection& connection)
    : connection_(connection), exceptions_(std::uncaught_exceptions()) {}

TRollbackOnFailure::~TRollbackOnFailure() {
    if (std::uncaught_exceptions() > exceptions_)
        connection_.Rollback();
}

} // namespace db

#include "bench/db/benchDatabase.h"

#include "db/dbModule.h"
#include "db/sqlOperations.h"
#include "db/tests/storageTest.h"

#include <cstdio>
#include <stdexcept>

namespace db_bench {

bool ServerFromEnvironment(testing_support::TestServer& server) {
    if (testing_support::testServerFromEnvironment(server))
        return true;
    std::fprintf(stderr,
                 "Set MORVANE_TEST_DB_HOST, _PORT and _USER (scripts/test-database starts a server).\n");
    return false;
}

bool Run(PGconn* connection, const std::string& sql) {
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection, sql.c_str()), &PQclear);
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK)
        return true;
    std::fprintf(stderr, "%s: %s", sql.c_str(), PQresultErrorMessage(result.get()));
    return false;
}

TBenchDatabase::TBenchDatabase(const testing_support::TestServer& server, const std::string& name)
    : server_(server), name_(name),
      admin_(PQconnectdb(server.connectionString("postgres").c_str()), &PQfinish) {
    if (!Run(admin_.get(), "CREATE DATABASE " + name_))
        throw std::runtime_error("cannot create the database " + name_);
    Connection schema(PQconnectdb(server.connectionString(name_).c_str()), &PQfinish);
    const std::string error = db_testing::loadSchema(schema.get());
    if (!error.empty()) {
        schema.reset();
        Run(admin_.get(), "DROP DATABASE " + name_);
        throw std::runtime_error(error);
    }
}

TBenchDatabase::~TBenchDatabase() {
    Run(admin_.get(), "DROP DATABASE " + name_);
}

void TBenchDatabase::Configure(db::TDBConnection& connection) const {
    connection.HostName = server_.host;
    connection.Port = std::stoi(server_.port);
    connection.User = server_.user;
    connection.Database = name_;
    connection.AfterConnect = [](db::TDBConnection& opened) {
        db::SetSearchPath(opened, db::TDBModule::SearchPath);
    };
}

} // namespace db_bench

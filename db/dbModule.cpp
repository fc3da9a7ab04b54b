#include "db/dbModule.h"

#include "db/sqlOperations.h"

namespace db {

TDBModule::TDBModule() {
    ZConnectionMv.AfterConnect = [](TDBConnection& connection) { SetSearchPath(connection, SearchPath); };
}

std::vector<std::string> TDBModule::DataModuleCreate(const platform::SettingsStore& machine,
                                                     const platform::SettingsStore& user) {
    auto skipped = Options.Load(machine, user);
    ZConnectionMv.Disconnect();
    ZConnectionMv.User = Options.User;
    ZConnectionMv.Database = Options.Service;
    ZConnectionMv.HostName = Options.Server;
    ZConnectionMv.Password = Options.Password;
    return skipped;
}

void TDBModule::StoreLogin(platform::SettingsStore& user) {
    Options.User = ZConnectionMv.User;
    Options.Service = ZConnectionMv.Database;
    Options.Server = ZConnectionMv.HostName;
    Options.Password = Options.AutoConnect ? ZConnectionMv.Password : std::string();
    Options.Save(user);
}

bool TDBModule::Connected() const {
    return ZConnectionMv.Connected();
}
std::string TDBModule::UserName() const {
    return ZConnectionMv.User;
}
std::string TDBModule::DatabaseName() const {
    return ZConnectionMv.Database;
}
std::string TDBModule::HostName() const {
    return ZConnectionMv.HostName;
}

std::int32_t TDBModule::NextSequenceValue(std::string_view sequence) {
    return db::NextSequenceValue(ZConnectionMv, sequence);
}

std::int32_t TDBModule::LastSequenceValue(std::string_view sequence) {
    return db::LastSequenceValue(ZConnectionMv, sequence);
}

} // namespace db

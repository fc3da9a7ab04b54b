#include "model/network/net.h"

#include "model/network/netScenario.h"
#include "model/network/ports.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"

namespace model {

TNet::TNet(TNetScenario& scenario, std::string_view idSequence)
    : scenario_(scenario), ID_(NewID(scenario, idSequence)) {
    scenario_.RaiseHighestID(ID_);
    NameByPrefix("Net");
    scenario_.SetModified(true);
}

TNet::~TNet() {
    scenario_.SetModified(true);
}

std::int32_t TNet::NewID(TNetScenario& scenario, std::string_view idSequence) {
    if (databaseConnectionPort().Connected())
        return idSequence.empty() ? -1 : idSource().NextSequenceValue(idSequence);
    // Offline, the item's own scenario counts: the current scenario's counter knows nothing of the ids
    // loaded into another scenario, and would hand out one of them again (a scenario with ids up to 50
    // would get a second 4 from a current scenario that had reached 3).
    return scenario.NextOfflineID();
}

void TNet::SetID(std::int32_t value) {
    ID_ = value;
    scenario_.RaiseHighestID(value);
}

void TNet::SetNAME(const std::string& value) {
    // A NUL would cut the name short in the database and in C strings: refused like an empty name.
    if (value.empty() || value.find('\0') != std::string::npos) {
        platform::messageBoxPort().show(platform::MessageKind::Error,
                                        platform::tr("The value for the property NAME is not valid"), {},
                                        platform::MessageButton::Ok);
        return;
    }
    NAME_ = value;
}

void TNet::NameByPrefix(std::string_view prefix) {
    NAME_ = std::string(prefix) + platform::formatInteger(ID_);
}

void TNet::Changed() {
    scenario_.SetModified(true);
}

const TPropertyTable<TNet>& TNet::Properties() {
    static const TPropertyTable<TNet> table{
        {"ID",
         TPropertyKind::Integer,
         [](const TNet& net) -> TPropertyValue { return std::int64_t{net.ID()}; },
         {}},
        {"NAME", TPropertyKind::String, [](const TNet& net) -> TPropertyValue { return net.NAME(); },
         [](TNet& net, const TPropertyValue& value) { net.SetNAME(PropertyAsString(value)); }},
    };
    return table;
}

std::string NameOf(const TNet* item) {
    return item ? item->NAME() : std::string();
}

std::int32_t LastUsedID(const TNetScenario& scenario, std::string_view sequence) {
    if (databaseConnectionPort().Connected())
        return idSource().LastSequenceValue(sequence);
    return scenario.HighestID();
}

} // namespace model

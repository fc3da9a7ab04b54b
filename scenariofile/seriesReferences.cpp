#include "scenariofile/seriesReferences.h"

#include "scenariofile/scenarioCatalogue.h"

namespace scenariofile {

namespace {

constexpr const char* kIdElement = "id";

} // namespace

TSeriesReferences::TSeriesReferences(const std::string& documentFileName)
    : document_(LoadScenarioDocument(documentFileName)) {
    const TXMLElement xml = document_->Scenario();
    for (const TXMLElement& reservoir : xml.List(kReservoirList))
        owners_.emplace(reservoir.Child(kNodePart).Child(kGentityPart).Integer(kIdElement), reservoir);
    for (const TXMLElement& inflow : xml.List(kInflowList))
        owners_.emplace(inflow.Child(kGentityPart).Integer(kIdElement), inflow);
}

bool TSeriesReferences::Refers(std::int32_t id, const char* element) const {
    const auto owner = owners_.find(id);
    return owner != owners_.end() && owner->second.HasContent(element);
}

} // namespace scenariofile

#include "model/network/kvScenario.h"

namespace model {

TKvProject::TKvProject() : creation_date(tslib::Now()) {}

TKvScenario::TKvScenario() : last_date(tslib::Now()) {}

TKvScenario::~TKvScenario() = default;

} // namespace model

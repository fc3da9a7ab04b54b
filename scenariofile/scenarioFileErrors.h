#pragma once

#include "platform/exception.h"

namespace scenariofile {

// A scenario file or document that cannot be read or written as a whole: not a scenario document,
// XML that is not well-formed, a reference to an element the document does not hold.
class EScenarioFileError : public platform::Exception {
public:
    using Exception::Exception;
};

} // namespace scenariofile

#pragma once

#include "platform/exception.h"

#include <cstdint>
#include <string>
#include <utility>

namespace scenariofile {

// A scenario file or document that cannot be read or written as a whole: not a scenario document,
// XML that is not well-formed, a reference to an element the document does not hold.
class EScenarioFileError : public platform::Exception {
public:
    using Exception::Exception;
};

// A scenario document that is not well-formed XML. Inside a scenario file it is the file that is
// damaged, and the file's message tells the parser's finding again: what it found and where.
class EMalformedDocument : public EScenarioFileError {
public:
    EMalformedDocument(const std::string& message, std::string finding, std::int64_t offset)
        : EScenarioFileError(message), finding_(std::move(finding)), offset_(offset) {}

    const std::string& Finding() const { return finding_; }
    std::int64_t Offset() const { return offset_; }

private:
    std::string finding_;
    std::int64_t offset_;
};

} // namespace scenariofile

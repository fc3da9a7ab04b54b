#include "model/testing/modelFixture.h"

#include "platform/exception.h"

namespace model_testing {

std::int32_t FakeDatabase::NextSequenceValue(std::string_view sequence) {
    if (failing)
        throw platform::Exception("server closed the connection unexpectedly");
    asked.emplace_back(sequence);
    return nextValue++;
}

std::int32_t FakeDatabase::LastSequenceValue(std::string_view sequence) {
    asked.emplace_back(sequence);
    return nextValue - 1;
}

} // namespace model_testing

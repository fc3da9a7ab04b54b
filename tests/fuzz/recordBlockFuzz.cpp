#include "tslib/timeseries.h"

#include <exception>
#include <sstream>

// Reads the input as a compressed block of record lines, as the database keeps them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream block(std::string(reinterpret_cast<const char*>(data), size));
    tslib::TTimeseries series;
    try {
        series.LoadFromCompressedStream(block, 0);
    } catch (const std::exception&) {
    }
    return 0;
}

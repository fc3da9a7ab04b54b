#include "tslib/multiTimeseries.h"

#include <exception>
#include <sstream>

// Reads the input as a multi-section time-series text and writes what was read back out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    tslib::TMultiTimeseries series;
    try {
        series.LoadFromStream(text);
        std::ostringstream out;
        series.WriteToStream(out);
    } catch (const std::exception&) {
    }
    return 0;
}

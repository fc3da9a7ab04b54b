#pragma once

// What the memory benchmarks share: resident memory measured in a fresh child process, and the text of
// a large monthly scenario series.
#include "tslib/dates.h"
#include "tslib/multiTimeseries.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

namespace bench_support {

inline constexpr int kRecordsPerSection = 600;

inline double ResidentMiB() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The highest resident memory of this process so far (VmHWM).
inline double PeakMiB() {
    double kibibytes = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %lf", &kibibytes) == 1)
                break;
        std::fclose(status);
    }
    return kibibytes / 1024;
}

inline tslib::TDateTime Month(int index) {
    return tslib::IncMonth(tslib::EncodeDate(1950, 1, 1), index);
}

// The text of a monthly series of `sections` sections, as a scenario file holds it.
inline std::string ScenarioText(int sections) {
    tslib::TMultiTimeseries multi;
    multi.SetTimeStep(tslib::TTimeStep::Monthly);
    for (int i = 0; i < kRecordsPerSection; ++i)
        multi.AddToSection(1, {.Date = Month(i), .Value = (i % 997) * 0.25});
    std::string text;
    {
        std::ostringstream header;
        multi.WriteToStream(header);
        text = std::move(header).str();
    }
    const std::string section = text.substr(text.find("\r\n\r\n") + 4);
    for (int s = 2; s <= sections; ++s)
        text += "\r\n" + section;
    return text;
}

// Runs `measure` in a child process, whose memory starts as this small one's, and returns its figure
// (plain data, passed back through a pipe). A failing child ends this program too.
template <typename Measure> auto InFreshProcess(Measure measure) {
    using Figure = decltype(measure());
    static_assert(std::is_trivially_copyable_v<Figure>);
    int ends[2];
    if (::pipe(ends) != 0)
        std::exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
        const Figure figure = measure();
        const bool written = ::write(ends[1], &figure, sizeof figure) == sizeof figure;
        ::_exit(written ? 0 : 1);
    }
    // Only the child writes: a child that dies then ends the read instead of leaving it waiting.
    ::close(ends[1]);
    Figure figure{};
    const bool read = ::read(ends[0], &figure, sizeof figure) == sizeof figure;
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ends[0]);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::exit(1);
    return figure;
}

} // namespace bench_support

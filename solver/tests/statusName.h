#pragma once

#include <lindral.h>
#include <string>

// A solution status as the tests and benches print it: its name where it is one of the three a proof
// decides, else its number.
inline std::string statusName(int status) {
    switch (status) {
    case LINDRAL_OPTIMAL:
        return "optimal";
    case LINDRAL_INFEASIBLE:
        return "infeasible";
    case LINDRAL_UNBOUNDED:
        return "unbounded";
    default:
        return std::to_string(status);
    }
}

#pragma once

#include <bit>
#include <cstdint>
#include <lindral.h>

// A fingerprint of a branch-and-bound search, taken by the MIP callback at every node report: the
// objective and the infeasibility of the last engine solve, the best value and the total iteration count,
// hashed bit for bit (FNV-1a). Two searches that expand the same nodes in the same order with the same
// pivots give the same fingerprint; add the final point with add().
struct NodeFingerprint {
    std::uint64_t hash = 1469598103934665603ull;

    void add(std::uint64_t word) {
        for (int k = 0; k < 8; ++k) {
            hash ^= (word >> (8 * k)) & 0xff;
            hash *= 1099511628211ull;
        }
    }
    void add(double value) { add(std::bit_cast<std::uint64_t>(value)); }

    // Records one node report of lp.
    void record(HPROBLEM lp) {
        double objective = 0.0, infeasibility = 0.0, best = 0.0;
        int total = 0;
        getcallbackinfo(lp, nullptr, 1, &objective);
        getcallbackinfo(lp, nullptr, 3, &infeasibility);
        getcallbackinfo(lp, nullptr, 8, &best);
        getcallbackinfo(lp, nullptr, 12, &total);
        add(objective);
        add(infeasibility);
        add(best);
        add(static_cast<std::uint64_t>(total));
    }
};

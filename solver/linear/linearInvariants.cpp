#include "solver/linear/linearInvariants.h"

#include <algorithm>

namespace lindral {

bool nonzeroSetsCover(const LinearWorkspace& w, int lastRow) {
    for (int i = 0; i <= lastRow; ++i) {
        const double* row = w.row(i);
        for (int j = 1; j <= w.n; ++j) {
            if (row[j] != 0.0 && !(w.rowNonzeros.test(i, j) && w.columnNonzeros.test(j, i))) {
                return false;
            }
        }
    }
    return true;
}

bool pricingChunksCurrent(const LinearWorkspace& w, int p) {
    const double* row = w.row(p);
    const int active = w.activeColumns;
    for (int first = 1, c = 0; first <= active; first += PricingChunk, ++c) {
        double largest = 0.0;
        for (int j = first; j < std::min(first + PricingChunk, active + 1); ++j) {
            largest = std::max(largest, row[j] * w.gainSign[j]);
        }
        if (largest != w.chunkLargest[c]) {
            return false;
        }
    }
    return true;
}

} // namespace lindral

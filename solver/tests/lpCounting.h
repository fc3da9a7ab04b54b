#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The counting pass of lpread over a file: what it reported, in arrays with room for `room` columns (the
// entries it did not write keep -7), and the bytes it allocated.
struct LpCounts {
    int code = -1;
    int objsen = 0;
    int numcols = 0;
    int numrows = 0;
    int numints = 0;
    std::vector<int> matcnt;
    std::vector<int> qmatcnt;
    std::size_t allocated = 0;
};

LpCounts countLpFile(const std::string& path, int room = 64);

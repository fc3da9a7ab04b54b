#include "solver/tests/lpCounting.h"

#include "solver/tests/allocationCount.h"

#include <lindral.h>

LpCounts countLpFile(const std::string& path, int room) {
    LpCounts c;
    c.matcnt.assign(room, -7);
    c.qmatcnt.assign(room, -7);
    const std::size_t before = bytesAllocated();
    c.code = lpread(nullptr, path.c_str(), &c.objsen, &c.numcols, &c.numrows, &c.numints, c.matcnt.data(),
                    c.qmatcnt.data());
    c.allocated = bytesAllocated() - before;
    return c;
}

#include "tests/fuzz/fuzzFiles.h"

#include <algorithm>
#include <lindral.h>
#include <numeric>
#include <vector>

// Reads the input as an LP text file the way a caller of the library does: the counting pass, a
// problem loaded with arrays of the counted sizes, the filling pass into it, then unload. A refusal is
// fine, a sanitizer report or a crash is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzing::InputFile(data, size, ".lp");
    int objsen = 0, numcols = 0, numrows = 0, numints = 0;
    if (lpread(nullptr, path.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr) != 0)
        return 0;
    constexpr int mixedIntegerType = 1;
    int maxcols = 0, maxrows = 0, maxints = 0;
    getproblimits(nullptr, mixedIntegerType, &maxcols, &maxrows, &maxints);
    if (numcols < 1 || numcols > maxcols || numrows < 0 || numrows > maxrows)
        return 0;
    std::vector<int> matcnt(numcols), qmatcnt(numcols);
    const int counted =
        lpread(nullptr, path.c_str(), &objsen, &numcols, &numrows, &numints, matcnt.data(), qmatcnt.data());
    if (counted != 0)
        return 0;
    std::vector<int> matbeg(numcols);
    std::exclusive_scan(matcnt.begin(), matcnt.end(), matbeg.begin(), 0);
    const int nonzeros = std::max(1, matbeg.back() + matcnt.back());
    std::vector<double> obj(numcols), rhs(numrows), lb(numcols), ub(numcols, 1e30), matval(nonzeros);
    std::vector<char> sense(numrows, 'L'), ctype(numcols, 'C');
    std::vector<int> matind(nonzeros);
    HPROBLEM lp = loadlp("fuzz", numcols, numrows, objsen, obj.data(), rhs.data(), sense.data(),
                         matbeg.data(), matcnt.data(), matind.data(), matval.data(), lb.data(), ub.data(),
                         nullptr, numcols, numrows, nonzeros);
    if (lp == nullptr)
        return 0;
    if (numints > 0)
        loadctype(lp, ctype.data());
    lpread(lp, path.c_str(), &objsen, &numcols, &numrows, &numints, nullptr, nullptr);
    unloadprob(&lp);
    return 0;
}

#include "solver/problemRecord.h"

namespace lindral {

bool ProblemRecord::isInteger() const {
    if (ctype == nullptr || control.parameters.intValue(2501) != 0) {
        return false;
    }
    for (int j = 0; j < numcols; ++j) {
        if (ctype[j] != 'C') {
            return true;
        }
    }
    return false;
}

} // namespace lindral

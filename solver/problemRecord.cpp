#include "solver/problemRecord.h"

#include <utility>

namespace lindral {

bool ProblemRecord::isInteger() const {
    if (ctype == nullptr || control.parameters.intValue(param::IgnoreColumnTypes) != 0) {
        return false;
    }
    for (int j = 0; j < numcols; ++j) {
        if (ctype[j] != 'C') {
            return true;
        }
    }
    return false;
}

void ProblemRecord::completeResults() {
    if (const std::unique_ptr<DeferredResults> deferred = std::move(deferredResults)) {
        deferred->complete(control);
        deferred->recycle();
    }
}

void ProblemRecord::dropResults() {
    if (const std::unique_ptr<DeferredResults> deferred = std::move(deferredResults)) {
        deferred->recycle();
    }
}

} // namespace lindral

#include "solver/problemTypes.h"

namespace lindral {

bool problemLimits(int type, ProblemLimits& limits) {
    switch (type) {
    case TypeLp:
    case TypeMip:
        limits = {1000, 8192, 1000};
        return true;
    case TypeQp:
    case TypeMiqp:
        limits = {0, 0, 0};
        return true;
    case TypeNlp:
    case TypeMinlp:
    case TypeNsp:
    case TypeMinsp:
        limits = {400, 200, 400};
        return true;
    default:
        return false;
    }
}

bool beyondLimits(int type, int numcols, int numrows) {
    if (isLinearType(type)) {
        return numcols > 1000 || numrows > 8192;
    }
    return numcols > 400 || numrows > 200;
}

} // namespace lindral

#pragma once

// Problem type codes of a problem record, their size limits and the library's infinity.
namespace lindral {

enum ProblemType : int {
    TypeLp = 0,
    TypeMip = 1,
    TypeQp = 4,
    TypeMiqp = 8,
    TypeNlp = 12,
    TypeMinlp = 16,
    TypeNsp = 20,
    TypeMinsp = 24,
};

// Any real of this magnitude or more is infinite.
inline constexpr double Infinity = 1e30;

constexpr bool isLinearType(int type) {
    return type >= TypeLp && type <= TypeMiqp;
}
constexpr bool isNonsmoothType(int type) {
    return type == TypeNsp || type == TypeMinsp;
}

struct ProblemLimits {
    int columns;
    int rows;
    int integers;
};

// The limits of a type; false for a code that names no type.
bool problemLimits(int type, ProblemLimits& limits);

// True when the sizes exceed the limits of the linear (types 0-8) or nonlinear (12-24) family.
bool beyondLimits(int type, int numcols, int numrows);

} // namespace lindral

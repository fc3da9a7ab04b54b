#include "model/network/interpolation.h"

#include "platform/catalogue.h"
#include "platform/exception.h"

#include <cmath>

namespace model {

namespace {

constexpr int kMaxTablePoints = 1000001;
constexpr double kNearAnchor = 1e-6;

// The logarithm raises where the floating-point unit would have: 0 divides by zero, below 0 is invalid.
double checkedLn(double value) {
    if (value > 0)
        return std::log(value);
    if (value == 0)
        throw platform::EZeroDivide();
    throw platform::EInvalidOp();
}

double linear(double x, double xa, double xb, double ya, double yb) {
    if (xb == xa)
        throw platform::EZeroDivide();
    return ya + (yb - ya) * (x - xa) / (xb - xa);
}

} // namespace

double Interpolate(double x, std::span<const double> xs, std::span<const double> ys, int n, bool logarithmic,
                   double x0, double y0) {
    if (n == 0)
        throw platform::Exception(platform::tr("Too few number of points for interpolation"));
    if (n < 0 || n > kMaxTablePoints || static_cast<std::size_t>(n) > xs.size() ||
        static_cast<std::size_t>(n) > ys.size())
        throw platform::ERangeError();
    if (n == 1)
        return ys[0];

    std::size_t i = 0;
    const auto count = static_cast<std::size_t>(n);
    while (x > xs[i + 1] && i + 2 < count)
        ++i;

    bool useLogarithm = logarithmic && n > 2;
    if (useLogarithm && xs[i] - x0 < kNearAnchor && ys[i] - y0 < kNearAnchor) {
        // ln(0) at the anchor: the segment after it carries the curve's shape. The last segment has
        // none after it (the next would lie beyond the table), so it is interpolated linearly.
        if (x - x0 < kNearAnchor || i + 2 >= count)
            useLogarithm = false;
        else
            ++i;
    }
    if (x - x0 < kNearAnchor)
        useLogarithm = false;

    if (x == xs[i])
        return ys[i];
    if (x == xs[i + 1])
        return ys[i + 1];
    if (ys[i] == ys[i + 1])
        return ys[i];
    if (!useLogarithm)
        return linear(x, xs[i], xs[i + 1], ys[i], ys[i + 1]);
    const double lnY = linear(checkedLn(x - x0), checkedLn(xs[i] - x0), checkedLn(xs[i + 1] - x0),
                              checkedLn(ys[i] - y0), checkedLn(ys[i + 1] - y0));
    return y0 + std::exp(lnY);
}

double LookUp(std::span<const double> xs, std::span<const double> ys, bool logarithmic, double x) {
    if (xs.empty())
        return 0;
    if (ys.size() < xs.size())
        throw platform::ERangeError();
    if (x > xs.back())
        return ys[xs.size() - 1];
    if (x < xs.front())
        return ys[0];
    return Interpolate(x, xs, ys, static_cast<int>(xs.size()), logarithmic, xs[0], ys[0]);
}

} // namespace model

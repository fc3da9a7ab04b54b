#pragma once

#include "model/network/modelTypes.h"

#include <cstdint>
#include <span>
#include <string>

// Small functions that the run, the linear program and the result forms share.
namespace model {

// "Irrigation" .. "Power generation" for 1..9, "Unknown target" otherwise.
std::string TargetCategoryName(std::uint8_t category);

// Month m counted on from January, so 13 is January again; "Unknown month" (" ? ") for m below 1.
std::string MonthName(std::int32_t month);
std::string MonthShortName(std::int32_t month);

// Whole hours, minutes and seconds between two date-times, either order.
std::int64_t HourSpan(TDateTime a, TDateTime b);
std::int64_t MinuteSpan(TDateTime a, TDateTime b);
std::int64_t SecondSpan(TDateTime a, TDateTime b);

// The elapsed time as 1h 2' 5" (the hours only when there are any).
std::string ElapsedTimeToStr(TDateTime start, TDateTime end);

// "No database", or the user, database and host of the open connection.
std::string DatabaseStatusText();

// The smallest value and its first index; -1 and index -1 for an empty array.
double MinOfArray(std::span<const double> values, int& index);

// The decimal exponent of |x| rounded toward minus infinity; 0 for 0. A value that is not finite
// raises an invalid-operation error.
int OrderOfMagnitude(double x);
int OrderOfMagnitudeDifference(double a, double b);

// The value that p per cent of the values reach or exceed: p = 0 gives the largest, p = 100 the
// smallest. An empty array, or a p that leads outside the array, is a range error.
double PercentileValue(std::span<const double> values, double percentage);

} // namespace model

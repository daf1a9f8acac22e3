// The value range a chart axis shows for the values it carries.
//
// The range leaves a little room (5% each side) around the values and something
// sensible when every value is the same. It is always finite: values that are not
// finite, or so far apart that their distance is beyond the largest double, give
// no range and a reason the chart shows instead of its points. Rounding the ends
// to "nice" numbers is only allowed where that arithmetic stays finite.
#pragma once

#include <optional>
#include <string>

namespace tarvelin {

struct ChartAxisRange {
  double lo = 0;
  double hi = 1;
  bool niceNumbers = true;  // the ends may be rounded outwards to nice numbers
};

// The range for values between `lo` and `hi`; none when it cannot be drawn.
std::optional<ChartAxisRange> PaddedAxisRange(double lo, double hi);

// Why a chart with values between `lo` and `hi` shows no points (empty when it can).
std::string AxisRangeProblem(double lo, double hi);

}  // namespace tarvelin

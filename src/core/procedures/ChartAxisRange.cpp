// Finite, padded axis ranges.
#include "core/procedures/ChartAxisRange.h"

#include <cmath>

namespace tarvelin {

namespace {
// Beyond this size the nice-number rounding of the chart's axis overflows.
constexpr double kNiceNumberLimit = 1e300;
}  // namespace

std::optional<ChartAxisRange> PaddedAxisRange(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) return std::nullopt;
  if (!std::isfinite(hi - lo)) return std::nullopt;
  const double pad = hi > lo ? (hi - lo) * 0.05 : (lo == 0 ? 1 : std::abs(lo) * 0.1);
  ChartAxisRange range{lo - pad, hi + pad, true};
  if (!std::isfinite(range.lo) || !std::isfinite(range.hi) || !std::isfinite(range.hi - range.lo)) {
    range.lo = lo;
    range.hi = hi;
  }
  if (range.hi == range.lo) {  // one value at the end of the double range: the least room there is
    const double below = std::nextafter(lo, -HUGE_VAL);
    const double above = std::nextafter(hi, HUGE_VAL);
    if (std::isfinite(below)) range.lo = below;
    if (std::isfinite(above)) range.hi = above;
  }
  range.niceNumbers = std::abs(range.lo) < kNiceNumberLimit && std::abs(range.hi) < kNiceNumberLimit;
  return range;
}

std::string AxisRangeProblem(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return "Not drawn (a value is not a finite number)";
  if (PaddedAxisRange(lo, hi)) return std::string();
  return "Not drawn (the values are too far apart for one axis)";
}

}  // namespace tarvelin

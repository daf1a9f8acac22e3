// Chart axis ranges: always finite, with room around the values.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "core/procedures/ChartAxisRange.h"

namespace tarvelin {
namespace {

// Each case states whether a range is drawn and whether nice numbers are chosen. A drawn range
// must be finite, with a finite span, rise strictly, and cover the given values. Spans such as
// -1e308 to 1e308 overflow a double, so no range is drawn for them.
TEST(PaddedAxisRange, FiniteForEveryFiniteSpan) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    double lo, hi;
    bool drawn, nice;
  } cases[] = {
      {"ordinary", 20, 40, true, true},
      {"one value", 5, 5, true, true},
      {"all zero", 0, 0, true, true},
      {"correlation with -1e308", -1e308, 10, true, false},
      {"largest doubles", -DBL_MAX, -DBL_MAX, true, false},
      {"span beyond the double range", -1e308, 1e308, false, false},
      {"infinite", 0, inf, false, false},
      {"not a number", nan, 1, false, false},
  };
  for (const auto& c : cases) {
    const auto range = PaddedAxisRange(c.lo, c.hi);
    ASSERT_EQ(range.has_value(), c.drawn) << c.name;
    // AxisRangeProblem is empty exactly when PaddedAxisRange gives a range, so the two calls must
    // agree on every case.
    EXPECT_EQ(AxisRangeProblem(c.lo, c.hi).empty(), c.drawn) << c.name;
    if (!range) continue;
    EXPECT_TRUE(std::isfinite(range->lo) && std::isfinite(range->hi) && std::isfinite(range->hi - range->lo)) << c.name;
    EXPECT_LT(range->lo, range->hi) << c.name;
    EXPECT_LE(range->lo, c.lo) << c.name;
    EXPECT_GE(range->hi, c.hi) << c.name;
    EXPECT_EQ(range->niceNumbers, c.nice) << c.name;
  }
  // For 20 to 40 the span is 20, and the range is padded by 1 on each side, giving 19 to 41.
  const auto ordinary = PaddedAxisRange(20, 40);
  EXPECT_DOUBLE_EQ(ordinary->lo, 19);
  EXPECT_DOUBLE_EQ(ordinary->hi, 41);
}

}  // namespace
}  // namespace tarvelin

// Means and centred sums of squares and products, scaled by a power of two.
#include "core/numeric/CentredSums.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvelin {
namespace {

// Mean of values already scaled to magnitudes below 2 (the sum cannot overflow).
double ScaledMean(const std::vector<double>& values, double scale) {
  double sum = 0;
  for (double v : values) sum += v / scale;
  return sum / static_cast<double>(values.size());
}

}  // namespace

double PowerOfTwoScale(const std::vector<double>& values) {
  double largest = 0;
  for (double v : values)
    if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
  if (largest == 0) return 1.0;
  return std::ldexp(1.0, std::ilogb(largest));
}

double MeanOf(const std::vector<double>& values) {
  if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
  const double scale = PowerOfTwoScale(values);
  return ScaledMean(values, scale) * scale;
}

ScaledCentredSums CentredSums(const std::vector<double>& xs, const std::vector<double>& ys) {
  ScaledCentredSums s;
  s.n = std::min(xs.size(), ys.size());
  if (s.n == 0) return s;
  s.scaleX = PowerOfTwoScale(xs);
  s.scaleY = PowerOfTwoScale(ys);
  const double mx = ScaledMean(xs, s.scaleX), my = ScaledMean(ys, s.scaleY);
  s.meanX = mx * s.scaleX;
  s.meanY = my * s.scaleY;
  for (std::size_t k = 0; k < s.n; ++k) {
    const double dx = xs[k] / s.scaleX - mx, dy = ys[k] / s.scaleY - my;
    s.ssx += dx * dx;
    s.ssy += dy * dy;
    s.sxy += dx * dy;
  }
  return s;
}

}  // namespace tarvelin

// Means and sums of squared deviations in centred form, safe near the double range.
//
// The mean is taken first and every square or product is formed from deviations
// from it, never as "sum of squares minus square of sum", so values far from zero
// keep their digits. The values are scaled by a power of two before summing (an
// exact operation), so values near the limits of a double give a finite mean and
// spread where the true figures are finite; for ordinary data the results are bit
// for bit those of the unscaled sums.
#pragma once

#include <cstddef>
#include <vector>

namespace tarvelin {

// The power of two 2^k with k the binary exponent of the largest magnitude among
// the finite values (1 when all are zero or there are none).
double PowerOfTwoScale(const std::vector<double>& values);

// Mean of the values without forming an overflowing sum; NaN for no values.
double MeanOf(const std::vector<double>& values);

// Sums of deviations from the means, in units of the scales sx and sy (each from
// PowerOfTwoScale): ssx = sum((x - mx)/sx)^2, ssy likewise, sxy = sum of the
// products of the scaled deviations. Multiply back by the scales where the result
// may overflow only at the very end.
struct ScaledCentredSums {
  std::size_t n = 0;
  double meanX = 0, meanY = 0;  // unscaled means
  double scaleX = 1, scaleY = 1;
  double ssx = 0, ssy = 0, sxy = 0;  // scaled sums
};

ScaledCentredSums CentredSums(const std::vector<double>& xs, const std::vector<double>& ys);

}  // namespace tarvelin

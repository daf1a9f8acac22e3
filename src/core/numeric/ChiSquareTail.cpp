// Upper-tail p-value of the chi-square distribution, P(chi-square(df) >= x), from
// the power series of the lower regularised incomplete gamma function P(a, h)
// (as in Numerical Recipes, routine gser) with a = df/2, h = x/2:
//   P(a, h) = g * (1 + h/(a+1) + h^2/((a+1)(a+2)) + ...),
//   g = exp(a ln h - ln Gamma(a+1) - h),
// summed until a term is below 1e-7 of the sum (that term included); the result
// is 1 - P(a, h).
//
// When g underflows to exactly 0, x lies so far from df that one tail is below
// what a double holds: the result is 0 for x above df and 1 for x below df
// (where 0 would report a small chi-square as hugely significant).
#include <cmath>
#include <limits>

#include "core/numeric/Distributions.h"

namespace tarvelin {

double ChiSquareTail(double df, double x) {
  // Negated tests so that NaN arguments are refused too. x <= 0 is outside the
  // domain: ln 0 would otherwise turn a chi-square of 0 into a p-value of 0.
  if (!(df > 0.0) || !(x > 0.0) || df > kLargestChiSquareDf) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(x)) return 0.0;

  const double h = x / 2.0;
  const double a = df / 2.0;
  const double g = std::exp(a * std::log(h) - LogGamma(a + 1.0) - h);
  if (g == 0.0) return h > a ? 0.0 : 1.0;

  double term = 1.0;
  double sum = 1.0;
  double n = a;
  do {
    n = n + 1.0;
    term = term * h / n;
    sum = sum + term;
    // Far in the upper tail (g near the smallest doubles) the terms can outgrow
    // the range of a double before they start to fall; the tail is then far
    // below anything a double shows, as when g underflows.
    if (!std::isfinite(sum)) return 0.0;
  } while (!(term / sum < 1e-7));
  return 1.0 - g * sum;
}

}  // namespace tarvelin

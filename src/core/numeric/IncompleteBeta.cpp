// Regularised incomplete beta function I_x(a, b) as published in Numerical
// Recipes (routine betai), without its range check: the prefactor
//   bt = x^a (1-x)^b / B(a, b)
// times the continued fraction, taken directly for x < (a+1)/(a+b+2) and through
// the symmetry I_x(a, b) = 1 - I_(1-x)(b, a) otherwise.
#include <cmath>
#include <limits>

#include "core/numeric/Distributions.h"

namespace tarvelin {

double IncompleteBeta(double a, double b, double x) {
  // Negated tests so that NaN arguments are refused too.
  if (!(a > 0.0) || !(b > 0.0) || !(x >= 0.0 && x <= 1.0)) return std::numeric_limits<double>::quiet_NaN();

  double bt = 0.0;
  if (x != 0.0 && x != 1.0)
    bt = std::exp(LogGamma(a + b) - LogGamma(a) - LogGamma(b) + a * std::log(x) + b * std::log(1.0 - x));
  if (x < (a + 1.0) / (a + b + 2.0)) return bt * BetaContinuedFraction(a, b, x) / a;
  return 1.0 - bt * BetaContinuedFraction(b, a, 1.0 - x) / b;
}

}  // namespace tarvelin

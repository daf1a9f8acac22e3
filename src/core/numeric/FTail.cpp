// Upper-tail p-value of the F distribution, P(F(df1, df2) >= f), through its
// relation to the regularised incomplete beta function (Abramowitz and Stegun
// 26.6.2):
//   P = I_x(df2/2, df1/2) with x = df2 / (df2 + df1 f),
// and, when both degrees of freedom are huge, from Paulson's normal approximation
// (Paulson 1942, the Wilson-Hilferty cube root of both chi-square variables).
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/numeric/Distributions.h"

namespace tarvelin {

double FTailNormalLimit(double df1, double df2, double f) {
  if (!(df1 > 0.0) || !(df2 > 0.0) || !(f >= 0.0)) return std::numeric_limits<double>::quiet_NaN();
  if (f == 0.0) return 1.0;
  if (std::isinf(f)) return 0.0;
  const double a = 2.0 / (9.0 * df1), b = 2.0 / (9.0 * df2);
  const double cube = std::cbrt(f);
  const double z = ((1.0 - b) * cube - (1.0 - a)) / std::sqrt(a + b * cube * cube);
  return NormalTail(-z);
}

double FTail(double df1, double df2, double f) {
  // Negated tests so that NaN arguments are refused too.
  if (!(df1 > 0.0) || !(df2 > 0.0) || !(f >= 0.0)) return std::numeric_limits<double>::quiet_NaN();
  const double p = std::min(df1, df2) > kFTailBetaLargestDf
                       ? FTailNormalLimit(df1, df2, f)
                       : IncompleteBeta(df2 / 2.0, df1 / 2.0, df2 / (df2 + df1 * f));
  // Rounding in the prefactor can leave the last digits just outside [0, 1].
  return std::isnan(p) ? p : std::clamp(p, 0.0, 1.0);
}

}  // namespace tarvelin

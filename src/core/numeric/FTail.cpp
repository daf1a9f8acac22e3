// Upper-tail p-value of the F distribution, P(F(df1, df2) >= f), through its
// relation to the regularised incomplete beta function (Abramowitz and Stegun
// 26.6.2):
//   P = I_x(df2/2, df1/2) with x = df2 / (df2 + df1 f).
#include <cmath>
#include <limits>

#include "core/numeric/Distributions.h"

namespace tarvelin {

double FTail(double df1, double df2, double f) {
  // Negated tests so that NaN arguments are refused too.
  if (!(df1 > 0.0) || !(df2 > 0.0) || !(f >= 0.0)) return std::numeric_limits<double>::quiet_NaN();
  return IncompleteBeta(df2 / 2.0, df1 / 2.0, df2 / (df2 + df1 * f));
}

}  // namespace tarvelin

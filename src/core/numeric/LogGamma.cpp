// ln Gamma(x) for x > 0 by the Lanczos approximation with the six-coefficient
// table of Numerical Recipes (routine gammln):
//   ln Gamma(x) = (x + 0.5) ln(x + 5.5) - (x + 5.5)
//                 + ln(sqrt(2 pi) (c0 + sum_j c_j / (x + j)) / x).
#include <cmath>
#include <limits>

#include "core/numeric/Distributions.h"

namespace tarvelin {

double LogGamma(double x) {
  if (!(x > 0.0)) return std::numeric_limits<double>::quiet_NaN();

  static constexpr double kCoefficients[6] = {76.1800917294715,     -86.5053203294168,
                                              24.0140982408309,     -1.23173957245015,
                                              0.00120865097386618, -5.395239384953e-06};
  double tmp = x + 5.5;
  tmp = (x + 0.5) * std::log(tmp) - tmp;
  double ser = 1.00000000019001;
  double y = x;
  for (double coefficient : kCoefficients) {
    y = y + 1.0;
    ser = ser + coefficient / y;
  }
  return tmp + std::log(2.506628274631 * ser / x);
}

}  // namespace tarvelin

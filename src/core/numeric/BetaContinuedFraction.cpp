// Continued fraction of the regularised incomplete beta function I_x(a, b), the
// part after the prefactor, evaluated by the modified Lentz method as in
// Numerical Recipes (routine betacf). At most 100 iterations, convergence when a
// step changes the value by a factor within 3e-8 of 1, and a floor of 1e-30 for
// the working values d and c. The value after the last iteration is returned
// whether the fraction converged or not.
#include <cmath>
#include <limits>

#include "core/numeric/Distributions.h"

namespace tarvelin {

namespace {

constexpr int kMaxIterations = 100;
constexpr double kTolerance = 3e-8;
constexpr double kFloor = 1e-30;

double Clamp(double value) { return std::fabs(value) < kFloor ? kFloor : value; }

}  // namespace

double BetaContinuedFraction(double a, double b, double x) {
  if (!(a > 0.0) || !(b > 0.0) || !(x >= 0.0 && x <= 1.0)) return std::numeric_limits<double>::quiet_NaN();

  const double qab = a + b;
  const double qap = a + 1.0;
  const double qam = a - 1.0;
  double c = 1.0;
  double d = Clamp(1.0 - qab * x / qap);
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= kMaxIterations; ++m) {
    const int m2 = 2 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = Clamp(1.0 + aa * d);
    c = Clamp(1.0 + aa / c);
    d = 1.0 / d;
    h = h * d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = Clamp(1.0 + aa * d);
    c = Clamp(1.0 + aa / c);
    d = 1.0 / d;
    const double del = d * c;
    h = h * del;
    if (std::fabs(del - 1.0) < kTolerance) break;
  }
  return h;
}

}  // namespace tarvelin

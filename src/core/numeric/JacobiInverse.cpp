// The classical Jacobi eigenvalue method (Jacobi, 1846) applied to inversion:
// returns the inverse of a symmetric matrix A as sum_j v_j v_j' / lambda_j over
// its eigenpairs, leaving out eigenvalues that are exactly 0 (a pseudo-inverse
// for a singular matrix).
//
// D starts as a copy of A and V as the identity. Each step picks the off-diagonal
// element D[p,q] of largest size (first found wins ties, scanning i < j row by
// row) and stops when it is below 1e-4; otherwise a plane rotation with
// sin(2 phi) = w = -sign(beta) D[p,q] / sqrt(beta^2 + D[p,q]^2), beta =
// (D[p,p] - D[q,q]) / 2 (w = 1 when beta = 0), zeroes it. The rotations collect in
// V, whose row j is the eigenvector of lambda_j = D[j,j]. At most 1000 rotations.
#include <cmath>

#include "core/numeric/MatrixRoutines.h"

namespace tarvelin {

namespace {

constexpr int kMaxRotations = 1000;
constexpr double kOffDiagonalLimit = 1e-4;

// Square root that treats a slightly negative argument, left by rounding, as 0.
double ClampedSqrt(double value) { return std::sqrt(value < 0.0 ? 0.0 : value); }

}  // namespace

SquareMatrix JacobiInverse(const SquareMatrix& a) {
  const int m = a.Size();
  SquareMatrix d = a;
  SquareMatrix v = SquareMatrix::Identity(m);

  for (int rotation = 0; m >= 2 && rotation < kMaxRotations; ++rotation) {
    int p = 0;
    int q = 1;
    double largest = std::fabs(d(0, 1));
    for (int i = 0; i < m - 1; ++i) {
      for (int j = i + 1; j < m; ++j) {
        if (std::fabs(d(i, j)) > largest) {
          largest = std::fabs(d(i, j));
          p = i;
          q = j;
        }
      }
    }
    if (std::fabs(d(p, q)) < kOffDiagonalLimit) break;

    const double app = d(p, p);
    const double aqq = d(q, q);
    const double apq = d(p, q);
    const double beta = (app - aqq) / 2.0;
    double w = 1.0;
    if (beta != 0.0) w = -(beta > 0.0 ? 1.0 : -1.0) * apq / std::sqrt(beta * beta + apq * apq);
    const double s = w / ClampedSqrt(2.0 * (1.0 + ClampedSqrt(1.0 - w * w)));
    const double c = ClampedSqrt(1.0 - s * s);

    for (int i = 0; i < m; ++i) {
      if (i == p || i == q) continue;
      const double dpi = d(p, i);
      const double dqi = d(q, i);
      d(p, i) = c * dpi - s * dqi;
      d(q, i) = s * dpi + c * dqi;
      const double dip = d(i, p);
      const double diq = d(i, q);
      d(i, p) = c * dip - s * diq;
      d(i, q) = s * dip + c * diq;
    }
    for (int i = 0; i < m; ++i) {
      const double vpi = v(p, i);
      const double vqi = v(q, i);
      v(p, i) = c * vpi - s * vqi;
      v(q, i) = s * vpi + c * vqi;
    }
    const double c2 = c * c;
    const double s2 = s * s;
    d(p, p) = app * c2 + aqq * s2 - 2.0 * apq * s * c;
    d(q, q) = app * s2 + aqq * c2 + 2.0 * apq * s * c;
    d(p, q) = (app - aqq) * s * c + apq * (c2 - s2);
    d(q, p) = d(p, q);
  }

  SquareMatrix inverse(m);
  for (int k = 0; k < m; ++k) {
    for (int i = 0; i < m; ++i) {
      double sum = 0.0;
      for (int j = 0; j < m; ++j) {
        const double lambda = d(j, j);
        if (lambda != 0.0) sum += v(j, k) * v(j, i) / lambda;
      }
      inverse(k, i) = sum;
    }
  }
  return inverse;
}

}  // namespace tarvelin

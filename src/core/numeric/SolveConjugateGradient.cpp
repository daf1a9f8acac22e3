// The method of conjugate gradients (Hestenes and Stiefel, 1952) for a symmetric
// positive-definite system A x = b; returns x in its output argument, with the
// final residual in r and the last residual sum of squares in rr.
//
// Each iteration: s = r'r; stop when sqrt(s) < 1e-4; from the second iteration on
// beta = s / rr and rr = s; p = r + beta p; q = A p; alpha = rr / (q'p);
// x += alpha p; r -= alpha q. At most 100 iterations.
#include <cmath>
#include <limits>

#include "core/numeric/MatrixRoutines.h"

namespace tarvelin {

namespace {

constexpr int kMaxIterations = 100;
constexpr double kResidualLength = 1e-4;

}  // namespace

void SolveConjugateGradient(const SquareMatrix& a, std::vector<double>& r, std::vector<double>& p,
                            std::vector<double>& x, double& rr) {
  const int m = a.Size();
  if (r.size() != static_cast<std::size_t>(m) || p.size() != static_cast<std::size_t>(m)) {
    x.assign(m, std::numeric_limits<double>::quiet_NaN());
    return;
  }
  x.assign(m, 0.0);
  std::vector<double> q(m);
  double beta = 0.0;
  for (int iteration = 1; iteration <= kMaxIterations; ++iteration) {
    double s = 0.0;
    for (int i = 0; i < m; ++i) s += r[i] * r[i];
    if (std::sqrt(s) < kResidualLength) break;
    if (iteration > 1) {
      beta = s / rr;
      rr = s;
    }
    for (int i = 0; i < m; ++i) p[i] = r[i] + beta * p[i];
    for (int k = 0; k < m; ++k) {
      double sum = 0.0;
      for (int i = 0; i < m; ++i) sum += a(i, k) * p[i];
      q[k] = sum;
    }
    double qp = 0.0;
    for (int i = 0; i < m; ++i) qp += q[i] * p[i];
    const double alpha = rr / qp;
    for (int i = 0; i < m; ++i) {
      x[i] += alpha * p[i];
      r[i] -= alpha * q[i];
    }
  }
}

}  // namespace tarvelin

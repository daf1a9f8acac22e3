// Two small routines for symmetric systems: a conjugate-gradient solver and a
// Jacobi-rotation inverse. (Multiple regression fits through the orthogonal
// factorisation of LeastSquares.h instead: on the normal equations these routines
// cannot reach the digits its report prints.)
//
// Both work on small dense symmetric matrices (SquareMatrix, 0-based indices) and
// keep no state between calls. Their stopping rules and tolerances are fixed on
// purpose: they shape the printed coefficients and standard errors.
#pragma once

#include <vector>

#include "core/numeric/SquareMatrix.h"

namespace tarvelin {

// Solves the symmetric positive-definite system a * x = b by conjugate gradients,
// at most 100 iterations, stopping when the residual's length falls below 1e-4.
//   a:  m x m symmetric matrix (m = a.Size()), read only;
//   r:  on entry the right-hand side b, on exit the final residual;
//   p:  direction vector, zeros on entry (the first step relies on that);
//   x:  overwritten with the solution (resized to m);
//   rr: on entry the sum of squares of b, on exit the last residual sum of
//       squares used.
// With b = 0 the result is x = 0 at once. A singular or indefinite matrix can
// make a step divide by zero; x then holds infinities or NaN, which the caller
// can test. If r or p is not of length m, x is m NaN values and nothing else is
// touched.
void SolveConjugateGradient(const SquareMatrix& a, std::vector<double>& r, std::vector<double>& p,
                            std::vector<double>& x, double& rr);

// The inverse of the symmetric matrix a, as V' * diag(1/lambda) * V from the
// eigen-decomposition found by the classical Jacobi method: each rotation removes
// the largest off-diagonal element; at most 1000 rotations, stopping when the
// largest off-diagonal element is below 1e-4 in size (an absolute threshold).
// Eigenvalues that come out exactly 0 are left out of the sum, so a singular
// matrix gives a finite pseudo-inverse rather than a failure. An empty matrix
// gives an empty result.
SquareMatrix JacobiInverse(const SquareMatrix& a);

}  // namespace tarvelin

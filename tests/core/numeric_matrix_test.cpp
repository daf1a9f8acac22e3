// Conjugate-gradient solver and Jacobi inverse: small systems with known
// answers, singular matrices, and the Longley regression, a classic test of
// least-squares software whose normal equations are badly conditioned.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/numeric/MatrixRoutines.h"

namespace tarvelin {
namespace {

// Builds a square matrix whose size is the number of rows and copies entry by entry, so every row
// must have at least that many entries; longer rows are cut short and shorter ones are read past
// their end.
SquareMatrix MatrixOf(const std::vector<std::vector<double>>& rows) {
  SquareMatrix m(static_cast<int>(rows.size()));
  for (int i = 0; i < m.Size(); ++i)
    for (int j = 0; j < m.Size(); ++j) m(i, j) = rows[i][j];
  return m;
}

// Gives 0 for an empty vector; Solve uses it for the starting rr, e.g. b = {1, 2} gives 5.
double SumOfSquares(const std::vector<double>& v) {
  double s = 0.0;
  for (double e : v) s += e * e;
  return s;
}

// Solves a x = b the way the regression calls the solver: r = b, p = 0, rr = b'b.
std::vector<double> Solve(const SquareMatrix& a, const std::vector<double>& b) {
  std::vector<double> r = b;
  std::vector<double> p(b.size(), 0.0);
  // Passed empty: the mismatch test shows the solver sizes x to the matrix itself.
  std::vector<double> x;
  double rr = SumOfSquares(b);
  SolveConjugateGradient(a, r, p, x, rr);
  return x;
}

TEST(SolveConjugateGradient, ZeroRightHandSideReturnsZeroAtOnce) {
  const SquareMatrix a = MatrixOf({{4, 1, 0}, {1, 3, 1}, {0, 1, 2}});
  // x starts at 7 so that the test shows the solver writing zeros into x rather than leaving it as
  // it was.
  std::vector<double> r(3, 0.0), p(3, 0.0), x(3, 7.0);
  double rr = 0.0;
  SolveConjugateGradient(a, r, p, x, rr);
  EXPECT_EQ(x, std::vector<double>(3, 0.0));
  EXPECT_EQ(r, std::vector<double>(3, 0.0));
  EXPECT_EQ(p, std::vector<double>(3, 0.0));
  EXPECT_EQ(rr, 0.0);
}

TEST(SolveConjugateGradient, SolvesSmallSymmetricSystems) {
  // Worked first case: 4x + y = 1 and x + 3y = 2 give x = 1/11, y = 7/11 (4/11 + 7/11 = 1, 1/11 +
  // 21/11 = 2); the last case spreads the diagonal over six orders of magnitude.
  struct Case { std::vector<std::vector<double>> a; std::vector<double> b, x; } cases[] = {
      {{{4, 1}, {1, 3}}, {1, 2}, {1.0 / 11, 7.0 / 11}},
      {{{2, 1, 1}, {1, 2, 1}, {1, 1, 2}}, {4, 4, 4}, {1, 1, 1}},
      {{{10, 2, 0, 1}, {2, 8, 1, 0}, {0, 1, 5, 2}, {1, 0, 2, 6}}, {13, 11, 8, 9}, {1, 1, 1, 1}},
      {{{1e6, 0}, {0, 1}}, {2e6, -3}, {2, -3}},
  };
  for (const auto& c : cases) {
    const std::vector<double> x = Solve(MatrixOf(c.a), c.b);
    ASSERT_EQ(x.size(), c.x.size());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], c.x[i], 1e-9) << "size " << c.x.size() << " i " << i;
  }
}

TEST(SolveConjugateGradient, LeavesTheFinalResidualAndItsSumOfSquares) {
  const SquareMatrix a = MatrixOf({{4, 1}, {1, 3}});
  std::vector<double> r = {1, 2}, p = {0, 0}, x;
  // 5 is b'b for b = {1, 2}, the value Solve would pass; on return rr is checked to lie strictly
  // between 0 and 5.
  double rr = 5.0;
  SolveConjugateGradient(a, r, p, x, rr);
  EXPECT_LT(std::sqrt(SumOfSquares(r)), 1e-4);
  EXPECT_GT(rr, 0.0);
  EXPECT_LT(rr, 5.0);
}

TEST(SolveConjugateGradient, MismatchedVectorsGiveNaN) {
  const SquareMatrix a = MatrixOf({{4, 1}, {1, 3}});
  // r has three entries against a 2 by 2 matrix: x comes back with the matrix's size, all NaN, and
  // r is left untouched.
  std::vector<double> r = {1, 2, 3}, p = {0, 0}, x;
  double rr = 14.0;
  SolveConjugateGradient(a, r, p, x, rr);
  ASSERT_EQ(x.size(), 2u);
  EXPECT_TRUE(std::isnan(x[0]) && std::isnan(x[1]));
  EXPECT_EQ(r, (std::vector<double>{1, 2, 3}));
}

TEST(JacobiInverse, IdentityNeedsNoRotation) {
  // Exact equality shows an identity comes back unchanged; the empty matrix gives an empty one,
  // and {{4}} gives 1/4.
  for (int m : {1, 2, 5}) EXPECT_EQ(JacobiInverse(SquareMatrix::Identity(m)), SquareMatrix::Identity(m)) << m;
  EXPECT_EQ(JacobiInverse(SquareMatrix()).Size(), 0);
  EXPECT_EQ(JacobiInverse(MatrixOf({{4}}))(0, 0), 0.25);
}

TEST(JacobiInverse, InvertsSymmetricMatrices) {
  struct Case { std::vector<std::vector<double>> a, inverse; } cases[] = {
      {{{4, 1}, {1, 3}}, {{3.0 / 11, -1.0 / 11}, {-1.0 / 11, 4.0 / 11}}},
      {{{2, 1, 1}, {1, 2, 1}, {1, 1, 2}}, {{0.75, -0.25, -0.25}, {-0.25, 0.75, -0.25}, {-0.25, -0.25, 0.75}}},
      {{{2, 0}, {0, -4}}, {{0.5, 0}, {0, -0.25}}},
      {{{1, 2}, {2, 1}}, {{-1.0 / 3, 2.0 / 3}, {2.0 / 3, -1.0 / 3}}},  // indefinite
  };
  for (const auto& c : cases) {
    const SquareMatrix b = JacobiInverse(MatrixOf(c.a));
    for (int i = 0; i < b.Size(); ++i)
      for (int j = 0; j < b.Size(); ++j)
        EXPECT_NEAR(b(i, j), c.inverse[i][j], 1e-10) << "size " << b.Size() << " (" << i << ", " << j << ")";
  }
}

TEST(JacobiInverse, SingularMatrixGivesFinitePseudoInverse) {
  // An exact zero eigenvalue drops out: what is left inverts the rest.
  struct Case { std::vector<std::vector<double>> a, inverse; } cases[] = {
      {{{1, 1}, {1, 1}}, {{0.25, 0.25}, {0.25, 0.25}}},
      {{{4, 1, 0}, {1, 3, 0}, {0, 0, 0}}, {{3.0 / 11, -1.0 / 11, 0}, {-1.0 / 11, 4.0 / 11, 0}, {0, 0, 0}}},
      {{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    const SquareMatrix b = JacobiInverse(MatrixOf(c.a));
    for (int i = 0; i < b.Size(); ++i)
      for (int j = 0; j < b.Size(); ++j) {
        EXPECT_TRUE(std::isfinite(b(i, j)));
        EXPECT_NEAR(b(i, j), c.inverse[i][j], 1e-12) << "size " << b.Size() << " (" << i << ", " << j << ")";
      }
  }
}

// Longley (1967): employment and six economic series, 1947-1962. Columns: total
// employment (y), GNP deflator, GNP, unemployed, armed forces, population, year.
constexpr double kLongley[16][7] = {
    {60323, 83.0, 234289, 2356, 1590, 107608, 1947},  {61122, 88.5, 259426, 2325, 1456, 108632, 1948},
    {60171, 88.2, 258054, 3682, 1616, 109773, 1949},  {61187, 89.5, 284599, 3351, 1650, 110929, 1950},
    {63221, 96.2, 328975, 2099, 3099, 112075, 1951},  {63639, 98.1, 346999, 1932, 3594, 113270, 1952},
    {64989, 99.0, 365385, 1870, 3547, 115094, 1953},  {63761, 100.0, 363112, 3578, 3350, 116219, 1954},
    {66019, 101.2, 397469, 2904, 3048, 117388, 1955}, {67857, 104.6, 419180, 2822, 2857, 118734, 1956},
    {68169, 108.4, 442769, 2936, 2798, 120445, 1957}, {66513, 110.8, 444546, 4681, 2637, 121950, 1958},
    {68655, 112.6, 482704, 3813, 2552, 123366, 1959}, {69564, 114.2, 502601, 3931, 2514, 125368, 1960},
    {69331, 115.7, 518173, 4806, 2572, 127852, 1961}, {70551, 116.9, 554894, 4007, 2827, 130081, 1962},
};

// Certified least-squares results: intercept first, then the six slopes.
constexpr double kCertifiedB[7] = {-3482258.63459582,    15.0618722713733,    -0.358191792925910E-01,
                                   -2.02022980381683,    -1.03322686717359,   -0.511041056535807E-01,
                                   1829.15146461355};
constexpr double kCertifiedSE[7] = {890420.383607373,     84.9149257747669,  0.334910077722432E-01,
                                    0.488399681651699,    0.214274163161675, 0.226073200069370,
                                    455.478499142212};
// Compared with sqrt(SSE / 9), where 9 is 16 observations less 7 coefficients.
constexpr double kCertifiedResidualSD = 304.854073561965;

// The regression's fit: solve the normal equations, then refine with the
// residuals of the original data until a correction's absolute sum is below
// 1e-5 (at most 100 passes). SSE is that of the coefficients before the last
// correction.
struct Fit {
  // Coefficients in kCertifiedB's order, intercept first.
  std::vector<double> b;
  double sse = 0.0;
  // The normal-equations matrix X'X, kept so that the standard-error test can invert the same
  // matrix the fit solved with.
  SquareMatrix xtx;
};

Fit FitLongley() {
  constexpr int n = 16;
  constexpr int m = 7;
  // Column 0 of kLongley is y, so the design matrix puts the constant 1 there for the intercept
  // and takes columns 1 to 6 as the predictors.
  auto x = [](int i, int j) { return j == 0 ? 1.0 : kLongley[i][j]; };
  Fit fit;
  fit.xtx = SquareMatrix(m);
  std::vector<double> g(m, 0.0);
  // Forms X'X (7 by 7) and g = X'y; the first solve of X'X b = g gives the unrefined coefficients.
  for (int j = 0; j < m; ++j) {
    for (int k = 0; k < m; ++k)
      for (int i = 0; i < n; ++i) fit.xtx(j, k) += x(i, j) * x(i, k);
    for (int i = 0; i < n; ++i) g[j] += x(i, j) * kLongley[i][0];
  }
  fit.b = Solve(fit.xtx, g);
  std::vector<double> delta;
  for (int pass = 1; pass <= 100; ++pass) {
    // From the second pass on, the previous correction is added before the stopping test, so the
    // returned b always includes the last, smallest correction.
    if (pass > 1) {
      double size = 0.0;
      for (int j = 0; j < m; ++j) {
        fit.b[j] += delta[j];
        size += std::fabs(delta[j]);
      }
      if (size < 1e-5) break;
    }
    // Residuals of the original data under the current b; SSE is recomputed from zero each pass.
    std::vector<double> e(n);
    fit.sse = 0.0;
    for (int i = 0; i < n; ++i) {
      double fitted = 0.0;
      for (int j = 0; j < m; ++j) fitted += x(i, j) * fit.b[j];
      e[i] = kLongley[i][0] - fitted;
      fit.sse += e[i] * e[i];
    }
    std::vector<double> xte(m, 0.0);
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < n; ++i) xte[j] += x(i, j) * e[i];
    // Same matrix, right-hand side X'e: delta is the least-squares fit of the residuals, which
    // corrects what rounding left in b.
    delta = Solve(fit.xtx, xte);
  }
  return fit;
}

// Seven significant digits: relative error at most half a unit in the seventh.
constexpr double kSevenDigits = 5e-8;

TEST(LongleyRegression, ConjugateGradientWithRefinementGivesCertifiedCoefficients) {
  const Fit fit = FitLongley();
  ASSERT_EQ(fit.b.size(), 7u);
  for (int j = 0; j < 7; ++j)
    EXPECT_LT(std::fabs(fit.b[j] - kCertifiedB[j]), kSevenDigits * std::fabs(kCertifiedB[j]))
        << "coefficient " << j << ": " << fit.b[j];
  // 9 degrees of freedom: 16 observations less 7 coefficients.
  EXPECT_NEAR(std::sqrt(fit.sse / 9), kCertifiedResidualSD, kSevenDigits * kCertifiedResidualSD);
}

TEST(LongleyRegression, JacobiInverseGivesCertifiedStandardErrors) {
  const Fit fit = FitLongley();
  const SquareMatrix inverse = JacobiInverse(fit.xtx);
  const double mse = fit.sse / 9;
  for (int j = 0; j < 7; ++j) {
    // The diagonal of the inverse must be positive, since a zero or negative entry would make the
    // square root below zero or NaN.
    ASSERT_GT(inverse(j, j), 0.0) << j;
    // Standard error of coefficient j is sqrt(MSE times the j-th diagonal entry of the inverse of
    // X'X), with MSE = SSE / 9.
    const double se = std::sqrt(mse * inverse(j, j));
    EXPECT_LT(std::fabs(se - kCertifiedSE[j]), kSevenDigits * kCertifiedSE[j]) << "standard error " << j << ": " << se;
  }
}

}  // namespace
}  // namespace tarvelin

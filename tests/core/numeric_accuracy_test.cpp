// The distribution functions measured against an independent high-accuracy
// reference (Boost.Math in long double) over grids of arguments.
//
// The functions are deliberately not the most accurate ones possible: their
// approximations are what the reports print. Each test therefore pins the
// largest error found on its grid inside a band: a larger error means a broken
// routine, a much smaller one means the method was swapped for another.
#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/numeric/Distributions.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

using Real = long double;

// Largest absolute error over a grid, with the argument where it occurred.
struct MaxError {
  double error = 0.0;
  std::string where;
  void Add(double value, Real reference, const std::string& at) {
    const double e = static_cast<double>(std::fabs(static_cast<Real>(value) - reference));
    if (!(e <= error)) {  // also records a NaN
      error = e;
      where = at;
    }
  }
};

std::string Args(double a, double b, double c = NAN) {
  char buf[96];
  if (std::isnan(c))
    std::snprintf(buf, sizeof buf, "(%g, %g)", a, b);
  else
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", a, b, c);
  return buf;
}

std::vector<double> Steps(double from, double to, double step) {
  std::vector<double> v;
  const int count = static_cast<int>(std::lround((to - from) / step));
  for (int i = 0; i <= count; ++i) v.push_back(from + i * step);
  return v;
}

// Asserts lower < error < upper and shows the measured value.
void ExpectErrorInBand(const MaxError& m, double lower, double upper) {
  EXPECT_GT(m.error, lower) << "largest error " << m.error << " at " << m.where;
  EXPECT_LT(m.error, upper) << "largest error " << m.error << " at " << m.where;
  std::printf("    largest error %.3g at %s\n", m.error, m.where.c_str());
}

TEST(NumericAccuracy, NormalTailAgainstReference) {
  const boost::math::normal_distribution<Real> normal;
  MaxError m;
  for (double z : Steps(-12.7, 12.7, 0.01)) m.Add(NormalTail(z), boost::math::cdf(normal, static_cast<Real>(z)), Args(z, 0));
  // The rational approximations of AS 66: measured 4.2e-12, near z = 1.25.
  ExpectErrorInBand(m, 1e-12, 6e-12);
}

TEST(NumericAccuracy, StudentTTailAgainstReference) {
  MaxError m;
  std::vector<double> dfs = Steps(1, 40, 1);
  for (double df : {50.0, 99.0, 100.0, 1000.0, 1001.0, 100000.0}) dfs.push_back(df);
  for (double df : dfs) {
    const boost::math::students_t_distribution<Real> dist(df);
    for (double t : Steps(0, 20, 0.05)) {
      const Real reference = 2 * boost::math::cdf(boost::math::complement(dist, static_cast<Real>(t)));
      m.Add(StudentTTail(df, t), reference, Args(df, t));
      m.Add(StudentTTail(df, -t), reference, Args(df, -t));
    }
  }
  // 2/pi applied as 1 - 0.36338023 for odd df: up to (pi/2) * 2.4e-9 = 3.7e-9
  // in the far tail (measured 3.72e-9).
  ExpectErrorInBand(m, 3e-9, 5e-9);
}

TEST(NumericAccuracy, FTailAgainstReference) {
  MaxError m;
  for (double df1 : {1.0, 2.0, 3.0, 4.0, 5.0, 8.0, 10.0, 20.0, 50.0}) {
    for (double df2 : {1.0, 2.0, 3.0, 5.0, 10.0, 20.0, 30.0, 60.0, 120.0, 1000.0}) {
      const boost::math::fisher_f_distribution<Real> dist(df1, df2);
      for (double f : Steps(0, 30, 0.05))
        m.Add(FTail(df1, df2, f), boost::math::cdf(boost::math::complement(dist, static_cast<Real>(f))),
              Args(df1, df2, f));
    }
  }
  // Continued fraction tolerance and Lanczos coefficients: measured 2.6e-9.
  ExpectErrorInBand(m, 1e-9, 4e-9);
}

// Huge degrees of freedom: above kStudentSeriesLargestDf the p-value comes from
// the normalising transformation; both evaluations agree at the switch, and
// every df gives a p-value at once.
TEST(NumericAccuracy, StudentTTailOnBothSidesOfTheSwitch) {
  MaxError m, sides;
  for (double df : {kStudentSeriesLargestDf - 1, kStudentSeriesLargestDf, kStudentSeriesLargestDf + 1, 1e5, 1e6,
                    99999999.0, 1e8, 1e10}) {
    const boost::math::students_t_distribution<Real> dist(df);
    for (double t : Steps(0, 8, 0.05)) {
      const Real reference = 2 * boost::math::cdf(boost::math::complement(dist, static_cast<Real>(t)));
      m.Add(StudentTTail(df, t), reference, Args(df, t));
      m.Add(StudentTTail(df, -t), reference, Args(df, -t));
    }
  }
  for (double t : Steps(0, 8, 0.01)) {
    const double series = StudentTTail(kStudentSeriesLargestDf, t);
    const double limit = StudentTTailNormalLimit(kStudentSeriesLargestDf, t);
    sides.Add(series, limit, Args(kStudentSeriesLargestDf, t));
    EXPECT_EQ(FormatNumber(series, "0.0000"), FormatNumber(limit, "0.0000")) << t;
  }
  // Limited by 2/pi to eight decimals for odd df (3.7e-9 at 9,999 df); the two
  // evaluations at the switch differ by 8.5e-12.
  ExpectErrorInBand(m, 1e-13, 5e-9);
  ExpectErrorInBand(sides, 1e-13, 2e-11);
}

// F with huge degrees of freedom on both sides: always a probability, and within
// a few millionths of the reference across the switch to the normal limit.
TEST(NumericAccuracy, FTailOnBothSidesOfTheSwitch) {
  EXPECT_NEAR(FTail(100000001, 100000001, 1), 0.5, 1e-4);
  MaxError m, sides;
  const double dfs[] = {1, 2, 3, 10, 1000, kFTailBetaLargestDf, kFTailBetaLargestDf + 1, 1e5, 1e6, 1e8 + 1, 1e10};
  for (double df1 : dfs) {
    for (double df2 : dfs) {
      const boost::math::fisher_f_distribution<Real> dist(df1, df2);
      const double sd = std::sqrt(2 / df1 + 2 / df2);
      for (double q : Steps(-4, 4, 0.25)) {
        const double f = std::exp(q * std::min(sd, 1.0));
        const double p = FTail(df1, df2, f);
        EXPECT_TRUE(p >= 0 && p <= 1) << Args(df1, df2, f) << " gives " << p;
        if (std::min(df1, df2) >= 1000)
          m.Add(p, boost::math::cdf(boost::math::complement(dist, static_cast<Real>(f))), Args(df1, df2, f));
      }
    }
  }
  const double d = kFTailBetaLargestDf;
  for (double other : {d, 3 * d, 100 * d}) {
    const double sd = std::sqrt(2 / d + 2 / other);
    for (double q : Steps(-4, 4, 0.05)) {
      const double f = std::exp(q * sd);
      const double beta = FTail(d, other, f), limit = FTailNormalLimit(d, other, f);
      sides.Add(beta, limit, Args(d, other, f));
      EXPECT_EQ(FormatNumber(beta, "0.000"), FormatNumber(limit, "0.000")) << Args(d, other, f);
    }
  }
  std::printf("  against the reference:\n");
  ExpectErrorInBand(m, 1e-9, 5e-6);
  std::printf("  the two evaluations at the switch:\n");
  ExpectErrorInBand(sides, 1e-9, 5e-6);
}

TEST(NumericAccuracy, ChiSquareTailAgainstReference) {
  MaxError m;
  std::vector<double> dfs = Steps(1, 30, 1);
  for (double df : {36.0, 49.0, 64.0, 100.0}) dfs.push_back(df);
  for (double df : dfs) {
    const boost::math::chi_squared_distribution<Real> dist(df);
    for (double x : Steps(0.05, 300, 0.05))
      m.Add(ChiSquareTail(df, x), boost::math::cdf(boost::math::complement(dist, static_cast<Real>(x))), Args(df, x));
  }
  // The series stops at a term below 1e-7 of the sum and leaves its tail out;
  // 1 - g * sum then carries that error: measured 2.2e-7, at 100 df.
  ExpectErrorInBand(m, 1e-7, 3e-7);
}

TEST(NumericAccuracy, IncompleteBetaAgainstReference) {
  MaxError m;
  for (double a : {0.5, 1.0, 1.5, 2.0, 5.0, 10.0, 25.0, 60.0}) {
    for (double b : {0.5, 1.0, 2.5, 4.0, 15.0, 50.0}) {
      for (double x : Steps(0, 1, 0.005))
        m.Add(IncompleteBeta(a, b, x), boost::math::ibeta(static_cast<Real>(a), static_cast<Real>(b), static_cast<Real>(x)),
              Args(a, b, x));
    }
  }
  // Measured 2.3e-9.
  ExpectErrorInBand(m, 1e-9, 3.5e-9);
}

TEST(NumericAccuracy, LogGammaAgainstReference) {
  MaxError m;
  for (double x : Steps(0.05, 200, 0.05)) m.Add(LogGamma(x), boost::math::lgamma(static_cast<Real>(x)), Args(x, 0));
  // The six-term Lanczos series: measured 1.4e-10 (absolute, in ln Gamma).
  ExpectErrorInBand(m, 5e-11, 2e-10);
}

}  // namespace
}  // namespace tarvelin

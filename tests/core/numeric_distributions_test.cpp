// Distribution functions: the documented values, cut-offs and special cases,
// and NaN (never a hang or a crash) for arguments outside their domains.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/numeric/Distributions.h"

namespace tarvelin {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NormalTail, CentreAndTabledValues) {
  EXPECT_EQ(NormalTail(0.0), 0.5);
  EXPECT_NEAR(NormalTail(1.96), 0.975, 0.0005);
  EXPECT_NEAR(NormalTail(-1.96), 0.025, 0.0005);
  EXPECT_NEAR(NormalTail(1.0), 0.841344746, 1e-9);
  EXPECT_NEAR(NormalTail(-3.0), 0.001349898, 1e-9);
}

TEST(NormalTail, LowerAndUpperTailsAddToOne) {
  for (double z = -14.0; z <= 14.0; z += 0.173) EXPECT_NEAR(NormalTail(z) + NormalTail(-z), 1.0, 1e-15) << z;
}

TEST(NormalTail, TheTwoFormulasMeetAt128) {
  // 1.28 itself belongs to the first formula; the next double up to the second.
  const double above = std::nextafter(1.28, 2.0);
  EXPECT_NEAR(NormalTail(1.28), NormalTail(above), 1e-11);
  EXPECT_NEAR(NormalTail(-1.28), NormalTail(-above), 1e-11);
  EXPECT_NEAR(NormalTail(-1.28), 0.100272568, 1e-9);
}

TEST(NormalTail, CutOffAt127) {
  const double beyond = std::nextafter(12.7, 13.0);
  EXPECT_GT(NormalTail(-12.7), 0.0);  // still the second formula
  EXPECT_LT(NormalTail(-12.7), 1e-35);
  EXPECT_EQ(NormalTail(-beyond), 0.0);
  EXPECT_EQ(NormalTail(beyond), 1.0);
  EXPECT_EQ(NormalTail(-100.0), 0.0);
  EXPECT_EQ(NormalTail(100.0), 1.0);
  EXPECT_EQ(NormalTail(-kInf), 0.0);
  EXPECT_EQ(NormalTail(kInf), 1.0);
  EXPECT_TRUE(std::isnan(NormalTail(kNaN)));
}

TEST(StudentTTail, TabledFivePercentPoints) {
  struct Case { double df, t; } cases[] = {{10, 2.228}, {30, 2.042}, {1, 12.706}, {2, 4.303}, {5, 2.571}, {120, 1.980}};
  for (const auto& c : cases) {
    EXPECT_NEAR(StudentTTail(c.df, c.t), 0.05, 0.0005) << c.df;
    EXPECT_NEAR(StudentTTail(c.df, -c.t), 0.05, 0.0005) << c.df;
  }
}

TEST(StudentTTail, ZeroGivesExactlyOneAndSignDoesNotMatter) {
  for (double df : {1.0, 2.0, 3.0, 4.0, 7.0, 30.0, 1000.0, 100001.0}) {
    EXPECT_EQ(StudentTTail(df, 0.0), 1.0) << df;
    EXPECT_EQ(StudentTTail(df, -0.0), 1.0) << df;
    for (double t : {0.3, 1.0, 2.5, 9.0, 40.0}) EXPECT_NEAR(StudentTTail(df, t), StudentTTail(df, -t), 1e-15) << df << " " << t;
  }
}

TEST(StudentTTail, OneDegreeOfFreedomUsesTwoOverPiToEightDecimals) {
  // The exact value is 0.5; 2/pi written as 1 - 0.36338023 moves it by about 2e-9.
  const double p = StudentTTail(1, 1);
  EXPECT_NEAR(p, 0.5, 1e-8);
  EXPECT_NE(p, 0.5);
  EXPECT_NEAR(StudentTTail(1, 1e300), 0.0, 1e-8);
  EXPECT_GT(StudentTTail(1, 1e300), 0.0);
  EXPECT_NEAR(StudentTTail(2, 2.0), 1.0 - 2.0 / std::sqrt(6.0), 1e-15);  // even df: closed form
}

TEST(StudentTTail, HugeDegreesOfFreedomFinishAndApproachTheNormal) {
  // Millions of terms for |t| of a few units; a few for a large |t|.
  for (double t : {1.0, 1.96, 3.0}) {
    const double normal = 2.0 * (1.0 - NormalTail(t));
    EXPECT_NEAR(StudentTTail(1e7, t), normal, 1e-7) << t;
    EXPECT_NEAR(StudentTTail(1e7 + 1, t), normal, 1e-7) << t;
  }
  EXPECT_NEAR(StudentTTail(1e8, 12.0), 0.0, 1e-10);
  // Any whole df has a p-value, however large.
  for (double df : {1e8 + 1, 1e12, 1e300}) EXPECT_NEAR(StudentTTail(df, 1.96), 0.05, 0.0005) << df;
}

TEST(StudentTTail, OutsideTheDomainGivesNaN) {
  struct Case { double df, t; } cases[] = {
      {0, 2}, {-1, 2}, {-4, 0}, {0.5, 1}, {2.5, 1}, {10.0001, 1}, {kInf, 1}, {kNaN, 1}, {10, kNaN},
  };
  for (const auto& c : cases) EXPECT_TRUE(std::isnan(StudentTTail(c.df, c.t))) << c.df << " " << c.t;
  EXPECT_NEAR(StudentTTail(10, kInf), 0.0, 1e-15);
  EXPECT_NEAR(StudentTTail(10, -kInf), 0.0, 1e-15);
}

TEST(FTail, TabledFivePercentPoints) {
  struct Case { double df1, df2, f; } cases[] = {{1, 10, 4.96}, {5, 10, 3.33}, {2, 20, 3.49}, {3, 60, 2.76}};
  for (const auto& c : cases) EXPECT_NEAR(FTail(c.df1, c.df2, c.f), 0.05, 0.0005) << c.df1 << " " << c.df2;
}

TEST(FTail, ZeroGivesExactlyOneAndInfinityZero) {
  for (double df1 : {1.0, 3.0, 12.0})
    for (double df2 : {1.0, 7.0, 300.0}) {
      EXPECT_EQ(FTail(df1, df2, 0.0), 1.0);
      EXPECT_EQ(FTail(df1, df2, kInf), 0.0);
    }
}

TEST(FTail, OutsideTheDomainGivesNaN) {
  struct Case { double df1, df2, f; } cases[] = {
      {0, 10, 1}, {1, 0, 1}, {-2, 10, 1}, {1, 10, -0.5}, {1, 10, -20}, {kNaN, 10, 1}, {1, kNaN, 1}, {1, 10, kNaN},
  };
  for (const auto& c : cases) EXPECT_TRUE(std::isnan(FTail(c.df1, c.df2, c.f))) << c.df1 << " " << c.df2 << " " << c.f;
}

TEST(ChiSquareTail, TabledFivePercentPoints) {
  struct Case { double df, x; } cases[] = {{1, 3.84}, {10, 18.3}, {2, 5.99}, {4, 9.49}, {16, 26.3}};
  for (const auto& c : cases) EXPECT_NEAR(ChiSquareTail(c.df, c.x), 0.05, 0.005) << c.df;
}

TEST(ChiSquareTail, UnderflowAndOverflowGiveZeroFarAboveDf) {
  EXPECT_EQ(ChiSquareTail(3, 2000), 0.0);  // the leading factor underflows
  EXPECT_EQ(ChiSquareTail(1, 1e6), 0.0);
  EXPECT_EQ(ChiSquareTail(10000, 30000), 0.0);
  // Here the leading factor is near the smallest double and the series' terms
  // outgrow the range of a double before they fall.
  for (double x : {1426.0, 1430.0, 1440.0, 1460.0}) EXPECT_EQ(ChiSquareTail(1, x), 0.0) << x;
  EXPECT_EQ(ChiSquareTail(1, kInf), 0.0);
  EXPECT_EQ(ChiSquareTail(40, kInf), 0.0);
}

TEST(ChiSquareTail, UnderflowFarBelowDfGivesOne) {
  // The lower tail is what underflows here; the upper tail is all but 1.
  EXPECT_EQ(ChiSquareTail(10000, 2000), 1.0);
  EXPECT_EQ(ChiSquareTail(1e7, 5e6), 1.0);
  EXPECT_EQ(ChiSquareTail(8000, 1e-3), 1.0);
}

TEST(ChiSquareTail, SmallValueGivesJustBelowOne) {
  const double p = ChiSquareTail(1, 1e-6);
  EXPECT_LT(p, 1.0);
  EXPECT_GT(p, 0.999);
}

TEST(ChiSquareTail, LargeDegreesOfFreedomFinish) {
  EXPECT_NEAR(ChiSquareTail(1e7, 1e7), 0.5, 0.01);
  EXPECT_EQ(ChiSquareTail(1e7, 2e7), 0.0);
  EXPECT_NEAR(ChiSquareTail(kLargestChiSquareDf, kLargestChiSquareDf), 0.5, 0.05);
}

TEST(ChiSquareTail, OutsideTheDomainGivesNaN) {
  // A chi-square of 0 must not come back as a p-value of 0.
  struct Case { double df, x; } cases[] = {
      {1, 0}, {3, -2}, {0, 3}, {-4, 3}, {-1, 3}, {kLargestChiSquareDf * 2, 3}, {kInf, 3}, {kNaN, 3}, {3, kNaN},
  };
  for (const auto& c : cases) EXPECT_TRUE(std::isnan(ChiSquareTail(c.df, c.x))) << c.df << " " << c.x;
}

TEST(IncompleteBeta, EndsOfTheInterval) {
  for (double a : {0.5, 1.0, 3.0, 40.0})
    for (double b : {0.5, 2.0, 25.0}) {
      EXPECT_EQ(IncompleteBeta(a, b, 0.0), 0.0) << a << " " << b;
      EXPECT_EQ(IncompleteBeta(a, b, 1.0), 1.0) << a << " " << b;
    }
  EXPECT_NEAR(IncompleteBeta(1, 1, 0.3), 0.3, 1e-12);  // uniform
  EXPECT_NEAR(IncompleteBeta(2, 3, 0.4) + IncompleteBeta(3, 2, 0.6), 1.0, 1e-12);
}

TEST(IncompleteBeta, OutsideTheDomainGivesNaN) {
  struct Case { double a, b, x; } cases[] = {
      {0, 1, 0.5}, {1, 0, 0.5}, {-1, 2, 0.5}, {1, 2, -0.1}, {1, 2, 1.1}, {kNaN, 1, 0.5}, {1, 2, kNaN},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(std::isnan(IncompleteBeta(c.a, c.b, c.x))) << c.a << " " << c.b << " " << c.x;
    EXPECT_TRUE(std::isnan(BetaContinuedFraction(c.a, c.b, c.x))) << c.a << " " << c.b << " " << c.x;
  }
}

TEST(BetaContinuedFraction, StopsAfterAHundredIterationsWithoutConverging) {
  // Large parameters near the mean need more than 100 iterations; the value
  // after the last one comes back all the same, finite.
  EXPECT_TRUE(std::isfinite(BetaContinuedFraction(5e5, 5e5, 0.5)));
  EXPECT_EQ(BetaContinuedFraction(2, 3, 0.0), 1.0);
}

TEST(LogGamma, KnownValues) {
  EXPECT_NEAR(LogGamma(1), 0.0, 1e-9);
  EXPECT_NEAR(LogGamma(2), 0.0, 1e-9);
  EXPECT_NEAR(LogGamma(5), std::log(24.0), 1e-9);
  EXPECT_NEAR(LogGamma(0.5), std::log(std::sqrt(3.14159265358979323846)), 1e-9);
  EXPECT_NEAR(LogGamma(171), std::lgamma(171.0), 1e-9 * std::lgamma(171.0));
}

TEST(LogGamma, OutsideTheDomainGivesNaN) {
  for (double x : {0.0, -0.0, -0.5, -1.0, -7.25, kNaN, -kInf}) EXPECT_TRUE(std::isnan(LogGamma(x))) << x;
}

}  // namespace
}  // namespace tarvelin

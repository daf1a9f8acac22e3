// Tail areas of the normal, t, F and chi-square distributions, and the special
// functions beneath them.
//
// Every p-value the program prints comes from these functions. They are plain
// functions of doubles with no state. Their methods, constants, cut-offs and
// stopping rules are fixed on purpose (reports print their values to three or
// four decimals, and some messages depend on a p-value crossing .05), so a more
// accurate routine is not a drop-in replacement.
//
// Failure: an argument outside a function's domain (stated with each function)
// gives a quiet NaN, which callers test with std::isnan and report as a p-value
// that cannot be computed. No argument makes a function crash or run without end.
#pragma once

namespace tarvelin {

// Lower-tail area P(Z <= z) of the standard normal distribution (Hill, AS 66).
// Exactly 0.5 at 0, exactly 1 above 12.7 and exactly 0 below -12.7.
// NaN for a NaN argument.
double NormalTail(double z);

// Two-tailed p-value P(|T| >= |t|) of Student's t with df degrees of freedom,
// from the closed-form finite series in theta = arctan(t / sqrt(df)) up to
// kStudentSeriesLargestDf degrees of freedom, and from StudentTTailNormalLimit
// above (where the series would take df/2 terms and lose digits to rounding).
// Domain: df a finite whole number >= 1, t any number but NaN; otherwise NaN.
// t = 0 gives exactly 1.
double StudentTTail(double df, double t);

// The largest degrees of freedom summed by the series (measured: both
// evaluations within 1e-11 of the true value there).
inline constexpr double kStudentSeriesLargestDf = 10000;

// The two-tailed p-value by Hill's asymptotic normalising transformation of t
// (CACM Algorithm 395), for large degrees of freedom: y = a ln(1 + t^2/df) with
// a = df - 1/2, corrected by a rational term in 1/(48 a^2), then 2 NormalTail(-y).
// Domain: df >= 1 finite, t not NaN; otherwise NaN.
double StudentTTailNormalLimit(double df, double t);

// Upper-tail p-value P(F(df1, df2) >= f), through IncompleteBeta while the
// smaller degrees of freedom are at most kFTailBetaLargestDf, and through
// FTailNormalLimit above (where the continued fraction's 100 iterations no longer
// converge). Always within [0, 1]. Domain: df1 > 0, df2 > 0, f >= 0; otherwise
// NaN. f = 0 gives exactly 1.
double FTail(double df1, double df2, double f);

// Where FTail switches, measured against Boost.Math in long double over F within
// five standard deviations of 1 and df ratios up to a million: the incomplete
// beta is within 6e-7 at 3,000 df, 2.4e-6 at 5,000 and 6e-5 at 50,000 (its 100
// iterations no longer converge); the normal limit is within 2.1e-6 at 5,000 df,
// and its error falls as about 0.01 / df.
inline constexpr double kFTailBetaLargestDf = 5000;

// Paulson's normal approximation of F through the cube-root transformation of
// both chi-square variables: z = ((1 - 2/(9 df2)) f^(1/3) - (1 - 2/(9 df1))) /
// sqrt(2/(9 df1) + 2/(9 df2) f^(2/3)), the tail NormalTail(-z). Accurate for
// large df1 and df2 only. Domain as FTail.
double FTailNormalLimit(double df1, double df2, double f);

// Upper-tail p-value P(chi-square(df) >= x), from the power series of the lower
// regularised incomplete gamma function, summed until a term falls below 1e-7 of
// the sum. Domain: 0 < df <= kLargestChiSquareDf, x > 0; otherwise NaN (so a
// chi-square of exactly 0 gives NaN, not a p-value). When the series' leading
// factor underflows to 0, the result is 0 for x above df and 1 for x below it;
// when the sum outgrows the range of a double (x far in the upper tail) it is 0;
// x = +infinity gives 0.
double ChiSquareTail(double df, double x);

// The largest degrees of freedom ChiSquareTail accepts: far beyond any table,
// and small enough that the series' counter n = df/2 + k stays exact.
inline constexpr double kLargestChiSquareDf = 1e12;

// Regularised incomplete beta function I_x(a, b) (Numerical Recipes, betai,
// without its range check). Domain: a > 0, b > 0, 0 <= x <= 1; otherwise NaN.
// x = 0 gives 0 and x = 1 gives 1.
double IncompleteBeta(double a, double b, double x);

// The continued fraction of I_x(a, b) without its prefactor, by the modified
// Lentz method (Numerical Recipes, betacf): at most 100 iterations, tolerance
// 3e-8, floor 1e-30. Running out of iterations is not reported.
// Domain as IncompleteBeta; otherwise NaN.
double BetaContinuedFraction(double a, double b, double x);

// ln Gamma(x) by the Lanczos approximation with six coefficients (Numerical
// Recipes, gammln). Domain: x > 0; otherwise NaN.
double LogGamma(double x);

}  // namespace tarvelin

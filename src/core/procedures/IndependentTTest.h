// The independent-samples t-test of the data grid: the means of a numeric
// dependent variable in two groups of records, group A and group B being the
// records whose independent value equals (as text) the two typed group values.
// The report gives each group's mean, deviation and size, the variance-ratio test
// and the t statistic with its degrees of freedom and two-tailed p, pooled and
// with separate variances. The procedure itself is RunIndependentTTest
// (Procedures.h).
#pragma once

namespace tarvelin {

inline constexpr const char* kTTestMinimumDfLine = "Error! Tarvelin minimum DF is 5.";

}  // namespace tarvelin

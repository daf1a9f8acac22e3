// The independent-samples t-test of the data grid: the means of a numeric
// dependent variable in two groups of records, group A and group B being the
// records whose independent value equals (as text) the two typed group values.
// The report gives each group's mean, deviation and size, the variance-ratio test
// and the t statistic with its degrees of freedom and two-tailed p, pooled and
// with separate variances.
#pragma once

#include <string>

#include "core/procedures/GridProcedure.h"

namespace tarvelin {

inline constexpr const char* kTTestMinimumDfLine = "Error! Tarvelin minimum DF is 5.";

GridProcedureResult RunIndependentTTest(const GridProcedureInput& input, const std::string& groupA,
                                        const std::string& groupB);

}  // namespace tarvelin

// The results of the last simple regression of Y on X.
//
// Written by the correlation of the Statistical Tests window (from its paired
// data) and by the data grid's correlation and regression procedure; read by the
// Statistical Tests window's estimation of Y given X and by its logging. Values
// that could not be computed (no variation, too few pairs) are NaN here and are
// never printed as numbers.
#pragma once

#include <string>

namespace tarvelin {

struct RegressionResults {
  int validPairs = 0;  // N, the pairs that entered the sums
  double meanY = 0;
  double sdY = 0;
  double meanX = 0;
  double sdX = 0;
  double slope = 0;      // b
  double intercept = 0;  // a
  double rSquared = 0;
  double standardError = 0;  // standard error of estimate (SEE)

  std::string regressionBlock;   // eight lines: means, deviations, r squared, a, b, SEE
  std::string scattergramText;   // the text plot with its summary lines
  std::string estimationBlock;   // three lines of the last estimation of Y given X
};

}  // namespace tarvelin

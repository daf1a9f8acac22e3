// Multiple regression of the data grid: ordinary least squares of a dependent
// variable Y on two or more independent variables, with the model fit
// statistics, the ANOVA table, the coefficients with their standard errors,
// standardized weights, t and p, the estimated equation and optionally the
// residuals as a new variable. The qualifying records are written to the work
// file "RegTemp.txt", which stays on disk after the run.
//
// The fit works on the data centred at their means: the normal equations of the
// slopes are the cross-products of deviations, solved by conjugate gradients with
// iterative refinement of the residuals; the constant is the mean of Y less the
// slopes times the means of the X. The standard errors come from the Jacobi
// inverse of that centred matrix, the constant's from the partitioned form of the
// full inverse (1/n + m' S^-1 m). This is the same least-squares fit as the normal
// equations of the raw data with a column of ones, without the loss of digits
// those suffer for data far from zero. The procedure itself is
// RunMultipleRegression (Procedures.h).
#pragma once

#include <algorithm>
#include <string>
#include <vector>


namespace tarvelin {

inline constexpr const char* kRegressionWorkFile = "RegTemp.txt";
inline constexpr const char* kRegressionWorkFolder = "Tarvelin Data";

// The least-squares fit of y on the columns of x (each of y's length), constant
// first in every vector of the result.
struct LeastSquaresFit {
  std::vector<double> b;     // coefficients, constant first
  std::vector<double> se;    // standard errors, NaN for a collinear variable
  std::vector<bool> collinear;  // per coefficient: no standard error (linear relation among the X)
  double worstInverseDeviation = 0;  // largest |(S S^-1)jj - 1| of the centred matrix
  std::vector<double> beta;  // standardized weights (the constant's is NaN)
  double sst = 0;            // total sum of squares about the mean of y
  double sse = 0;            // residual sum of squares
  int refinementPasses = 0;
};

LeastSquaresFit FitLeastSquares(const std::vector<double>& y, const std::vector<std::vector<double>>& x);

// The user's documents folder, where the work file's folder "Tarvelin Data" is
// made; the window sets it at start (the desktop's documents location). Unset, it
// is "Documents" in the home folder.
void SetRegressionDocumentsFolder(std::string folder);
std::string RegressionDocumentsFolder();

// A text in single precision: 7 significant digits, exponent form ("1.234568E+08")
// from 1E+07 or below 1E-05 in size; the F12 field's fallback for long texts.
std::string SinglePrecisionText(double value);

}  // namespace tarvelin

// Multiple regression of the data grid: ordinary least squares of a dependent
// variable Y on two or more independent variables, with the model fit
// statistics, the ANOVA table, the coefficients with their standard errors,
// standardized weights, t and p, the estimated equation and optionally the
// residuals as a new variable. The qualifying records are written to the work
// file "RegTemp.txt", which stays on disk after the run.
//
// The fit is a Householder QR factorisation (QrLeastSquares) in extended
// precision of the rows (1, x1 ... xp, y), each value its cell's exact decimal
// value (from the whole number the sheet keeps for a cell in its normal form, else
// from its text), as its deviation from the first record's value where the column
// lies far from zero (ShiftedValues.h), so data far from zero and ill-conditioned designs
// (polynomials of high degree) keep the digits the report prints. A variable whose column lies within the
// working precision of a double of the span of the constant and the variables
// before it is collinear: it is left out of the fit and its figures print "n/a".
// A fit whose residuals lie within that precision of the data's own size is
// perfect: its residual sum of squares is 0 and F, p and t are not computed. The
// procedure itself is RunMultipleRegression (Procedures.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/numeric/LeastSquares.h"


namespace tarvelin {

inline constexpr const char* kRegressionWorkFile = "RegTemp.txt";
inline constexpr const char* kRegressionWorkFolder = "Tarvelin Data";

// A column lies in the span of others, or a fit is exact, when what is left is
// within this share of the values' own size: 64 units of a double's rounding.
inline constexpr long double kWorkingPrecision = 64 * 0x1p-53L;

// The least-squares fit of y on explanatory columns with a constant, constant
// first in every vector of the result.
struct LeastSquaresFit {
  std::vector<double> b;        // coefficients; NaN for a collinear variable
  std::vector<double> se;       // standard errors; NaN where not defined
  std::vector<bool> collinear;  // per coefficient (the constant's is false)
  std::vector<double> beta;     // standardized weights (the constant's is NaN)
  long double interceptDeviation = 0;  // the constant in the coordinates of the deviations
  std::vector<long double> slopes;     // the coefficients of the x in extended precision (0 where collinear)
  double sst = 0;               // total sum of squares about the mean of y
  double ssr = 0;               // regression sum of squares
  double sse = 0;               // residual sum of squares (0 for a perfect fit)
  int rank = 0;                 // explanatory variables in the fit
  bool perfect = false;         // the residuals are within the rounding of the data
};

// The rows of one fit, each value given as its deviation from its column's shift.
class LeastSquaresRows {
 public:
  // shifts[0] is y's, shifts[1..p] the explanatory columns'.
  explicit LeastSquaresRows(std::vector<long double> shifts);
  // deviations[0] is y's, deviations[1..p] the explanatory values', each less its
  // column's shift.
  void Add(const long double* deviations);
  // The rows i < count whose pass[i] is set, row i at rows + i * (p + 1), as Add
  // one at a time would take them.
  void AddRows(const long double* rows, const std::uint8_t* pass, int count);
  LeastSquaresFit Finish();

 private:
  std::vector<long double> shifts_;
  std::vector<long double> sums_, squares_;  // per column: sum of the deviations and of their squares
  long double rows_ = 0;
  QrLeastSquares qr_;
};

// The fit of y on the columns of x (each of y's length), from the doubles (the
// first row's value the shift of a column far from zero).
LeastSquaresFit FitLeastSquares(const std::vector<double>& y, const std::vector<std::vector<double>>& x);

// The user's documents folder, where the work file's folder "Tarvelin Data" is
// made; the window sets it at start (the desktop's documents location). Unset, it
// is "Documents" in the home folder.
void SetRegressionDocumentsFolder(std::string folder);
std::string RegressionDocumentsFolder();

}  // namespace tarvelin

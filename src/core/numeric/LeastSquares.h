// Least squares with a constant through an orthogonal factorisation.
//
// The rows (1, x1 ... xp, y) of the regression are folded a block at a time into
// the upper triangular factor R of a Householder QR factorisation (Golub and Van
// Loan, Matrix Computations, 5.2), in extended precision (long double), so only
// one block of rows is held and no normal equations (which square the condition
// of the problem) are formed. The last column of R carries y: its first entries
// are Q'y, its last diagonal entry is the root of the residual sum of squares, and
// its entries after the constant's give the total sum of squares about the mean
// without any subtraction of sums.
//
// Finish() then decides which explanatory columns are dependent on the columns
// before them (the constant and the x kept so far): a column is dependent when
// its distance from their span is at most `tolerance` times its scale (its raw
// size as the caller measures it). A second Householder pass over R itself keeps
// the independent columns in triangular form; the coefficients come from back
// substitution, the standard errors from the rows of R^-1, so (X'X)^-1 is never
// formed.
#pragma once

#include <cstddef>
#include <vector>

namespace tarvelin {

class QrLeastSquares {
 public:
  // p explanatory columns besides the constant.
  explicit QrLeastSquares(int explanatory);

  // Adds one row: `x` holds the p explanatory values.
  void AddRow(const long double* x, long double y);

  struct Solution {
    long double n = 0;
    std::vector<bool> dependent;       // per explanatory column
    int rank = 0;                      // explanatory columns kept
    std::vector<long double> b;        // constant first; 0 for a dependent column
    long double sse = 0;               // residual sum of squares
    long double ssr = 0;               // regression sum of squares (of the kept columns)
    long double sst = 0;               // total sum of squares of y about its mean
    std::vector<long double> spread;   // per explanatory column: its sum of squares about its mean
    // The variance factor c'(X'X)^-1 c of the combination c of the kept
    // coefficients (c in the order of b; entries of dependent columns ignored):
    // the variance of c'b is the mean squared error times it.
    long double VarianceFactor(const std::vector<long double>& c) const;

    std::vector<int> kept;                    // columns of b kept, constant first
    std::vector<std::vector<long double>> r;  // their triangular factor, kept x kept
  };

  // Folds the pending rows and solves. `scale` has one entry per explanatory
  // column; `tolerance` is relative to it.
  Solution Finish(const std::vector<long double>& scale, long double tolerance);

 private:
  void Fold();

  int p_;
  int columns_;  // p + 2: constant, x, y
  std::size_t pending_ = 0;
  long double rows_ = 0;
  // Column-major work block: the first `columns_` rows of each column hold R, the
  // next kBlock rows the pending data rows.
  std::vector<long double> work_;
  std::size_t height_;
};

}  // namespace tarvelin

// A small dense square matrix of doubles, the matrix type of the regression
// routines (SolveConjugateGradient, JacobiInverse).
//
// Cells are held row by row in one block. Indices are 0-based: the element that
// the usual 1..m notation writes as A[i, j] is a(i - 1, j - 1) here. Vectors that
// go with a matrix of size m are std::vector<double> of length m, also 0-based.
#pragma once

#include <cstddef>
#include <vector>

namespace tarvelin {

class SquareMatrix {
 public:
  SquareMatrix() = default;
  explicit SquareMatrix(int size, double fill = 0.0)
      : size_(size > 0 ? size : 0), cells_(static_cast<std::size_t>(size_) * size_, fill) {}

  static SquareMatrix Identity(int size) {
    SquareMatrix m(size);
    for (int i = 0; i < m.size_; ++i) m(i, i) = 1.0;
    return m;
  }

  int Size() const { return size_; }

  double& operator()(int row, int column) { return cells_[Index(row, column)]; }
  double operator()(int row, int column) const { return cells_[Index(row, column)]; }

  bool operator==(const SquareMatrix&) const = default;

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * size_ + static_cast<std::size_t>(column);
  }

  int size_ = 0;
  std::vector<double> cells_;
};

}  // namespace tarvelin

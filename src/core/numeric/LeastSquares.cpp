// Householder QR of the regression rows, folded a block at a time, in extended
// precision; the dependent columns dropped in a second pass over R.
#include "core/numeric/LeastSquares.h"

#include <cmath>
#include <cstring>

namespace tarvelin {
namespace {

constexpr std::size_t kBlock = 256;

// The products of a reflection's vector (column j's entries `first`..`last` - 1,
// with 1 at `pivot`) with G columns after j, each one's sum in the order of the
// rows as for one column alone, then those columns reflected: the sums of the
// group run side by side and the vector is read once for all of them.
template <int G>
void ReflectColumns(const long double* cj, long double* const* ck, std::size_t pivot, std::size_t first,
                    std::size_t last, long double tau) {
  long double s[G];
  for (int g = 0; g < G; ++g) s[g] = ck[g][pivot];
  for (std::size_t i = first; i < last; ++i) {
    const long double v = cj[i];
    for (int g = 0; g < G; ++g) s[g] += v * ck[g][i];
  }
  for (int g = 0; g < G; ++g) {
    s[g] *= tau;
    ck[g][pivot] -= s[g];
  }
  for (std::size_t i = first; i < last; ++i) {
    const long double v = cj[i];
    for (int g = 0; g < G; ++g) ck[g][i] -= s[g] * v;
  }
}

// One Householder reflection that zeroes the entries `first`..`last` - 1 of column
// `j` of a column-major matrix (stride `height`) into its entry `pivot`, applied to
// the columns after j up to `columns`. Entries outside `pivot` and those rows are
// zero in column j and are left alone.
void Reflect(long double* m, std::size_t height, int columns, int j, std::size_t pivot, std::size_t first,
             std::size_t last) {
  long double* cj = m + static_cast<std::size_t>(j) * height;
  long double sigma = 0;
  for (std::size_t i = first; i < last; ++i) sigma += cj[i] * cj[i];
  if (sigma == 0) return;
  const long double alpha = cj[pivot];
  const long double norm = std::sqrt(alpha * alpha + sigma);
  const long double beta = alpha > 0 ? -norm : norm;
  const long double v0 = alpha - beta;
  const long double tau = (beta - alpha) / beta;
  for (std::size_t i = first; i < last; ++i) cj[i] /= v0;  // the reflection's vector, 1 at the pivot
  for (int k = j + 1; k < columns; k += 4) {
    long double* ck[4];
    const int group = columns - k < 4 ? columns - k : 4;
    for (int g = 0; g < group; ++g) ck[g] = m + static_cast<std::size_t>(k + g) * height;
    switch (group) {
      case 4: ReflectColumns<4>(cj, ck, pivot, first, last, tau); break;
      case 3: ReflectColumns<3>(cj, ck, pivot, first, last, tau); break;
      case 2: ReflectColumns<2>(cj, ck, pivot, first, last, tau); break;
      default: ReflectColumns<1>(cj, ck, pivot, first, last, tau);
    }
  }
  cj[pivot] = beta;
  if (last > first) std::memset(cj + first, 0, (last - first) * sizeof(long double));
}

}  // namespace

QrLeastSquares::QrLeastSquares(int explanatory)
    : p_(explanatory), columns_(explanatory + 2), height_(static_cast<std::size_t>(explanatory + 2) + kBlock) {
  work_.assign(height_ * static_cast<std::size_t>(columns_), 0.0L);
}

void QrLeastSquares::AddRow(const long double* x, long double y) {
  const std::size_t row = static_cast<std::size_t>(columns_) + pending_;
  work_[row] = 1;
  for (int j = 0; j < p_; ++j) work_[static_cast<std::size_t>(j + 1) * height_ + row] = x[j];
  work_[static_cast<std::size_t>(columns_ - 1) * height_ + row] = y;
  rows_ += 1;
  if (++pending_ == kBlock) Fold();
}

void QrLeastSquares::Fold() {
  if (pending_ == 0) return;
  const std::size_t top = static_cast<std::size_t>(columns_);
  for (int j = 0; j < columns_; ++j) Reflect(work_.data(), height_, columns_, j, static_cast<std::size_t>(j), top, top + pending_);
  pending_ = 0;
}

QrLeastSquares::Solution QrLeastSquares::Finish(const std::vector<long double>& scale, long double tolerance) {
  Fold();
  Solution s;
  s.n = rows_;
  const int c = columns_;
  const std::size_t h = static_cast<std::size_t>(c);
  // R itself, column-major c x c.
  std::vector<long double> m(h * h);
  for (int k = 0; k < c; ++k)
    for (int i = 0; i <= k; ++i) m[static_cast<std::size_t>(k) * h + static_cast<std::size_t>(i)] = work_[static_cast<std::size_t>(k) * height_ + static_cast<std::size_t>(i)];
  auto at = [&](int i, int k) -> long double& { return m[static_cast<std::size_t>(k) * h + static_cast<std::size_t>(i)]; };

  // Sums of squares about the means: each column's entries after the constant's row.
  s.spread.assign(static_cast<std::size_t>(p_), 0.0L);
  for (int j = 1; j <= p_; ++j)
    for (int i = 1; i <= j; ++i) s.spread[static_cast<std::size_t>(j - 1)] += at(i, j) * at(i, j);
  for (int i = 1; i < c; ++i) s.sst += at(i, c - 1) * at(i, c - 1);

  // Keep the columns that stand clear of the span of those kept before them.
  s.dependent.assign(static_cast<std::size_t>(p_), false);
  std::size_t next = 0;  // the next pivot row
  for (int j = 0; j <= p_; ++j) {
    long double distance = 0;
    for (std::size_t i = next; i < h; ++i) distance += at(static_cast<int>(i), j) * at(static_cast<int>(i), j);
    distance = std::sqrt(distance);
    if (j > 0 && !(distance > tolerance * scale[static_cast<std::size_t>(j - 1)])) {
      s.dependent[static_cast<std::size_t>(j - 1)] = true;
      continue;
    }
    if (j == 0 && distance == 0) continue;  // no rows at all
    Reflect(m.data(), h, c, j, next, next + 1, h);
    s.kept.push_back(j);
    ++next;
  }
  const std::size_t k = s.kept.size();
  s.rank = static_cast<int>(k) - 1;
  for (std::size_t i = k; i < h; ++i) s.sse += at(static_cast<int>(i), c - 1) * at(static_cast<int>(i), c - 1);
  for (std::size_t i = 1; i < k; ++i) s.ssr += at(static_cast<int>(i), c - 1) * at(static_cast<int>(i), c - 1);

  s.r.assign(k, std::vector<long double>(k, 0.0L));
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t j = i; j < k; ++j) s.r[i][j] = at(static_cast<int>(i), s.kept[j]);
  // Back substitution for the kept coefficients.
  std::vector<long double> kb(k);
  for (std::size_t ii = k; ii-- > 0;) {
    long double v = at(static_cast<int>(ii), c - 1);
    for (std::size_t j = ii + 1; j < k; ++j) v -= s.r[ii][j] * kb[j];
    kb[ii] = v / s.r[ii][ii];
  }
  s.b.assign(static_cast<std::size_t>(p_ + 1), 0.0L);
  for (std::size_t i = 0; i < k; ++i) s.b[static_cast<std::size_t>(s.kept[i])] = kb[i];
  return s;
}

long double QrLeastSquares::Solution::VarianceFactor(const std::vector<long double>& c) const {
  // R' w = c over the kept columns; the factor is |w|^2.
  const std::size_t k = kept.size();
  std::vector<long double> w(k);
  long double total = 0;
  for (std::size_t i = 0; i < k; ++i) {
    long double v = c[static_cast<std::size_t>(kept[i])];
    for (std::size_t j = 0; j < i; ++j) v -= r[j][i] * w[j];
    w[i] = v / r[i][i];
    total += w[i] * w[i];
  }
  return total;
}

}  // namespace tarvelin

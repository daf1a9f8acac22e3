// Drawing the text scattergram.
#include "core/procedures/TextScattergram.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>

#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

constexpr int kCells = 10;

// The position of a value on a 0..9 scale; the middle (5) when there is no spread.
int ScalePosition(double value, double min, double range) {
  // A range that is 0, negative, NaN or infinite puts every value in the middle cell.
  if (!(range > 0) || !std::isfinite(range)) return kCells / 2;
  // For example, with min 0 and range 20, value 9 scales to 4.5 and rounds half to even to 4.
  // Value 11 scales to 5.5 and rounds to 6.
  const double scaled = 10.0 * (value - min) / range;
  if (!std::isfinite(scaled)) return kCells / 2;
  const long long pos = RoundHalfEven(scaled);
  // Value 20 scales to 10, which is clamped to the last cell, 9.
  return static_cast<int>(std::clamp<long long>(pos, 0, kCells - 1));
}

}  // namespace

std::string FormatAxisLabel(double x) {
  const std::string text = FormatNumber(x, "0.0");
  std::size_t pad;
  if (x >= 0) {
    pad = x < 10 ? 5 : x < 100 ? 4 : x < 1000 ? 3 : x < 10000 ? 2 : x < 100000 ? 1 : 0;
  } else {
    // For example, -3.5 is written "-3.5", 4 characters, so it gets 4 blanks and the label is 8
    // wide.
    pad = text.size() >= 7 ? 1 : 8 - text.size();
  }
  return Blanks(pad) + text;
}

ScatterPlot::Axis::Axis(double low, double high) : min(low), max(high), range(high - low) {
  // Without a usable range the table stays unset, so Cell falls back to Computed, which then gives
  // 5.
  if (!(range > 0) || !std::isfinite(10.0 * range)) return;
  // Doubles from low to high in order as whole numbers, for a bisection.
  auto key = [](double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    // Negative doubles have every bit flipped and positive ones get the sign bit set, so unsigned
    // order matches numeric order; -0.0 and +0.0 land on adjacent keys.
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
  };
  // Undoes key, turning a bisection key back into its double.
  auto value = [](std::uint64_t k) { return std::bit_cast<double>(k >> 63 ? k & ~(std::uint64_t{1} << 63) : ~k); };
  for (int cell = 1; cell < kCells; ++cell) {
    // The least value between low and high whose cell is `cell` or above (high's is 9).
    std::uint64_t below = key(low), at = key(high);
    // Computed(value(at)) stays at or above `cell`, starting from high (cell 9), and `below` stays
    // under it, so the loop ends on the least double that reaches the cell.
    while (at - below > 1) {
      const std::uint64_t middle = below + (at - below) / 2;
      if (Computed(value(middle)) >= cell) at = middle;
      else below = middle;
    }
    // When low itself already reaches the cell, nothing lies below it to bisect over, so low is
    // taken.
    threshold[cell - 1] = Computed(low) >= cell ? low : value(at);
  }
  // Cell reads the table only once all nine thresholds have been filled.
  thresholds = true;
}

int ScatterPlot::Axis::Computed(double value) const { return ScalePosition(value, min, range); }

ScatterPlot::ScatterPlot(double minY, double maxY, double minX, double maxX)
    : axisY_(minY, maxY), axisX_(minX, maxX) {}

std::string ScatterPlot::Text() const {
  const double minX = axisX_.min, maxX = axisX_.max, minY = axisY_.min, maxY = axisY_.max;
  double midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
  // Values near the limits of a double overflow in the sum; halve them first.
  if (!std::isfinite(midX)) midX = minX / 2 + maxX / 2;
  if (!std::isfinite(midY)) midY = minY / 2 + maxY / 2;
  std::string out;
  for (int row = 0; row < kCells; ++row) {
    // Labels go on rows 0, 4 and 9 for max, middle and min Y. The other rows get 8 blanks, the
    // width of a label such as "    12.5", so the bars line up.
    if (row == 0) out += FormatAxisLabel(maxY);
    else if (row == 4) out += FormatAxisLabel(midY);
    else if (row == 9) out += FormatAxisLabel(minY);
    else out += Blanks(8);
    out += "|";
    // Each cell is 3 characters wide, so the axis line below spans the 30 columns.
    for (int column = 0; column < kCells; ++column) out += star_[row][column] ? " * " : "   ";
    out += kCrLf;
  }
  out += "         ---------------|--------------|";
  out += kCrLf;
  out += "   " + FormatAxisLabel(minX) + "       " + FormatAxisLabel(midX) + "      " + FormatAxisLabel(maxX);
  out += kCrLf;
  return out;
}

std::string TextScattergram(const std::vector<double>& ys, const std::vector<double>& xs) {
  // Values past the shorter vector's length are ignored.
  const std::size_t n = std::min(ys.size(), xs.size());
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  // With no pairs the extremes stay 0, no star is added, and every label reads 0.0.
  if (n > 0) {
    const auto [loX, hiX] = std::minmax_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n));
    const auto [loY, hiY] = std::minmax_element(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
    minX = *loX, maxX = *hiX, minY = *loY, maxY = *hiY;
  }
  ScatterPlot plot(minY, maxY, minX, maxX);
  for (std::size_t k = 0; k < n; ++k) plot.Add(ys[k], xs[k]);
  return plot.Text();
}

}  // namespace tarvelin

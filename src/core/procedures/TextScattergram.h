// The text scattergram of the correlation reports: a 10 x 10 plot of (x, y)
// pairs drawn with " * " cells, axis labels on the left for the largest, middle
// and smallest Y, an axis line, and a line of labels for the smallest, middle and
// largest X. Used by the data grid's correlation and by the paired correlation of
// the Statistical Tests window.
#pragma once

#include <string>
#include <vector>

namespace tarvelin {

// A number in the pattern "0.0" padded on the left to 8 characters. For x >= 0 the
// padding follows the size of x itself (5 blanks below 10, 4 below 100, ... none
// from 100000), so 9.96, written "10.0", gets 5 blanks; for x < 0 the padding is
// 8 less the text's length, and 1 blank once the text has 7 or more characters.
std::string FormatAxisLabel(double x);

// The ten plot rows, the axis line and the label line, each ending with CR LF.
// `ys` and `xs` hold the same number of values, pair k being (xs[k], ys[k]).
// Columns and levels are 10 * (value - min) / range rounded half to even, 10
// drawn as 9. When a variable has no spread (its range is 0, or there are no
// pairs) every point sits in the middle column or level, where the middle label
// is printed.
std::string TextScattergram(const std::vector<double>& ys, const std::vector<double>& xs);

// The same drawn a pair at a time, for a procedure that reads its pairs in slices:
// the extremes first (from an earlier pass; with no pairs, all 0), then every pair.
class ScatterPlot {
 public:
  ScatterPlot(double minY, double maxY, double minX, double maxX);
  void Add(double y, double x) { star_[9 - axisY_.Cell(y)][axisX_.Cell(x)] = true; }
  std::string Text() const;

 private:
  // One axis: the cell 0..9 of a value. The cell rises with the value, so between
  // the extremes of a range whose tenfold is finite it is the count of the
  // thresholds at or below the value, each the least value of its cell, found once;
  // elsewhere it is computed.
  struct Axis {
    Axis(double min, double max);
    int Cell(double value) const {
      if (!(thresholds && value >= min && value <= max)) return Computed(value);
      int cell = 0;
      for (double t : threshold) cell += value >= t ? 1 : 0;
      return cell;
    }
    int Computed(double value) const;
    double min, max, range;
    bool thresholds = false;
    double threshold[9] = {};
  };
  Axis axisY_, axisX_;
  bool star_[10][10] = {};
};

}  // namespace tarvelin

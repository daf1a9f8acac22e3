// Correlation and simple regression of the data grid: Pearson's r of a numeric
// dependent variable Y with a numeric independent variable X, its two-tailed p,
// the text scattergram and, for "Regression", the least-squares line of Y on X
// with its standard errors and optionally the residuals as a new variable. Also
// the XY chart data and the chart window's text.
//
// Sums of squares and products are taken about the means (two passes), so the
// figures stay right for values far from zero. A figure with a zero divisor (no
// variation, two pairs) prints "n/a" and the report names it in a
// "Not computed (reason)" line. A grid run leaves the Statistical Tests window's
// own regression results alone.
#pragma once

#include "core/procedures/GridProcedure.h"

namespace tarvelin {

struct CorrelationOptions {
  bool regression = false;  // "Regression" selected: add the regression block
  bool saveResiduals = false;  // "Save Resid" ticked (regression only)
};

// At most this many points go to the XY chart.
inline constexpr std::size_t kMaxChartPoints = 2000;

GridProcedureResult RunGridCorrelation(const GridProcedureInput& input, const CorrelationOptions& options);

// The pairs the chart draws: all of them below 2000, else those at positions 0, k,
// 2k ... with k = n / 2000 rounded half to even, at most 2000.
std::vector<std::pair<double, double>> ChartSample(const std::vector<std::pair<double, double>>& points);

}  // namespace tarvelin

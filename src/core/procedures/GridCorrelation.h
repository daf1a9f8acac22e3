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
// own regression results alone. The procedure itself is RunGridCorrelation
// (Procedures.h), for "Correlation" and for "Regression" with one X.
#pragma once

#include <cstddef>
#include <vector>

#include "core/procedures/ChartData.h"

namespace tarvelin {

// At most this many points go to the XY chart.
inline constexpr std::size_t kMaxChartPoints = 2000;

// The pairs the chart draws: all of them below 2000, else those at positions 0, k,
// 2k ... with k = n / 2000 rounded half to even, at most 2000.
std::vector<ChartPoint> ChartSample(const std::vector<ChartPoint>& points);
// The positions that sample takes among n pairs.
std::vector<std::size_t> ChartSamplePositions(std::size_t n);

}  // namespace tarvelin

// Correlation and simple regression: pairs, centred sums, r and its p, the
// regression line, residuals, the scattergram and the report.
#include "core/procedures/GridCorrelation.h"

#include "core/datasheet/DataSheet.h"
#include "core/procedures/ProcedureFigures.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/ShiftedValues.h"

#include <algorithm>
#include <cmath>

#include "core/numeric/Distributions.h"
#include "core/procedures/TextScattergram.h"
#include "core/text/Fields.h"
#include "core/text/FixedDecimals.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"
#include "core/text/ReportFigures.h"

namespace tarvelin {

std::vector<std::size_t> ChartSamplePositions(std::size_t n) {
  std::vector<std::size_t> out;
  if (n < kMaxChartPoints) {
    out.resize(n);
    for (std::size_t k = 0; k < n; ++k) out[k] = k;
    return out;
  }
  const long long step = std::max(1LL, RoundHalfEven(static_cast<double>(n) / kMaxChartPoints));
  for (std::size_t k = 0; k < n && out.size() < kMaxChartPoints; k += static_cast<std::size_t>(step)) out.push_back(k);
  return out;
}

std::vector<ChartPoint> ChartSample(const std::vector<ChartPoint>& points) {
  std::vector<ChartPoint> out;
  for (const std::size_t k : ChartSamplePositions(points.size())) out.push_back(points[k]);
  return out;
}

ProcedureOutput RunGridCorrelation(ProcedureContext& context) {
  ProcedureOutput out;
  const DataSheet& sheet = context.sheet;
  const RunSelection& selection = context.selection;
  const bool regression = selection.procedure == Procedure::Regression;
  const std::string nameY(sheet.Name(context.dependent)), nameX(sheet.Name(context.independent));
  if (context.dependent < 1 || context.independent < 1)
    return out.Error("Correlation Comparison: " + nameY + " by " + nameX,
                     "You must select a dependent and independent variable.");
  if (sheet.Records() == 0) return out;

  const RecordTest test(context.columns, selection.cases, context.dependent, context.independent, true);
  // The first pass: the count, the first pair, the extremes and the sums of the
  // values, a slice of parsed numbers at a time; nothing is copied per record.
  std::size_t count = 0;
  int firstRecord = 0;
  double lowY = 0, highY = 0, lowX = 0, highX = 0, firstY = 0, firstX = 0;
  bool flatY = true, flatX = true;
  long double sumY = 0, sumX = 0;
  test.ForEachSlice([&](const RecordSlice& slice) {
    // The slice in local copies, which the loop keeps in registers.
    std::size_t c = count;
    double ly = lowY, hy = highY, lx = lowX, hx = highX;
    bool fy = flatY, fx = flatX;
    long double sy = sumY, sx = sumX;
    for (int i = 0; i < slice.count; ++i) {
      if (!slice.pass[i]) continue;
      const double y = slice.dependent[i], x = slice.independent[i];
      if (c == 0) {
        firstRecord = slice.first + i + 1;
        ly = hy = firstY = y;
        lx = hx = firstX = x;
      }
      ly = std::min(ly, y);
      hy = std::max(hy, y);
      lx = std::min(lx, x);
      hx = std::max(hx, x);
      fy = fy && y == firstY;
      fx = fx && x == firstX;
      sy += y;
      sx += x;
      ++c;
    }
    count = c;
    lowY = ly, highY = hy, lowX = lx, highX = hx;
    flatY = fy, flatX = fx;
    sumY = sy, sumX = sx;
  });
  if (count < 2)
    return out.Error("Correlation Comparison: " + nameY + " by " + nameX, "Two or more cases are required.");
  const double n = static_cast<double>(count);

  // Deviations from the first pair, their means, then the sums of squares and
  // products about those means, in extended precision. Where a variable's values
  // lie close to zero its deviations are the values themselves; where they lie
  // far, each is read from the cell's text, and their sum needs a pass of its own.
  const ShiftedColumn shiftedY(test.Dependent(), firstRecord, FarFromZero(lowY, highY));
  const ShiftedColumn shiftedX(*test.Independent(), firstRecord, FarFromZero(lowX, highX));
  const bool far = shiftedY.Far() || shiftedX.Far();
  // The deviations of the passing records of a slice, into the buffers given
  // where a variable lies far from zero.
  double deviationY[ColumnNumbers::kSlice], deviationX[ColumnNumbers::kSlice];
  auto deviations = [&](const RecordSlice& slice, const double*& dy, const double*& dx) {
    dy = slice.dependent;
    dx = slice.independent;
    if (!far) return;
    for (int i = 0; i < slice.count; ++i) {
      if (!slice.pass[i]) continue;
      const int record = slice.first + i + 1;
      deviationY[i] = shiftedY.Deviation(record, slice.dependent[i]);
      deviationX[i] = shiftedX.Deviation(record, slice.independent[i]);
    }
    if (shiftedY.Far()) dy = deviationY;
    if (shiftedX.Far()) dx = deviationX;
  };
  if (far) {
    long double sumDy = 0, sumDx = 0;
    test.ForEachSlice([&](const RecordSlice& slice) {
      const double *dy, *dx;
      deviations(slice, dy, dx);
      for (int i = 0; i < slice.count; ++i) {
        if (!slice.pass[i]) continue;
        sumDy += dy[i];
        sumDx += dx[i];
      }
    });
    sumY = sumDy;
    sumX = sumDx;
  }
  const long double meanDy = sumY / static_cast<long double>(count), meanDx = sumX / static_cast<long double>(count);

  // The second pass: the centred sums, the scattergram and the chart's sample.
  const bool charted = selection.dependents.size() == 1 && selection.independents.size() == 1;
  const std::vector<std::size_t> sample = charted ? ChartSamplePositions(count) : std::vector<std::size_t>();
  std::vector<ChartPoint> points;
  points.reserve(sample.size());
  ScatterPlot plot(lowY, highY, lowX, highX);
  long double ssyL = 0, ssxL = 0, spxyL = 0;
  {
    std::size_t k = 0, next = 0;
    test.ForEachSlice([&](const RecordSlice& slice) {
      const double *dy, *dx;
      deviations(slice, dy, dx);
      // The sums in a loop of their own, on local copies, which it keeps in registers.
      long double ssy = ssyL, ssx = ssxL, spxy = spxyL;
      for (int i = 0; i < slice.count; ++i) {
        if (!slice.pass[i]) continue;
        const long double ey = dy[i] - meanDy, ex = dx[i] - meanDx;
        ssy += ey * ey;
        ssx += ex * ex;
        spxy += ex * ey;
      }
      ssyL = ssy, ssxL = ssx, spxyL = spxy;
      for (int i = 0; i < slice.count; ++i) {
        if (!slice.pass[i]) continue;
        plot.Add(slice.dependent[i], slice.independent[i]);
        if (next < sample.size() && sample[next] == k) {
          points.push_back({slice.independent[i], slice.dependent[i]});
          ++next;
        }
        ++k;
      }
    });
  }
  const double meanY = ShiftedMean(shiftedY.Shift(), meanDy), meanX = ShiftedMean(shiftedX.Shift(), meanDx);
  const double ssy = static_cast<double>(ssyL), ssx = static_cast<double>(ssxL);

  double r = kNoValue;
  if (!flatX && !flatY) {
    r = static_cast<double>(spxyL / (std::sqrt(ssxL) * std::sqrt(ssyL)));
    if (std::isfinite(r)) r = std::clamp(r, -1.0, 1.0);
  }
  double t = 0;
  if (std::isfinite(r) && std::fabs(r) != 1) t = r * std::sqrt((n - 2) / (1 - r * r));
  const double rounded = std::isfinite(r) ? RoundHalfAway(r, 3) : kNoValue;
  std::string pText;
  if (!std::isfinite(rounded)) {
    pText = std::string(kNotComputedText);
  } else if (std::fabs(LeadingNumber(NumberText(rounded))) == 1) {
    pText = ".";  // a perfect relation, positive or negative
  } else {
    const double p = n > 2 ? StudentTTail(n - 2, t) : kNoValue;
    pText = PatternText(Defined(p), "0.000");
  }

  // The regression of Y on X.
  const double sdY = std::sqrt(ssy / (n - 1)), sdX = std::sqrt(ssx / (n - 1));
  // The line through the means: a = mean Y - b mean X, formed from the shifts and
  // the mean deviations in extended precision so that a far from zero keeps its
  // digits; the residuals are taken about the means.
  const long double slopeL = flatX ? 0.0L : (flatY ? 0.0L : spxyL / ssxL);
  const double slope = flatX ? kNoValue : static_cast<double>(slopeL);
  const double intercept =
      flatX ? kNoValue
            : static_cast<double>((shiftedY.Shift() + meanDy) - slopeL * (shiftedX.Shift() + meanDx));
  const double rSquared = rounded * rounded;
  // The third pass, for the regression only: the residuals about the line, their
  // sum of squares and the Save Resid column.
  long double sseL = 0;
  const bool saveResid = regression && selection.saveResid;
  ComputedColumn residuals;
  residuals.name = "R-" + nameY;
  if (regression) {
    const bool writing = saveResid && !flatX && std::isfinite(slope) && std::isfinite(intercept);
    if (writing) residuals.Reserve(sheet.Records(), 8);
    char text[kFixedDecimalMax];
    test.ForEachSlice([&](const RecordSlice& slice) {
      const double *dy, *dx;
      deviations(slice, dy, dx);
      for (int i = 0; i < slice.count; ++i) {
        if (!slice.pass[i]) continue;
        const long double e = (dy[i] - meanDy) - slopeL * (dx[i] - meanDx);
        sseL += e * e;
        if (!writing) continue;
        const double value = static_cast<double>(e);
        if (std::isfinite(value))
          residuals.Set(slice.first + i + 1, std::string_view(text, FixedDecimalChars(value, 5, text)));
      }
    });
  }
  const double seSlope = n > 2 && !flatX ? static_cast<double>(std::sqrt((sseL / (n - 2)) / ssxL)) : kNoValue;
  double seEstimate = kNoValue;
  if (std::isfinite(rSquared) && n > 2) {
    seEstimate = std::sqrt(1 - rSquared) * sdY;
    if (count < 30) seEstimate *= std::sqrt((n - 1) / (n - 2));
  }

  NotComputedList notComputed;
  if (!std::isfinite(rounded)) notComputed.Add("r");
  if (pText == kNotComputedText) notComputed.Add("p");
  if (regression) {
    notComputed.Check(meanY, "the mean of Y");
    notComputed.Check(meanX, "the mean of X");
    notComputed.Check(sdY, "the deviation of Y");
    notComputed.Check(sdX, "the deviation of X");
    notComputed.Check(rSquared, "R Squared");
    notComputed.Check(intercept, "Y Intercept (a)");
    notComputed.Check(seEstimate, "Std Err of Estimate");
    notComputed.Check(slope, "Slope (b)");
    notComputed.Check(seSlope, "Std Error (b)");
  }
  if (flatX && flatY) notComputed.reason = "X and Y have no variation";
  else if (flatX) notComputed.reason = "X has no variation";
  else if (flatY) notComputed.reason = "Y has no variation";
  else if (count == 2) notComputed.reason = "two cases";
  else notComputed.reason = "the values are too large for the arithmetic";

  const std::string lineY = nameY + ": " + std::string(sheet.Label(context.dependent));
  const std::string lineX = nameX + ": " + std::string(sheet.Label(context.independent));
  // Records that did not enter, less the records whose every cell is empty (none
  // of which enters: an empty cell is missing), as the sheet stands now.
  const long long missing = static_cast<long long>(sheet.Records()) - static_cast<long long>(count) -
                            context.columns.BlankRecords();
  const std::string summary = "Number of cases: " + std::to_string(count) + "\r\n" + "Missing: " +
                              std::to_string(missing) + "\r\n" + "Pearson Correlation: " +
                              (std::isfinite(rounded) ? NumberText(rounded) : std::string(kNotComputedText)) +
                              "\r\n" + "p < (2-tailed signif.): " + pText + "\r\n\r\n";
  std::string block;
  if (regression) {
    block = FigureLine("Variable Y Mean    ", meanY) + FigureLine("Variable Y Std Dev ", sdY) +
            FigureLine("Variable X Mean    ", meanX) + FigureLine("Variable X Std Dev ", sdX) +
            FigureLine("R Squared          ", rSquared) + FigureLine("Y Intercept (a)    ", intercept) +
            FigureLine("Std Err of Estimate", seEstimate) + FigureLine("Slope (b)          ", slope) +
            FigureLine("Std Error (b)      ", seSlope) + "Ho:(b)=0, p <      " + pText + "\r\n";
  }
  const std::string heading = regression ? "Simple Regression" : "Pearson's Correlation";

  std::string report;
  const std::string controlLine = ControlLine(sheet, selection.cases);
  report += controlLine;
  report += heading + "\r\n\r\n";
  report += lineY + "\r\n\r\n";
  report += plot.Text() + "\r\n";
  report += Blanks(8) + lineX + "\r\n\r\n\r\n";
  report += summary;
  if (regression) report += block + "\r\n\r\n";
  report += notComputed.Line();

  out.Report(report, report);
  out.blocks.back().logAfterSeparator = "\r\n\r\n";

  // The points go to the grid's chart when one pair is selected; otherwise both
  // charts are cleared.
  ClearChartData(context.charts);
  if (charted) {
    context.charts.chartPoints = std::move(points);
    ChartPicture& chart = context.charts.gridChart;
    chart.kind = ChartPicture::Kind::Scatter;
    chart.title = nameY + " by " + nameX;
    chart.xTitle = nameX;
    chart.yTitle = nameY;
    chart.points = context.charts.chartPoints;
  }
  std::string chartText = controlLine;
  chartText += heading + "\r\n\r\n";
  chartText += "Y = " + nameY + ":   " + std::string(sheet.Label(context.dependent)) + "\r\n";
  chartText += "X = " + nameX + ":   " + std::string(sheet.Label(context.independent)) + "\r\n\r\n";
  chartText += summary;
  if (regression) chartText += "\r\n\r\n" + block;
  out.chartWindowText = chartText;

  // Save Resid: every record that entered the statistics gets its residual.
  if (saveResid) {
    out.completedNotes = false;
    out.newColumn = std::move(residuals);
  }
  return out;
}

}  // namespace tarvelin

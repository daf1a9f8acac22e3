// Drawing a procedure chart with Qt Charts.
#include "app/procedures/ChartDrawing.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/platform/QtHelpers.h"
#include "core/procedures/ChartAxisRange.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// A finite range with a little room around the values; false when the values
// cannot be drawn on one axis.
bool SetRange(QValueAxis* axis, double lo, double hi) {
  // When no range is given, the axis keeps its range and the caller learns of the failure. Nice
  // numbers let Qt move the ends to round values.
  const std::optional<ChartAxisRange> range = PaddedAxisRange(lo, hi);
  if (!range) return false;
  axis->setRange(range->lo, range->hi);
  if (range->niceNumbers) axis->applyNiceNumbers();
  return true;
}

// The same number text is used for chart cells on the clipboard.
QString NumberCell(double v) { return Q(NumberText(v)); }

}  // namespace

// The string `why` is always written to `problem`, so on success the caller's string is set empty.
// A kind that is neither Scatter nor Bars gives a titled chart with no series and no axes.
QChart* BuildChart(const ChartPicture& data, QString* problem) {
  QString why;  // why the chart shows no points, when it cannot
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setTitle(Q(data.title));
  chart->setMargins(QMargins(4, 4, 4, 4));

  if (data.kind == ChartPicture::Kind::Scatter) {
    auto* series = new QScatterSeries;
    series->setMarkerSize(8);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const ChartPoint& p : data.points) {
      // Skipped points also stay out of the minimum and maximum.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // no place on any axis
      series->append(p.x, p.y);
      // The first finite point seeds all four bounds. With no finite point they stay 0 to 0, and
      // PaddedAxisRange decides what that gives.
      if (first) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        first = false;
      }
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    chart->addSeries(series);
    auto* axisX = new QValueAxis;
    auto* axisY = new QValueAxis;
    axisX->setTitleText(Q(data.xTitle));
    axisY->setTitleText(Q(data.yTitle));
    // If either axis has no range, the X axis's problem is reported when it has one, and otherwise
    // the Y axis's. The points are removed and both axes go to 0 to 1, so the chart still draws
    // empty axes.
    if (!SetRange(axisX, minX, maxX) || !SetRange(axisY, minY, maxY)) {
      // No finite range holds these points: the chart says why instead.
      why = Q(AxisRangeProblem(minX, maxX).empty() ? AxisRangeProblem(minY, maxY) : AxisRangeProblem(minX, maxX));
      series->clear();
      SetRange(axisX, 0, 1);
      SetRange(axisY, 0, 1);
    }
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  } else if (data.kind == ChartPicture::Kind::Bars) {
    auto* set = new QBarSet(Q(data.yTitle));
    QStringList categories;
    double top = 0;
    for (const ChartBar& bar : data.bars) {
      *set << bar.count;
      top = std::max(top, bar.count);
      // Category labels must differ; a repeated label (the blank of empty bins)
      // gets invisible padding.
      QString label = Q(bar.label).trimmed();
      while (categories.contains(label)) label += QChar(0x200B);
      categories << label;
    }
    auto* series = new QBarSeries;
    series->append(set);
    // A gap of 0.2 gives bars 0.8 wide. The clamp keeps bars at least 0.05 wide when the gap is 1
    // or more, and no wider than 1 when it is negative.
    series->setBarWidth(std::clamp(1.0 - data.barGap, 0.05, 1.0));
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    axisX->setTitleText(Q(data.xTitle));
    auto* axisY = new QValueAxis;
    axisY->setTitleText(Q(data.yTitle));
    // The value axis always starts at 0; only the padded top is used. When no count is positive,
    // the top is 1 so that the axis has height.
    if (const auto range = PaddedAxisRange(0, top > 0 ? top : 1)) {
      axisY->setRange(0, range->hi);
      if (range->niceNumbers) axisY->applyNiceNumbers();
    } else {
      why = Q(AxisRangeProblem(0, top));
      // The counts are removed, but the category labels stay on the X axis.
      set->remove(0, set->count());
      axisY->setRange(0, 1);
    }
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }
  if (problem) *problem = why;
  return chart;
}

// Every point is listed, including those BuildChart skips as not finite. Kinds other than Scatter
// and Bars give empty text.
QString ChartDataText(const ChartPicture& data) {
  QString out;
  if (data.kind == ChartPicture::Kind::Scatter) {
    out += Q(data.xTitle) + "\t" + Q(data.yTitle) + "\r\n";
    for (const ChartPoint& p : data.points) out += NumberCell(p.x) + "\t" + NumberCell(p.y) + "\r\n";
  } else if (data.kind == ChartPicture::Kind::Bars) {
    out += Q(data.xTitle) + "\t" + Q(data.yTitle) + "\r\n";
    for (const ChartBar& bar : data.bars) out += Q(bar.label) + "\t" + NumberCell(bar.count) + "\r\n";
  }
  return out;
}

}  // namespace tarvelin

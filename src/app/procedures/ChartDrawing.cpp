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

#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// An axis range with a little room around the points, and something sensible
// when every value is the same.
void SetRange(QValueAxis* axis, double lo, double hi) {
  if (!(hi > lo)) {
    const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  } else {
    const double pad = (hi - lo) * 0.05;
    lo -= pad;
    hi += pad;
  }
  axis->setRange(lo, hi);
  axis->applyNiceNumbers();
}

QString NumberCell(double v) { return Q(NumberText(v)); }

}  // namespace

QChart* BuildChart(const ChartPicture& data) {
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
      series->append(p.x, p.y);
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
    SetRange(axisX, minX, maxX);
    SetRange(axisY, minY, maxY);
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
    series->setBarWidth(std::clamp(1.0 - data.barGap, 0.05, 1.0));
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    axisX->setTitleText(Q(data.xTitle));
    auto* axisY = new QValueAxis;
    axisY->setTitleText(Q(data.yTitle));
    axisY->setRange(0, top > 0 ? top : 1);
    axisY->applyNiceNumbers();
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }
  return chart;
}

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

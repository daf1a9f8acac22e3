// Draws a chart of the procedures (ChartPicture: bars of counts or XY points) as
// a QChart, for the grid window's chart tab and the "Charts" window; and the
// chart's data as text for the clipboard.
#pragma once

#include <QString>

#include "core/procedures/ChartData.h"

class QChart;

namespace tarvelin {

// A new chart (the caller owns it): bars with a category axis and a value axis
// from 0, or markers without lines on two value axes, or an empty chart.
QChart* BuildChart(const ChartPicture& picture);

// A header line with the axis titles, then one line per bar or point, cells
// separated by tabs, lines by CR LF.
QString ChartDataText(const ChartPicture& picture);

}  // namespace tarvelin

// The chart data the procedures leave behind for the grid window's chart tab and
// the enlarged "Charts" window.
//
// Each procedure that draws replaces what it owns: Descriptives the histogram bins
// (`chartTable`), Correlation and Regression the points (`chartPoints`),
// Frequencies the bars of its values (`frequencyTable`); every procedure sets
// `controlCaption`. `gridChart` is what the grid window's chart shows now.
// ClearChartData empties everything and leaves an empty XY chart.
#pragma once

#include <string>
#include <vector>

namespace tarvelin {

class DataSheet;
struct RunSelection;

struct ChartBar {
  std::string label;
  double count = 0;
};

struct ChartPoint {
  double x = 0;
  double y = 0;
};

// One chart as the window draws it.
struct ChartPicture {
  enum class Kind { Empty, Bars, Scatter };
  Kind kind = Kind::Empty;
  std::string title;
  std::string footnote;
  std::string xTitle;  // category axis of a bar chart, X axis of a scatter chart
  std::string yTitle;  // value axis of a bar chart, Y axis of a scatter chart
  std::vector<ChartBar> bars;
  std::vector<ChartPoint> points;
  double barGap = 0.1;  // the gap between bars as a share of a bar's width
};

struct ChartData {
  ChartPicture gridChart;
  std::vector<ChartBar> chartTable;       // Descriptives: one row per histogram bin
  std::vector<ChartPoint> chartPoints;    // Correlation: the (x, y) points
  std::vector<ChartBar> frequencyTable;   // Frequencies: display text and count
  std::string controlCaption;
  std::string dependentName;    // titles of the enlargement
  std::string independentName;
};

void ClearChartData(ChartData& data);

// More bars than this are not drawn: the chart shows its title with a note instead.
inline constexpr std::size_t kMaxChartBars = 2000;
// A bar chart of counts titled `title` (value axis "Frequency"), or the note when
// there are more than kMaxChartBars bars.
ChartPicture FrequencyChart(const std::string& title, const std::vector<ChartBar>& bars);

// What the "Charts" window shows when the grid's chart is clicked: an empty chart
// with several dependent or independent variables, else by procedure kind the
// histogram (1), the points (5) or the frequency bars (0), each with the control
// caption as footnote.
ChartPicture EnlargedChart(const ChartData& data, const RunSelection& selection);

}  // namespace tarvelin

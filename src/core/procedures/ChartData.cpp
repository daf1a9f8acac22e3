// The chart data of the procedures and the enlargement.
#include "core/procedures/ChartData.h"

#include "core/procedures/RunSelection.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {

// Assigning a default-made ChartData resets every field at once.
void ClearChartData(ChartData& data) { data = ChartData{}; }

ChartPicture FrequencyChart(const std::string& title, const std::vector<ChartBar>& bars) {
  ChartPicture out;
  out.title = title;
  // With more bars than kMaxChartBars, the picture keeps kind Empty and only its title tells how
  // many values there were.
  if (bars.size() > kMaxChartBars) {
    out.title += " (" + GroupThousands(static_cast<long long>(bars.size())) + " values, too many to draw)";
    return out;
  }
  out.kind = ChartPicture::Kind::Bars;
  out.bars = bars;
  out.yTitle = "Frequency";
  return out;
}

ChartPicture EnlargedChart(const ChartData& data, const RunSelection& selection) {
  ChartPicture out;
  // Only a single dependent and at most one independent give an enlarged chart; otherwise an Empty
  // picture is returned.
  if (selection.dependents.size() > 1 || selection.independents.size() > 1) return out;
  // Kind 1 draws chartTable as a histogram, 5 draws chartPoints as a scatter plot, and 0 draws
  // frequencyTable; any other kind, or empty data, leaves the picture Empty.
  switch (selection.Kind()) {
    case 1:
      if (data.chartTable.empty()) break;
      out.kind = ChartPicture::Kind::Bars;
      out.bars = data.chartTable;
      out.title = "Histogram";
      out.yTitle = "Frequency";
      out.xTitle = data.dependentName;
      break;
    case 5:
      if (data.chartPoints.empty()) break;
      out.kind = ChartPicture::Kind::Scatter;
      out.points = data.chartPoints;
      out.title = data.dependentName + " by " + data.independentName;
      out.xTitle = data.independentName;
      out.yTitle = data.dependentName;
      break;
    case 0:
      if (data.frequencyTable.empty()) break;
      // FrequencyChart may itself return an Empty picture when there are too many bars; in that
      // case no footnote is added below.
      out = FrequencyChart(data.dependentName, data.frequencyTable);
      break;
    default:
      break;
  }
  // The footnote is set only on a drawn picture; it is empty when no control variable was set.
  if (out.kind != ChartPicture::Kind::Empty) out.footnote = data.controlCaption;
  return out;
}

}  // namespace tarvelin

// The grid window's "Chart" tab: the chart the procedures left behind. For the
// T-test, ANOVA and Crosstabs kinds it stays hidden; otherwise it fills the tab
// (40 twips from the left, less 100 twips of the width). A click on it opens the
// enlarged chart in the "Charts" window.
#pragma once

#include <QWidget>

#include "core/procedures/ChartData.h"

class QChartView;

namespace tarvelin {

class ChartTab : public QWidget {
  Q_OBJECT
 public:
  explicit ChartTab(QWidget* parent = nullptr);

  // Draws `picture` and shows or hides the chart for the procedure kind.
  void Show(const ChartPicture& picture, int kind);
  const ChartPicture& Picture() const { return picture_; }
  QChartView* View() const { return view_; }
  bool ChartShown() const;
  void HideChart();

 signals:
  void clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Place();

  QChartView* view_ = nullptr;
  ChartPicture picture_;
};

}  // namespace tarvelin

// The "Charts" window: an enlarged chart with a read-only text box beside it, and
// the buttons "Print" (the window's image), "Copy Chart" (the chart as a picture
// with its data as text) and "Close".
//
// There is one such window in the program, created on first use with 9150 x 8000
// twips and the caption "Charts"; closing it only hides it, and its contents stay
// until the next ShowFor replaces them. Any window that enlarges a chart calls
// ChartWindow::ShowFor with the chart's data and the layout it wants:
//   - Layout::Enlargement (the data grid's chart tab): the text box is hidden and
//     the chart fills the window;
//   - Layout::WithSideText (Statistical Tests, Summary Stats): the window is 9225
//     x 6800 twips and the text box beside the chart shows Services::chartSideText.
// On every resize each side is kept at 5400 twips or more, and the chart, the
// instruction label, the rule lines and the buttons follow the window's size.
#pragma once

#include <string>

#include <QString>
#include <QWidget>

#include "core/procedures/ChartData.h"

class QChart;
class QChartView;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarvelin {

struct Services;

class ChartWindow : public QWidget {
  Q_OBJECT
 public:
  enum class Layout { Enlargement, WithSideText };

  // The program's one "Charts" window, created on first use.
  static ChartWindow* Instance(Services& services);
  // The window when it has been created, otherwise nullptr.
  static ChartWindow* Existing();
  // Fills the chart, arranges the window for `layout` (with WithSideText the text
  // box shows services.chartSideText), shows it and brings it to the front.
  static ChartWindow* ShowFor(Services& services, const ChartPicture& data, Layout layout);

  void SetData(const ChartPicture& data);
  const ChartPicture& Data() const { return data_; }
  // Shows services.chartSideText in the text box.
  void RefreshSideText();
  // Replaces the side text: services.chartSideText, and the text box of the
  // window when it exists, whether it is shown or not.
  static void ReplaceSideText(Services& services, std::string text);
  bool SideTextShown() const;
  // The side text when its box cannot show all of it, empty otherwise. "Print" puts
  // this whole text on the sheets after the window's image, so nothing the box
  // scrolls past is lost.
  QString SideTextBeyondItsBox() const;

  // The buttons' actions.
  void PrintChart();
  void CopyChart();

  // The chart with its titles and footnote, as copied.
  QWidget* ChartArea() const { return chartArea_; }
  // The chart's data as text: a header line with the axis titles, then one line
  // per point or bar, cells separated by tabs, lines by CR LF.
  QString DataText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  explicit ChartWindow(Services& services, QWidget* parent);
  void ApplyLayout();
  void SetDecorationsVisible(bool visible);

  Services& services_;
  ChartPicture data_;
  Layout layout_ = Layout::Enlargement;

  QWidget* chartArea_ = nullptr;
  QChartView* view_ = nullptr;
  QLabel* footnote_ = nullptr;
  QPlainTextEdit* sideText_ = nullptr;
  QLabel* instruction_ = nullptr;
  QFrame* rule1_ = nullptr;
  QFrame* rule2_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace tarvelin

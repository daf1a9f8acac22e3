// The Summary Stats window (Form1): six tabs of small calculators over a typed
// list of values, with a shared output box.
#pragma once

#include <QWidget>

namespace tarvelin {

struct Services;

class SummaryStatsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit SummaryStatsWindow(Services& services, QWidget* parent = nullptr);

  // The Run command for the selected tab.
  void RunCurrentTab();
  // Called each time the main window shows this module.
  void ShowFromMainWindow();
  // Calculator > Show Calculator: the pop-up calculator pad with the focus in its entry.
  void ShowCalculator();

 private:
  Services& services_;
};

}  // namespace tarvelin

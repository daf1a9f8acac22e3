// The Statistical Tests window (Form3): classical tests from summary figures.
#pragma once

#include <QWidget>

namespace tarvelin {

struct Services;

class StatTestsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit StatTestsWindow(Services& services, QWidget* parent = nullptr);

  // The Run command for the selected tab.
  void RunCurrentTab();
  // Called each time the main window shows this module: focus to the first entry box
  // when the first tab is shown.
  void ShowFromMainWindow();

 private:
  Services& services_;
};

}  // namespace tarvelin

#include "app/stattests/StatTestsWindow.h"

#include "app/shell/Services.h"

namespace tarvelin {

StatTestsWindow::StatTestsWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setWindowTitle("Statistical Tests");
}

void StatTestsWindow::RunCurrentTab() {}
void StatTestsWindow::ShowFromMainWindow() {}

}  // namespace tarvelin

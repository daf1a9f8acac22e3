#include "app/summary/SummaryStatsWindow.h"

#include "app/shell/Services.h"

namespace tarvelin {

SummaryStatsWindow::SummaryStatsWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setWindowTitle("Summary Stats");
}

void SummaryStatsWindow::RunCurrentTab() {}
void SummaryStatsWindow::ShowFromMainWindow() {}
void SummaryStatsWindow::ShowCalculator() {}

}  // namespace tarvelin

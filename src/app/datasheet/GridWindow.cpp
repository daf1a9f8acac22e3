#include "app/datasheet/GridWindow.h"

#include <QMenuBar>
#include <QVBoxLayout>

#include "app/shell/Services.h"

namespace tarvelin {

GridWindow::GridWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
  setWindowTitle("Gridwell");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  menuBar_ = new QMenuBar(this);
  layout->addWidget(menuBar_);
  layout->addStretch(1);
}

void GridWindow::RunProcedures() {}
QString GridWindow::FileTitle() const { return QString(); }
bool GridWindow::QueryClose() { return true; }
void GridWindow::OpenFile(const QString&) {}

}  // namespace tarvelin

#include "app/help/HelpViewer.h"

#include "app/shell/Services.h"

namespace tarvelin {

HelpViewer::HelpViewer(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
  setWindowTitle("Help");
}

void HelpViewer::ShowTopic(const QString&) {}

}  // namespace tarvelin

// A data grid window over test services, shown offscreen, with the data file
// `path` opened first when one is given.
#pragma once

#include <QSize>
#include <QString>
#include <memory>

#include "app/datasheet/GridWindow.h"
#include "support/TestServices.h"

namespace tarvelin {

struct GridFixture {
  TestServices test;
  std::unique_ptr<GridWindow> window;

  explicit GridFixture(QSize size = QSize(900, 600), const QString& path = QString()) {
    window = std::make_unique<GridWindow>(test.services);
    window->resize(size);
    window->show();
    if (!path.isEmpty()) {
      test.dialogs.fileNames.enqueue(path);
      window->OpenDataFile();
    }
  }
  GridWindow& w() { return *window; }
  DataSheet& sheet() { return window->Sheet(); }
};

}  // namespace tarvelin

// A data grid window over test services, shown offscreen, with the data file
// `path` opened first when one is given, and the look-ups and steps every grid
// window test takes: a cell's text and opening a file through the open dialog.
#pragma once

#include <QSize>
#include <QString>
#include <memory>
#include <string_view>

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
    if (!path.isEmpty()) open(path);
  }
  GridWindow& w() { return *window; }
  DataSheet& sheet() { return window->Sheet(); }
  // The text of a record's cell (the sheet holds UTF-8).
  QString cell(int record, int variable) {
    const std::string_view bytes = sheet().RecordCell(variable, record);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  // Opens `path` through the open dialog, answering it with the name.
  void open(const QString& path) {
    test.dialogs.fileNames.enqueue(path);
    window->OpenDataFile();
  }
};

}  // namespace tarvelin

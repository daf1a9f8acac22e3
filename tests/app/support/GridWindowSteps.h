// The grid window tests' typing and clicking steps on a GridFixture (keys into the
// grid, a double click on a cell) and their numbered sheets written as data files.
#pragma once

#include <QPoint>
#include <QString>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "core/datasheet/DataFile.h"
#include "core/datasheet/DataSheet.h"
#include "support/GridFixture.h"

namespace tarvelin::grid_window {

// A window over test services, shown offscreen.
struct Grid : GridFixture {
  void type(const QString& text) {
    for (QChar c : text) QTest::keyClick(w().Grid(), c.toLatin1());
  }
  void key(QWidget* target, Qt::Key k) { QTest::keyClick(target, k); }
  void doubleClick(int record, int variable) {
    QWidget* viewport = w().Grid()->viewport();
    const QPoint at = w().Grid()->visualRect(w().Grid()->model()->index(record - 1, variable - 1)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
  }
};

// Saves `sheet` as the data file `name` in `dir`; returns its path.
inline QString WriteSheet(const QTemporaryDir& dir, const QString& name, DataSheet sheet) {
  const QString path = dir.filePath(name);
  if (SaveDataFile(sheet, path.toStdString()) != DataFileStatus::Ok) qFatal("cannot write fixture");
  return path;
}

// A sheet of `variables` named V1, V2, ... whose first variable numbers the records.
inline DataSheet Numbered(int records, int variables) {
  DataSheet sheet(records, variables);
  for (int j = 1; j <= variables; ++j) sheet.SetCell(j, kNameRow, "V" + std::to_string(j));
  for (int k = 1; k <= records; ++k) sheet.SetCell(1, RecordRow(k), std::to_string(k));
  return sheet;
}

}  // namespace tarvelin::grid_window

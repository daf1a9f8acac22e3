// The grid window over the variables fixture file (AGE, SEX, START, END, SCORE)
// with the steps the variable command tests take: the transformation dialog's
// boxes, list and Run, a column's records, typing into a cell and Compare Dates.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <string>

#include "app/datasheet/GridWindow.h"
#include "app/editing/DataRecodeDialog.h"
#include "app/editing/VariableCommands.h"
#include "core/editing/ColumnEdit.h"
#include "support/GridFixture.h"

namespace tarvelin::variables_grid {

using Mode = DataRecode::Mode;
// The fixture file's variables, by number.
enum { AGE = 1, SEX, START, END, SCORE };

struct Grid : GridFixture {
  Grid() : GridFixture(QSize(900, 600), QString(TARVELIN_FIXTURES) + "/variables.gwd") {}
  QStringList column(int variable) {
    QStringList out;
    for (const std::string& cell : ColumnRecords(sheet(), variable).Strings()) out << QString::fromStdString(cell);
    return out;
  }
  VariableCommands& commands() { return *VariableCommands::Of(*window); }
  DataRecode& dialog() { return commands().Transformations(); }
  void set(const char* box, const QString& text) { dialog().Box(box)->setText(text); }
  void run() { dialog().RunButton()->click(); }
  void choose(int variable) {
    QListWidget* list = dialog().List();
    list->setCurrentRow(variable);
    emit list->itemClicked(list->item(variable));
  }
  QStringList messages() { return test.dialogs.Messages(); }
  // Clicks a cell and types `text` into it without Enter: the edit is in progress.
  void typeWithoutEnter(int record, int variable, const QString& text) {
    QTableView* grid = window->Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(record - 1, variable - 1)).center());
    QTest::keyClicks(grid, text.left(1));
    QTest::keyClicks(window->EditBox(), text.mid(1));
    QVERIFY(window->EditBox()->isVisible());
  }
  QWidget* toolButton(const char* action) { return window->ToolBar()->widgetForAction(window->Action(action)); }
  // Compare Dates from the menu: the days from var1's dates to var2's.
  void compareDates(int var1, int var2, const QString& name) {
    window->Action("MnuGridFormatDates")->trigger();
    choose(var1);
    dialog().findChild<QPushButton*>("Var1Button")->click();
    choose(var2);
    dialog().findChild<QPushButton*>("Var2Button")->click();
    set("DateVar", name);
    run();
  }
  void pressDelete(int record, int variable) {
    window->SetCurrentCell(record, variable);
    QTest::keyClick(window->Grid(), Qt::Key_Delete);
  }
};

}  // namespace tarvelin::variables_grid

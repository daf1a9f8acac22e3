// Applying column edits to the grid window's sheet.
#include "app/editing/SheetEdits.h"

#include <QLocale>

#include "app/datasheet/GridWindow.h"

namespace tarvelin {

ColumnEdit ApplySheetEdit(GridWindow& grid, const ColumnEdit& edit) {
  ColumnEdit inverse = ApplyColumnEdit(grid.Sheet(), grid.History(), edit);
  grid.Sheet().SetSheetChanged(true);
  grid.SheetRebuilt();
  grid.UpdateSheetStatus();
  return inverse;
}

DateReading LocaleDateReading() {
  const QString format = QLocale().dateFormat(QLocale::ShortFormat);
  const qsizetype d = format.indexOf('d');
  const qsizetype m = format.indexOf('M');
  const qsizetype y = format.indexOf('y');
  DateReading reading;
  if (y >= 0 && d >= 0 && m >= 0 && y < m && m < d) reading.order = DateOrder::YearMonthDay;
  else if (d >= 0 && m >= 0 && d < m) reading.order = DateOrder::DayMonthYear;
  else reading.order = DateOrder::MonthDayYear;
  return reading;
}

}  // namespace tarvelin

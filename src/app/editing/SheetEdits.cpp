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
  const QLocale locale;
  DateReading reading;
  // The C and POSIX locales write the short date month first (%m/%d/%y); the
  // pattern Qt keeps for them ("d MMM yyyy") is no numeric short form.
  if (locale.language() == QLocale::C) return reading;
  // The pattern as fields (runs of d, M or y) and the literal texts around them,
  // quotes removed.
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  QString fields;
  QList<int> widths;
  QStringList literals{QString()};
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == '\'') {
      if (i + 1 < format.size() && format.at(i + 1) == '\'') {
        literals.back() += c;
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (!quoted && (c == 'd' || c == 'M' || c == 'y')) {
      qsizetype end = i;
      while (end < format.size() && format.at(end) == c) ++end;
      fields += c;
      widths << static_cast<int>(end - i);
      literals << QString();
      i = end - 1;
    } else {
      literals.back() += c;
    }
  }
  const qsizetype d = fields.indexOf('d');
  const qsizetype m = fields.indexOf('M');
  const qsizetype y = fields.indexOf('y');
  if (y >= 0 && d >= 0 && m >= 0 && y < m && m < d) reading.order = DateOrder::YearMonthDay;
  else if (d >= 0 && m >= 0 && d < m) reading.order = DateOrder::DayMonthYear;
  else reading.order = DateOrder::MonthDayYear;
  // The own form: three numbers (no month name) with nothing before the first.
  const bool numeric = fields.size() == 3 && d >= 0 && m >= 0 && y >= 0 && widths[static_cast<int>(m)] <= 2 &&
                       widths[static_cast<int>(d)] <= 2 && literals[0].isEmpty() && !literals[1].isEmpty() &&
                       !literals[2].isEmpty();
  if (numeric) {
    reading.firstSeparator = literals[1].toStdString();
    reading.secondSeparator = literals[2].toStdString();
    reading.ending = literals[3].toStdString();
  }
  return reading;
}

}  // namespace tarvelin

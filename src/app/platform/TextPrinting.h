// Drawing laid-out text on a printer. The page layout itself is made in the core;
// this draws each page's text in "Courier New" (Liberation Mono on Linux has the same
// metrics) at the size that fits the page, and flows text without page markers
// across as many sheets as it needs. No character is cut at the sheet's edge: a line
// wider than the sheet carries on in marked continuation lines.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <string_view>

#include "core/output/PagedPrint.h"

class QPrinter;
class QWidget;

namespace tarvelin {

// The date and time in the user's short date and long time form.
QString CurrentDateTimeText();

// Printed text as laid out on a printer's sheets.
struct PrintedSheets {
  QFont font;          // the printing font, at the size that fits the sheet
  double width = 0;    // the sheet's printable width in the printer's pixels
  QList<QStringList> sheets;  // the lines of each sheet
};

// The sheets the paged printing routine prints for a text of the Output Log or the
// grid's output tab on this printer (the options' column count is set from the
// printer's sheet). Empty when there is nothing to print.
PrintedSheets OutputTextSheets(QPrinter& printer, std::string_view text, PrintLayoutOptions options);
// The sheets of one text flowing over as many sheets as it needs.
PrintedSheets FlowingTextSheets(QPrinter& printer, const QString& text);

// Prints the Output Log's or the output tab's text; false when the printer could not start.
bool PrintOutputText(QPrinter& printer, std::string_view text, const PrintLayoutOptions& options);
// Prints one text, breaking to a new sheet when a sheet is full.
bool PrintFlowingText(QPrinter& printer, const QString& text);
// Prints an image of a window, scaled to fit the sheet; a text given after it (what a
// box of the window cannot show) flows on the following sheets.
bool PrintWidgetImage(QPrinter& printer, QWidget* widget, const QString& followingText = {});

}  // namespace tarvelin

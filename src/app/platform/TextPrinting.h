// Drawing laid-out text on a printer. The page layout itself is made in the core;
// this draws each page's text in "Courier New" (Liberation Mono on Linux has the same
// metrics) at the size that fits the page, and flows text without page markers
// across as many sheets as it needs.
#pragma once

#include <QString>

#include "core/output/PagedPrint.h"

class QPrinter;
class QWidget;

namespace tarvelin {

// The date and time in the user's short date and long time form.
QString CurrentDateTimeText();

// Prints the pages; false when the printer could not start.
bool PrintPagedText(QPrinter& printer, const PagedText& pages);
// Prints one text, breaking to a new sheet when a sheet is full.
bool PrintFlowingText(QPrinter& printer, const QString& text);
// Prints an image of a window, scaled to fit the sheet.
bool PrintWidgetImage(QPrinter& printer, QWidget* widget);

}  // namespace tarvelin

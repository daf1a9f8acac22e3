// Drawing text pages and window images on a QPrinter.
#include "app/platform/TextPrinting.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>
#include <cmath>

namespace tarvelin {
namespace {

// Lines of a page: 66 body lines plus header and notes, about 76 in all, and 108
// characters across (10 of margin, 98 underscores of the notes line).
constexpr int kLinesPerSheet = 78;
constexpr int kCharsAcross = 110;

QFont FittingFont(QPrinter& printer) {
  QFont font("Courier New");
  font.setStyleHint(QFont::Monospace);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  double size = 10.0;
  for (; size > 5.0; size -= 0.25) {
    font.setPointSizeF(size);
    QFontMetricsF fm(font, &printer);
    if (fm.lineSpacing() * kLinesPerSheet <= page.height() &&
        fm.horizontalAdvance(QString(kCharsAcross, 'M')) <= page.width())
      break;
  }
  return font;
}

// What one sheet holds in the printing font.
struct Sheet {
  QFont font;
  double width = 0;
  double height = 0;
  std::size_t columns = 0;
  int lines = 0;
};

Sheet MeasureSheet(QPrinter& printer) {
  Sheet sheet;
  sheet.font = FittingFont(printer);
  const QFontMetricsF fm(sheet.font, &printer);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  sheet.width = page.width();
  sheet.height = page.height();
  const double advance = fm.horizontalAdvance(QString(100, 'M')) / 100.0;
  sheet.columns = static_cast<std::size_t>(std::max(1.0, std::floor(page.width() / advance + 1e-6)));
  sheet.lines = std::max(1, static_cast<int>(std::floor((page.height() - fm.ascent() - fm.descent()) /
                                                         fm.lineSpacing())) + 1);
  return sheet;
}

QStringList Lines(const QString& text) {
  QString t = text;
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t.split('\n');
}

// Lines laid out on sheets of `sheet.lines` lines: every line of `pages` starts a
// new sheet, and a page longer than a sheet goes on to the next one.
PrintedSheets FillSheets(const Sheet& sheet, const QList<QStringList>& pages) {
  PrintedSheets printed{sheet.font, sheet.width, {}};
  QList<QStringList>& sheets = printed.sheets;
  for (const QStringList& page : pages) {
    sheets.append(QStringList());
    for (const QString& line : page) {
      if (sheets.back().size() == sheet.lines) sheets.append(QStringList());
      sheets.back().append(line);
    }
  }
  return printed;
}

QStringList Continued(const QStringList& lines, std::size_t columns) {
  QStringList out;
  for (const QString& line : lines)
    for (const std::string& printed : ContinuedLines(line.toStdString(), columns))
      out.append(QString::fromStdString(printed));
  return out;
}

PrintedSheets FlowingSheets(const Sheet& sheet, const QString& text) {
  return FillSheets(sheet, {Continued(Lines(text), sheet.columns)});
}

// Draws the sheets, the first on the sheet the painter is on. A line that is still
// wider than the sheet (characters drawn wider than the font's own, such as East
// Asian ones from a fallback font) is narrowed to fit rather than cut.
void DrawSheets(QPainter& painter, QPrinter& printer, const Sheet& sheet, const PrintedSheets& printed) {
  painter.setFont(sheet.font);
  const QFontMetricsF fm(sheet.font, &printer);
  bool first = true;
  for (const QStringList& lines : printed.sheets) {
    if (!first) printer.newPage();
    first = false;
    double y = fm.ascent();
    for (const QString& line : lines) {
      const double advance = fm.horizontalAdvance(line);
      if (advance > sheet.width) {
        painter.save();
        painter.scale(sheet.width / advance, 1.0);
        painter.drawText(QPointF(0, y), line);
        painter.restore();
      } else {
        painter.drawText(QPointF(0, y), line);
      }
      y += fm.lineSpacing();
    }
  }
}

bool Draw(QPrinter& printer, const Sheet& sheet, const PrintedSheets& printed) {
  if (printed.sheets.isEmpty()) return true;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  DrawSheets(painter, printer, sheet, printed);
  painter.end();
  return true;
}

PrintedSheets OutputSheets(const Sheet& sheet, std::string_view text, PrintLayoutOptions options) {
  options.columns = sheet.columns;
  const PagedText paged = PrintOutputPages(text, options);
  if (paged.pages.empty()) return {sheet.font, sheet.width, {}};
  if (paged.flowing) return FlowingSheets(sheet, QString::fromStdString(paged.pages.front()));
  QList<QStringList> pages;
  for (const std::string& page : paged.pages) pages.append(Lines(QString::fromStdString(page)));
  return FillSheets(sheet, pages);
}

}  // namespace

QString CurrentDateTimeText() {
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  return locale.toString(now.date(), QLocale::ShortFormat) + " " +
         locale.toString(now.time(), QLocale::LongFormat);
}

PrintedSheets OutputTextSheets(QPrinter& printer, std::string_view text, PrintLayoutOptions options) {
  return OutputSheets(MeasureSheet(printer), text, std::move(options));
}

PrintedSheets FlowingTextSheets(QPrinter& printer, const QString& text) {
  return FlowingSheets(MeasureSheet(printer), text);
}

bool PrintOutputText(QPrinter& printer, std::string_view text, const PrintLayoutOptions& options) {
  const Sheet sheet = MeasureSheet(printer);
  return Draw(printer, sheet, OutputSheets(sheet, text, options));
}

bool PrintFlowingText(QPrinter& printer, const QString& text) {
  const Sheet sheet = MeasureSheet(printer);
  return Draw(printer, sheet, FlowingSheets(sheet, text));
}

bool PrintWidgetImage(QPrinter& printer, QWidget* widget, const QString& followingText) {
  if (!widget) return false;
  const QPixmap image = widget->grab();
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  QSizeF size = image.size();
  // Print at roughly screen size, smaller only when the window does not fit.
  const double scale = std::min({printer.resolution() / 96.0, page.width() / size.width(),
                                 page.height() / size.height()});
  painter.drawPixmap(QRectF(QPointF(0, 0), size * scale), image, image.rect());
  if (!followingText.isEmpty()) {
    const Sheet sheet = MeasureSheet(printer);
    printer.newPage();
    DrawSheets(painter, printer, sheet, FlowingSheets(sheet, followingText));
  }
  painter.end();
  return true;
}

}  // namespace tarvelin

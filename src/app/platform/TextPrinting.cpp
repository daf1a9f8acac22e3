// Drawing text pages and window images on a QPrinter.
#include "app/platform/TextPrinting.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QStringList>
#include <QWidget>

namespace tarvelin {
namespace {

// Lines of a page: 66 body lines plus header and notes, about 76 in all, and 108
// characters across (10 of margin, 98 underscores of the notes line).
constexpr int kLinesPerSheet = 78;
constexpr int kCharsAcross = 110;

QFont FittingFont(QPrinter& printer, QPaintDevice* device) {
  QFont font("Courier New");
  font.setStyleHint(QFont::Monospace);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  double size = 10.0;
  for (; size > 5.0; size -= 0.25) {
    font.setPointSizeF(size);
    QFontMetricsF fm(font, device);
    if (fm.lineSpacing() * kLinesPerSheet <= page.height() &&
        fm.horizontalAdvance(QString(kCharsAcross, 'M')) <= page.width())
      break;
  }
  return font;
}

QStringList Lines(const QString& text) {
  QString t = text;
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t.split('\n');
}

}  // namespace

QString CurrentDateTimeText() {
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  return locale.toString(now.date(), QLocale::ShortFormat) + " " +
         locale.toString(now.time(), QLocale::LongFormat);
}

bool PrintPagedText(QPrinter& printer, const PagedText& paged) {
  if (paged.pages.empty()) return true;
  if (paged.flowing) return PrintFlowingText(printer, QString::fromStdString(paged.pages.front()));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QFont font = FittingFont(printer, &printer);
  painter.setFont(font);
  const QFontMetricsF fm(font, &printer);
  bool first = true;
  for (const std::string& page : paged.pages) {
    if (!first) printer.newPage();
    first = false;
    double y = fm.ascent();
    for (const QString& line : Lines(QString::fromStdString(page))) {
      painter.drawText(QPointF(0, y), line);
      y += fm.lineSpacing();
    }
  }
  painter.end();
  return true;
}

bool PrintFlowingText(QPrinter& printer, const QString& text) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QFont font = FittingFont(printer, &printer);
  painter.setFont(font);
  const QFontMetricsF fm(font, &printer);
  const double height = printer.pageRect(QPrinter::DevicePixel).height();
  double y = fm.ascent();
  for (const QString& line : Lines(text)) {
    if (y + fm.descent() > height) {
      printer.newPage();
      y = fm.ascent();
    }
    painter.drawText(QPointF(0, y), line);
    y += fm.lineSpacing();
  }
  painter.end();
  return true;
}

bool PrintWidgetImage(QPrinter& printer, QWidget* widget) {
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
  painter.end();
  return true;
}

}  // namespace tarvelin

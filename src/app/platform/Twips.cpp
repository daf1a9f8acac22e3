/*
 * Converts twips to screen pixels and back through the primary screen's logical dpi, read again on
 * each call, with 96 used when no screen or no positive dpi is reported.
 */
#include "app/platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tarvelin {
namespace {
double LogicalDpi() {
  QScreen* screen = QGuiApplication::primaryScreen();
  double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  return dpi > 0 ? dpi : 96.0;
}
}  // namespace

// Rounds to the nearest pixel: 600 twips at 96 dpi is 40 pixels, and at 120 dpi it is 50.
int TwipsToPixels(int twips) { return static_cast<int>(std::lround(twips * LogicalDpi() / 1440.0)); }
int PixelsToTwips(int pixels) { return static_cast<int>(std::lround(pixels * 1440.0 / LogicalDpi())); }
QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}
QSize TwipsSize(int width, int height) { return QSize(TwipsToPixels(width), TwipsToPixels(height)); }

}  // namespace tarvelin

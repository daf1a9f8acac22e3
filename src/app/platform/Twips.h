// Window and control sizes are given in twips, 1440 to the inch. At 96 dpi that is
// 15 twips to a pixel; on other screens the conversion follows the logical dpi.
#pragma once

#include <QRect>
#include <QSize>

namespace tarvelin {

int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);
QRect TwipsRect(int left, int top, int width, int height);
QSize TwipsSize(int width, int height);

}  // namespace tarvelin

// Drawing the bell curve of the Z Score tab.
#include "app/summary/ZCurvePicture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/platform/Twips.h"
#include "core/summary/StandardScore.h"

namespace tarvelin {
namespace {

// The picture's fixed size in twips, converted to pixels by TwipsSize; the baseline and marker
// positions below are measured in the same units from the top edge.
constexpr int kWidth = 4500;
constexpr int kHeight = 2490;
constexpr int kBaselineTwips = 2205;  // about 147 pixels from the top
// The marker runs from 2040 to 2280 twips and so crosses the baseline at 2205, reaching 165 twips
// above the axis and 75 below it.
constexpr int kMarkerTop = 2040;
constexpr int kMarkerBottom = 2280;

}  // namespace

ZCurvePicture::ZCurvePicture(QWidget* parent) : QWidget(parent) {
  setObjectName("Picture2");
  setFixedSize(TwipsSize(kWidth, kHeight));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  // The marker is a child widget rather than something painted, so ShowMarker only moves and shows
  // it, and paintEvent never draws it.
  marker_ = new QWidget(this);
  marker_->setObjectName("Line1");
  marker_->setAutoFillBackground(true);
  QPalette red = marker_->palette();
  red.setColor(QPalette::Window, Qt::red);
  marker_->setPalette(red);
  // The marker stays hidden until the first ShowMarker, so a new picture reports MarkerVisible as
  // false.
  marker_->hide();
}

void ZCurvePicture::ShowMarker(int offsetTwips) {
  // The offset counts from the curve's peak, so an offset of 700 stores the peak's position plus
  // 700 twips.
  markerLeftTwips_ = kZPictureCentreTwips + offsetTwips;
  const int x = TwipsToPixels(markerLeftTwips_);
  const int top = TwipsToPixels(kMarkerTop);
  // The marker is 2 pixels wide and starts one pixel left of x, which centres it on the converted
  // position.
  marker_->setGeometry(x - 1, top, 2, TwipsToPixels(kMarkerBottom) - top);
  marker_->show();
}

void ZCurvePicture::HideMarker() { marker_->hide(); }

bool ZCurvePicture::MarkerVisible() const { return !marker_->isHidden(); }

void ZCurvePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double centre = TwipsToPixels(kZPictureCentreTwips);
  const double baseline = TwipsToPixels(kBaselineTwips);
  // The curve's top sits 180 twips below the picture's upper edge.
  const double peakHeight = baseline - TwipsToPixels(180);
  // About one standard deviation to 700 twips, where z = 1 puts the marker.
  const double sigma = TwipsToPixels(600);

  QPainterPath curve;
  const int w = width();
  // One point per pixel column across the whole width; at u = 0 the curve reaches peakHeight, and
  // one sigma from the centre it reaches about 0.61 of it.
  for (int x = 0; x <= w; ++x) {
    const double u = (x - centre) / sigma;
    const double y = baseline - peakHeight * std::exp(-u * u / 2);
    if (x == 0)
      curve.moveTo(x, y);
    else
      curve.lineTo(x, y);
  }
  // The fill area is the curve closed along the baseline; it is filled before the outline is drawn
  // so that the fill does not cover the line.
  QPainterPath area = curve;
  area.lineTo(w, baseline);
  area.lineTo(0, baseline);
  area.closeSubpath();
  p.fillPath(area, QColor(255, 200, 120));
  p.setPen(QPen(QColor(230, 120, 0), 2));
  p.drawPath(curve);

  p.setPen(QPen(Qt::black, 1));
  p.drawLine(QPointF(0, baseline), QPointF(w, baseline));
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.drawLine(QPointF(centre, baseline - peakHeight), QPointF(centre, baseline));

  p.setPen(Qt::black);
  // A box 20 pixels wide, centred on the peak, runs from 2 pixels under the baseline to the bottom
  // edge, and the "0" labelling z = 0 is drawn at its top.
  const QRectF zeroBox(centre - 10, baseline + 2, 20, height() - baseline - 2);
  p.drawText(zeroBox, Qt::AlignHCenter | Qt::AlignTop, "0");
}

}  // namespace tarvelin

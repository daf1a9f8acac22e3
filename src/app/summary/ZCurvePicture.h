// The picture of the Z Score tab (Picture2): an orange bell curve on white with a
// dotted line through its peak, the digit 0 under it, and a red marker (`Line1`)
// placed at the standardized score's offset from the peak.
#pragma once

#include <QWidget>

namespace tarvelin {

class ZCurvePicture : public QWidget {
  Q_OBJECT
 public:
  explicit ZCurvePicture(QWidget* parent = nullptr);

  // Places the marker `offsetTwips` right (negative: left) of the peak and shows it.
  void ShowMarker(int offsetTwips);
  void HideMarker();
  bool MarkerVisible() const;
  // The marker's distance from the picture's left edge, in twips.
  int MarkerLeftTwips() const { return markerLeftTwips_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* marker_ = nullptr;
  int markerLeftTwips_ = 0;
};

}  // namespace tarvelin

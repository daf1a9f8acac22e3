// The chart tab of the grid window.
#include "app/procedures/ChartTab.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QMouseEvent>

#include "app/platform/Twips.h"
#include "app/procedures/ChartDrawing.h"

namespace tarvelin {

ChartTab::ChartTab(QWidget* parent) : QWidget(parent) {
  setObjectName("ChartTab");
  view_ = new QChartView(this);
  view_->setObjectName("GridChart");
  view_->setToolTip("Click to print/copy");
  view_->setRenderHint(QPainter::Antialiasing);
  view_->viewport()->installEventFilter(this);
  view_->hide();
}

void ChartTab::Show(const ChartPicture& picture, int kind) {
  picture_ = picture;
  QChart* old = view_->chart();
  view_->setChart(BuildChart(picture_));
  delete old;
  const bool hidden = kind == 2 || kind == 3 || kind == 4;
  Place();
  view_->setVisible(!hidden);
}

bool ChartTab::ChartShown() const { return !view_->isHidden(); }

void ChartTab::HideChart() { view_->hide(); }

void ChartTab::Place() {
  // 40 twips from the left; the tab's width less 100 twips and its height less the
  // room the tab strip took above it.
  view_->setGeometry(TwipsToPixels(40), TwipsToPixels(40), std::max(width() - TwipsToPixels(100), 10),
                     std::max(height() - TwipsToPixels(160), 10));
}

void ChartTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Place();
}

bool ChartTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit clicked();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvelin

// The "Charts" window.
#include "app/procedures/ChartWindow.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

constexpr int kMinimumSide = 5400;
constexpr int kInstructionWidth = 8430;

const char* const kInstruction =
    "To copy the chart image, click \"Copy Chart\" and then use \"Edit/Paste Special/Bitmap\" to paste "
    "the image into other software applications.  To paste the data used to create the chart, use the "
    "standard paste option.";

QPointer<ChartWindow> g_window;
Services* g_owner = nullptr;

QFont CourierFont() {
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  return f;
}

// An axis range with a little room around the points, and something sensible
// when every value is the same.
void SetRange(QValueAxis* axis, double lo, double hi) {
  if (!(hi > lo)) {
    const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  } else {
    const double pad = (hi - lo) * 0.05;
    lo -= pad;
    hi += pad;
  }
  axis->setRange(lo, hi);
  axis->applyNiceNumbers();
}

QString NumberCell(double v) { return QString::fromStdString(NumberText(v)); }

}  // namespace

ChartWindow* ChartWindow::Instance(Services& services) {
  if (g_window && g_owner == &services) return g_window;
  delete g_window.data();
  g_owner = &services;
  g_window = new ChartWindow(services, services.dialogs ? services.dialogs->ParentWindow() : nullptr);
  return g_window;
}

ChartWindow* ChartWindow::Existing() { return g_window.data(); }

ChartWindow* ChartWindow::ShowFor(Services& services, const ChartData& data, Layout layout) {
  ChartWindow* w = Instance(services);
  w->layout_ = layout;
  w->SetData(data);
  if (layout == Layout::WithSideText) {
    w->RefreshSideText();
    w->resize(TwipsSize(9225, 6800));
  }
  w->sideText_->setVisible(layout == Layout::WithSideText);
  w->ApplyLayout();
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

ChartWindow::ChartWindow(Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services) {
  setObjectName("Chart");
  setWindowTitle("Charts");
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(TwipsSize(kMinimumSide, kMinimumSide));

  chartArea_ = new QWidget(this);
  chartArea_->setObjectName("ChartArea");
  chartArea_->setAutoFillBackground(true);
  chartArea_->setBackgroundRole(QPalette::Base);
  auto* areaLayout = new QVBoxLayout(chartArea_);
  areaLayout->setContentsMargins(0, 0, 0, 0);
  areaLayout->setSpacing(0);
  view_ = new QChartView(chartArea_);
  view_->setObjectName("MSChart1");
  view_->setRenderHint(QPainter::Antialiasing);
  areaLayout->addWidget(view_, 1);
  footnote_ = new QLabel(chartArea_);
  footnote_->setObjectName("Footnote");
  footnote_->setAlignment(Qt::AlignCenter);
  footnote_->hide();
  areaLayout->addWidget(footnote_);

  sideText_ = new QPlainTextEdit(this);
  sideText_->setObjectName("Text1");
  sideText_->setReadOnly(true);
  sideText_->setFont(CourierFont());
  sideText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  sideText_->hide();

  instruction_ = new QLabel(kInstruction, this);
  instruction_->setObjectName("Label1");
  instruction_->setWordWrap(true);
  instruction_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  rule1_ = new QFrame(this);
  rule1_->setObjectName("Line1");
  rule1_->setFrameShape(QFrame::HLine);
  rule1_->setFrameShadow(QFrame::Plain);
  rule1_->setForegroundRole(QPalette::Dark);
  rule2_ = new QFrame(this);
  rule2_->setObjectName("Line2");
  rule2_->setFrameShape(QFrame::HLine);
  rule2_->setFrameShadow(QFrame::Plain);
  rule2_->setForegroundRole(QPalette::Light);

  print_ = new QPushButton("Print", this);
  print_->setObjectName("Print");
  print_->setToolTip("Print chart");
  copy_ = new QPushButton("Copy Chart", this);
  copy_->setObjectName("CopyChart");
  copy_->setToolTip("Copy chart image");
  close_ = new QPushButton("Close", this);
  close_->setObjectName("Close");
  close_->setToolTip("Close chart");
  connect(print_, &QPushButton::clicked, this, &ChartWindow::PrintChart);
  connect(copy_, &QPushButton::clicked, this, &ChartWindow::CopyChart);
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);

  SetData(ChartData{});
  resize(TwipsSize(9150, 8000));
}

void ChartWindow::SetData(const ChartData& data) {
  data_ = data;
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setTitle(data.title);
  chart->setMargins(QMargins(4, 4, 4, 4));

  if (data.kind == ChartData::Kind::Scatter) {
    auto* series = new QScatterSeries;
    series->setMarkerSize(8);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const QPointF& p : data.points) {
      series->append(p);
      if (first) {
        minX = maxX = p.x();
        minY = maxY = p.y();
        first = false;
      }
      minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
      minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    }
    chart->addSeries(series);
    auto* axisX = new QValueAxis;
    auto* axisY = new QValueAxis;
    axisX->setTitleText(data.xTitle);
    axisY->setTitleText(data.yTitle);
    SetRange(axisX, minX, maxX);
    SetRange(axisY, minY, maxY);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  } else if (data.kind == ChartData::Kind::Bars) {
    auto* set = new QBarSet(data.yTitle);
    double top = 0;
    for (double v : data.values) {
      *set << v;
      top = std::max(top, v);
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setBarWidth(std::clamp(1.0 - data.barGap, 0.05, 1.0));
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(data.categories);
    axisX->setTitleText(data.xTitle);
    auto* axisY = new QValueAxis;
    axisY->setTitleText(data.yTitle);
    axisY->setRange(0, top > 0 ? top : 1);
    axisY->applyNiceNumbers();
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }

  QChart* old = view_->chart();
  view_->setChart(chart);
  delete old;
  footnote_->setText(data.footnote);
  footnote_->setVisible(!data.footnote.isEmpty());
}

void ChartWindow::RefreshSideText() {
  sideText_->setPlainText(QString::fromStdString(FromCrLf(services_.chartSideText)));
}

void ChartWindow::ReplaceSideText(Services& services, std::string text) {
  services.chartSideText = std::move(text);
  if (ChartWindow* w = Existing()) w->RefreshSideText();
}

bool ChartWindow::SideTextShown() const { return !sideText_->isHidden(); }

QString ChartWindow::DataText() const {
  QString out;
  if (data_.kind == ChartData::Kind::Scatter) {
    out += data_.xTitle + "\t" + data_.yTitle + "\r\n";
    for (const QPointF& p : data_.points) out += NumberCell(p.x()) + "\t" + NumberCell(p.y()) + "\r\n";
  } else if (data_.kind == ChartData::Kind::Bars) {
    out += data_.xTitle + "\t" + data_.yTitle + "\r\n";
    for (int i = 0; i < data_.values.size(); ++i)
      out += (i < data_.categories.size() ? data_.categories[i] : QString()) + "\t" +
             NumberCell(data_.values[i]) + "\r\n";
  }
  return out;
}

void ChartWindow::CopyChart() {
  services_.SoundEffect("copy.wav");
  auto* mime = new QMimeData;
  mime->setImageData(chartArea_->grab().toImage());
  mime->setText(DataText());
  QApplication::clipboard()->setMimeData(mime);
}

void ChartWindow::PrintChart() {
  QPrinter printer;
  if (!services_.dialogs->ChoosePrinter(printer, "Print", false)) return;
  SetDecorationsVisible(false);
  const bool printed = PrintWidgetImage(printer, this);
  SetDecorationsVisible(true);
  if (!printed)
    services_.dialogs->Message(
        "Printer Error",
        "The printer is not accepting the print request.  Your printer software may be corrupted.  "
        "If the problem continues, you may want to reinstall the printer software.",
        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

void ChartWindow::SetDecorationsVisible(bool visible) {
  for (QWidget* w : std::initializer_list<QWidget*>{print_, copy_, close_, rule1_, rule2_, instruction_})
    w->setVisible(visible);
}

void ChartWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyLayout();
}

void ChartWindow::closeEvent(QCloseEvent* event) {
  // Closing only hides the window; its chart and text stay.
  event->ignore();
  hide();
}

void ChartWindow::ApplyLayout() {
  int w = PixelsToTwips(width());
  int h = PixelsToTwips(height());
  if (w < kMinimumSide || h < kMinimumSide) {
    resize(TwipsSize(std::max(w, kMinimumSide), std::max(h, kMinimumSide)));
    return;  // the resize lays the window out again
  }
  const int chartHeight = h - 2000;
  if (layout_ == Layout::WithSideText) {
    // The chart keeps its 4800-twip share of the 9225-twip window; the text box
    // takes the rest.
    const int chartWidth = (w - 300) * 4800 / 8925;
    chartArea_->setGeometry(TwipsRect(100, 100, chartWidth, chartHeight));
    sideText_->setGeometry(TwipsRect(200 + chartWidth, 100, w - 300 - chartWidth, chartHeight));
  } else {
    chartArea_->setGeometry(TwipsRect(100, 100, w - 200, chartHeight));
  }
  const int labelWidth = std::min(kInstructionWidth, w - 200);
  instruction_->setGeometry(TwipsRect((w - labelWidth) / 2, h - 1800, labelWidth, 1000));
  rule1_->setGeometry(TwipsRect(100, h - 730, w - 300, 15));
  rule2_->setGeometry(TwipsRect(100, h - 720, w - 300, 15));
  print_->setGeometry(TwipsRect(w - 3900, h - 560, 1200, 400));
  copy_->setGeometry(TwipsRect(w - 2600, h - 560, 1200, 400));
  close_->setGeometry(TwipsRect(w - 1300, h - 560, 1200, 400));
}

}  // namespace tarvelin

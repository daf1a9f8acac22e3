// The "Charts" window.
#include "app/procedures/ChartWindow.h"

#include <QApplication>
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
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/procedures/ChartDrawing.h"
#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/shell/WindowPlacement.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// The smallest width and height in twips; ApplyLayout grows a smaller window back to this.
constexpr int kMinimumSide = 5400;
// The widest the instruction label gets. In a narrower window it takes the width less 200 twips.
constexpr int kInstructionWidth = 8430;

const char* const kInstruction =
    "To copy the chart image, click \"Copy Chart\" and then use \"Edit/Paste Special/Bitmap\" to paste "
    "the image into other software applications.  To paste the data used to create the chart, use the "
    "standard paste option.";

// One window is shared by all callers. QPointer turns null once that window is deleted.
QPointer<ChartWindow> g_window;
// The services the current window was built with; its side text and dialogs come from them.
Services* g_owner = nullptr;

QFont CourierFont() {
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  return f;
}

}  // namespace

ChartWindow* ChartWindow::Instance(Services& services) {
  // A window is reused only for the same services. For any other services the old one is deleted
  // (deleting null does nothing) and a new one is built, parented to the dialogs' parent window
  // when there are dialogs.
  if (g_window && g_owner == &services) return g_window;
  delete g_window.data();
  g_owner = &services;
  g_window = new ChartWindow(services, services.dialogs ? services.dialogs->ParentWindow() : nullptr);
  return g_window;
}

ChartWindow* ChartWindow::Existing() { return g_window.data(); }

ChartWindow* ChartWindow::ShowFor(Services& services, const ChartPicture& data, Layout layout) {
  ChartWindow* w = Instance(services);
  // The layout must be set before ApplyLayout runs, because resize and the explicit call both lay
  // out by it.
  w->layout_ = layout;
  w->SetData(data);
  if (layout == Layout::WithSideText) {
    w->RefreshSideText();
    // Only the side-text layout sets a size; the other layout keeps whatever size the window had.
    w->resize(TwipsSize(9225, 6800));
  }
  w->sideText_->setVisible(layout == Layout::WithSideText);
  // Called after the side text's visibility is set, because the resize above may have laid out
  // before that.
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
  // The window is shared and lives on after closing; closeEvent only hides it.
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

  // An empty picture gives the view a chart from the start, so SetData always has an old chart to
  // replace.
  SetData(ChartPicture{});
  resize(TwipsSize(9150, 8000));
  // The window comes back where it was last, kept on screen; its size follows
  // the chart it shows.
  new WindowPlacement(this, services_.settings, "Chart", WindowPlacement::Keep::Position);
}

void ChartWindow::SetData(const ChartPicture& data) {
  data_ = data;
  QChart* old = view_->chart();
  QString problem;
  view_->setChart(BuildChart(data, &problem));
  // The old chart is deleted only once the view holds the new one.
  delete old;
  const QString note = QString::fromStdString(data.footnote);
  // The data's own note comes first and the drawing problem follows on a new line. The label is
  // hidden when both are empty.
  const QString footnote = problem.isEmpty() ? note : note.isEmpty() ? problem : note + "\n" + problem;
  footnote_->setText(footnote);
  footnote_->setVisible(!footnote.isEmpty());
}

void ChartWindow::RefreshSideText() {
  sideText_->setPlainText(QString::fromStdString(FromCrLf(services_.chartSideText)));
}

void ChartWindow::ReplaceSideText(Services& services, std::string text) {
  // The text is stored even when no window exists; ShowFor reads it from the services later.
  services.chartSideText = std::move(text);
  // Only the window of these services shows their text; a window left from other
  // services (a test's earlier fixture) must not read services that are gone.
  if (ChartWindow* w = Existing(); w && g_owner == &services) w->RefreshSideText();
}

bool ChartWindow::SideTextShown() const { return !sideText_->isHidden(); }

// This text is printed after the window image. It is empty when the box is hidden or when neither
// scroll bar shows more than the box holds.
QString ChartWindow::SideTextBeyondItsBox() const {
  if (sideText_->isHidden()) return {};
  const bool allShown =
      sideText_->verticalScrollBar()->maximum() == 0 && sideText_->horizontalScrollBar()->maximum() == 0;
  return allShown ? QString() : sideText_->toPlainText();
}

QString ChartWindow::DataText() const { return ChartDataText(data_); }

void ChartWindow::CopyChart() {
  services_.SoundEffect("copy.wav");
  auto* mime = new QMimeData;
  // The image covers the chart area only (chart and footnote), not the side text. The data text
  // goes on the same clipboard entry, so the kind of paste picks which one is used.
  mime->setImageData(chartArea_->grab().toImage());
  mime->setText(DataText());
  QApplication::clipboard()->setMimeData(mime);
}

void ChartWindow::PrintChart() {
  QPrinter printer;
  if (!services_.dialogs->ChoosePrinter(printer, "Print", false)) return;
  // Buttons, rules and instruction are hidden while the window is grabbed, and shown again
  // whatever the outcome. Cancelling the printer dialog returns before this with no message.
  SetDecorationsVisible(false);
  const bool printed = PrintWidgetImage(printer, this, SideTextBeyondItsBox());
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
  // Layout is worked in twips. Take a 9225 × 6800 window with side text: chartHeight is 4800 and
  // chartWidth is 8925 × 4800 / 8925 = 4800. The text box starts at 5000 and is 4125 wide.
  int w = PixelsToTwips(width());
  int h = PixelsToTwips(height());
  if (w < kMinimumSide || h < kMinimumSide) {
    // Returning here avoids laying out at a size that is about to change.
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
  // At 9225 twips wide, the label is 8430 wide and starts at 397, centred. It sits 1800 twips
  // above the bottom edge.
  instruction_->setGeometry(TwipsRect((w - labelWidth) / 2, h - 1800, labelWidth, 1000));
  rule1_->setGeometry(TwipsRect(100, h - 730, w - 300, 15));
  rule2_->setGeometry(TwipsRect(100, h - 720, w - 300, 15));
  // The three buttons are 1200 wide, 1300 apart, and right-aligned 100 twips from the edge.
  print_->setGeometry(TwipsRect(w - 3900, h - 560, 1200, 400));
  copy_->setGeometry(TwipsRect(w - 2600, h - 560, 1200, 400));
  close_->setGeometry(TwipsRect(w - 1300, h - 560, 1200, 400));
}

}  // namespace tarvelin

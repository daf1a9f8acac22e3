// The main window's module panel: the side panel with a label and a picture drawn
// in code for each module and the arrow beside the chosen one, the bottom bar with
// "Run Procedure", and their hover, click and resize handling.
#include "app/mainwindow/MainWindow.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "app/platform/Twips.h"
#include "app/shell/Services.h"

namespace tarvelin {

namespace {

// Sizes are kept in twips and turned into pixels by TwipsToPixels where they are used.
constexpr int kPanelWidthTwips = 1755;
constexpr int kBottomBarTwips = 520;
const QColor kDarkGrey(64, 64, 64);
const QColor kHoverRed(255, 0, 0);

// The position in kPanel is the panel index shared by the labels, pictures, kPictureNames and
// ModulePicture's colours; runEnabled decides whether "Run Procedure" is enabled while that module
// is chosen.
struct PanelEntry {
  const char* name;
  const char* caption;
  int module;
  bool runEnabled;
};
const PanelEntry kPanel[5] = {
    {"Label1", " Summary Stats ", MDIForm1::kSummaryStats, true},
    {"Label2", " Statistical Tests ", MDIForm1::kStatTests, true},
    {"Label3", " Data Grid ", MDIForm1::kDataGrid, true},
    {"Label4", " Output Log ", MDIForm1::kOutputLog, false},
    {"Label8", "Help ", MDIForm1::kHelp, false},
};
// Parallel to kPanel: entry i names the picture of label i.
const char* const kPictureNames[5] = {"Image3", "Image4", "Image5", "Image6", "Image1"};

// Returns -1 for a module without a panel entry, such as kRun, and ShowPanelChoice then changes
// nothing.
int PanelIndexOfModule(int module) {
  for (int i = 0; i < 5; ++i)
    if (kPanel[i].module == module) return i;
  return -1;
}

// The module pictures of the side panel, drawn rather than loaded.
QPixmap ModulePicture(int index, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The index picks the colour, so it must be 0 to 4.
  const QColor colours[5] = {QColor(230, 126, 34), QColor(52, 120, 196), QColor(46, 150, 90),
                             QColor(120, 90, 170), QColor(200, 60, 60)};
  const QColor c = colours[index];
  // The outline width grows with the picture, e.g. a size of 80 gives 80/32 + 1 = 3.5.
  p.setPen(QPen(c.darker(130), size / 32.0 + 1));
  p.setBrush(c.lighter(170));
  const QRectF box(size * 0.08, size * 0.08, size * 0.84, size * 0.84);
  p.drawRoundedRect(box, size * 0.1, size * 0.1);
  p.setBrush(c);
  switch (index) {
    case 0:  // bars of a summary
      for (int i = 0; i < 4; ++i) {
        // For i = 0..3, (i*7)%4 gives 0, 3, 2, 1, so the bars are 0.20, 0.59, 0.46 and 0.33 of the
        // size high, all standing on the line at 0.82.
        const double h = size * (0.2 + 0.13 * ((i * 7) % 4));
        p.drawRect(QRectF(size * (0.2 + i * 0.16), size * 0.82 - h, size * 0.11, h));
      }
      break;
    case 1: {  // a bell curve
      QPainterPath path;
      path.moveTo(size * 0.15, size * 0.8);
      for (int i = 0; i <= 40; ++i) {
        // x runs from -3 to 3 over 41 points; exp(-x*x/2) is 1 at the centre, putting the peak at
        // 0.25 of the size, and about 0.011 at the ends, so the curve meets the baseline almost
        // flat.
        const double x = -3 + 6.0 * i / 40;
        path.lineTo(size * (0.15 + 0.7 * i / 40), size * (0.8 - 0.55 * std::exp(-x * x / 2)));
      }
      path.lineTo(size * 0.85, size * 0.8);
      p.drawPath(path);
      break;
    }
    case 2:  // a grid
      p.setBrush(Qt::white);
      p.drawRect(QRectF(size * 0.2, size * 0.2, size * 0.6, size * 0.6));
      // i = 1 and 2 draw lines at 0.4 and 0.6 of the size, splitting the square into three by
      // three cells.
      for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(size * (0.2 + 0.2 * i), size * 0.2), QPointF(size * (0.2 + 0.2 * i), size * 0.8));
        p.drawLine(QPointF(size * 0.2, size * (0.2 + 0.2 * i)), QPointF(size * 0.8, size * (0.2 + 0.2 * i)));
      }
      break;
    case 3:  // a page of text
      p.setBrush(Qt::white);
      p.drawRect(QRectF(size * 0.25, size * 0.15, size * 0.5, size * 0.7));
      for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(size * 0.32, size * (0.28 + 0.11 * i)), QPointF(size * 0.68, size * (0.28 + 0.11 * i)));
      break;
    // Index 4, the Help entry, draws this.
    default: {  // a question mark
      QFont f("Arial");
      f.setBold(true);
      f.setPixelSize(size / 2);
      p.setFont(f);
      p.setPen(c.darker(150));
      p.drawText(box, Qt::AlignCenter, "?");
    }
  }
  return pm;
}

QPixmap ArrowPicture(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The same orange as the first module's colour.
  p.setBrush(QColor(230, 126, 34));
  QPolygonF arrow;
  arrow << QPointF(size * 0.15, size * 0.2) << QPointF(size * 0.85, size * 0.5) << QPointF(size * 0.15, size * 0.8);
  p.drawPolygon(arrow);
  return pm;
}

void SetLabelColour(QLabel* label, const QColor& colour) {
  // The transparent background lets the panel's white show behind the text.
  label->setStyleSheet(QString("color: %1; background: transparent;").arg(colour.name()));
}
}  // namespace

// Builds the heading, the five labels and pictures and the arrow. The labels send their events to
// this window's event filter, and only the first picture starts visible.
QWidget* MDIForm1::BuildSidePanel() {
  sidePanel_ = new QWidget;
  sidePanel_->setObjectName("Picture1");
  sidePanel_->setToolTip("Calc Module");
  sidePanel_->setFixedWidth(TwipsToPixels(kPanelWidthTwips));
  sidePanel_->setAutoFillBackground(true);
  QPalette pal = sidePanel_->palette();
  pal.setColor(QPalette::Window, Qt::white);
  sidePanel_->setPalette(pal);

  auto* heading = new QLabel("Modules", sidePanel_);
  QFont hf = heading->font();
  hf.setBold(true);
  hf.setPointSizeF(hf.pointSizeF() * 1.2);
  heading->setFont(hf);
  heading->move(TwipsToPixels(120), TwipsToPixels(200));
  heading->adjustSize();

  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(kPanel[i].caption, sidePanel_);
    label->setObjectName(kPanel[i].name);
    label->setCursor(Qt::PointingHandCursor);
    QFont lf = label->font();
    lf.setPointSizeF(8.25);
    label->setFont(lf);
    // Labels start at 640 twips and sit 330 twips apart, so label i's top is 640 + 330*i twips.
    label->move(TwipsToPixels(300), TwipsToPixels(640 + 330 * i));
    label->adjustSize();
    label->setMouseTracking(true);
    label->installEventFilter(this);
    SetLabelColour(label, kDarkGrey);
    labels_[i] = label;

    auto* picture = new QLabel(sidePanel_);
    picture->setObjectName(kPictureNames[i]);
    const int size = TwipsToPixels(1200);
    picture->setPixmap(ModulePicture(i, size));
    // Centred across the panel: (1755 - 1200) / 2 = 277 twips from the left edge.
    picture->setGeometry(TwipsToPixels((kPanelWidthTwips - 1200) / 2), TwipsToPixels(2500), size, size);
    picture->setVisible(i == 0);
    pictures_[i] = picture;
  }
  image2_ = new QLabel(sidePanel_);
  image2_->setObjectName("Image2");
  const int arrow = TwipsToPixels(240);
  image2_->setPixmap(ArrowPicture(arrow));
  // The arrow starts 30 twips above the first label, the same offset ShowPanelChoice uses when it
  // moves the arrow.
  image2_->setGeometry(TwipsToPixels(60), labels_[0]->y() - TwipsToPixels(30), arrow, arrow);
  return sidePanel_;
}

// Only the name label is placed here; the button and its picture are positioned by PanelEvent on
// each resize, which the event filter below makes possible.
QWidget* MDIForm1::BuildBottomBar() {
  bottomBar_ = new QWidget;
  bottomBar_->setObjectName("BottomBar");
  bottomBar_->setFixedHeight(TwipsToPixels(kBottomBarTwips));
  auto* name = new QLabel("Tarvelin", bottomBar_);
  QFont f("Arial Rounded MT Bold");
  f.setPointSizeF(20.25);
  f.setBold(true);
  name->setFont(f);
  name->setStyleSheet("color: rgb(128, 128, 128);");
  name->adjustSize();
  name->move(TwipsToPixels(120), (bottomBar_->height() - name->height()) / 2);

  command1_ = new QPushButton("Run Procedure", bottomBar_);
  command1_->setObjectName("Command1");
  command1_->adjustSize();
  connect(command1_, &QPushButton::clicked, this, [this] { ShowModule(kRun); });

  auto* picture = new QLabel(bottomBar_);
  picture->setObjectName("Image7");
  picture->setPixmap(ArrowPicture(TwipsToPixels(300)));
  picture->adjustSize();
  bottomBar_->installEventFilter(this);
  return bottomBar_;
}

void MDIForm1::ShowPanelChoice(int module) {
  const int index = PanelIndexOfModule(module);
  if (index < 0) return;
  // The arrow keeps its x and moves to the chosen label's height. For the Output Log (index 3) the
  // Run button is disabled.
  image2_->move(image2_->x(), labels_[index]->y() - TwipsToPixels(30));
  for (int i = 0; i < 5; ++i) pictures_[i]->setVisible(i == index);
  command1_->setEnabled(kPanel[index].runEnabled);
}

// Labels other than the clicked one go back to dark grey; the clicked label keeps its hover red.
void MDIForm1::ClickPanelLabel(int index) {
  ShowModule(kPanel[index].module);
  for (int i = 0; i < 5; ++i)
    if (i != index) SetLabelColour(labels_[i], kDarkGrey);
}

bool MDIForm1::PanelEvent(QObject* watched, QEvent* event) {
  if (watched == bottomBar_ && event->type() == QEvent::Resize) {
    // The button keeps 180 twips from the right edge, its picture 80 twips left of it.
    const int x = bottomBar_->width() - TwipsToPixels(180) - command1_->width();
    command1_->move(x, (bottomBar_->height() - command1_->height()) / 2);
    if (auto* pic = bottomBar_->findChild<QLabel*>("Image7"))
      pic->move(x - TwipsToPixels(80) - pic->width(), (bottomBar_->height() - pic->height()) / 2);
    return true;
  }
  for (int i = 0; i < 5; ++i) {
    if (watched != labels_[i]) continue;
    if (event->type() == QEvent::Enter) {
      for (int k = 0; k < 5; ++k) SetLabelColour(labels_[k], k == i ? kHoverRed : kDarkGrey);
      // Leave resets hoveredLabel_ to -1, so each new entry plays the sound; a repeated Enter on
      // the same label without a Leave plays nothing.
      if (hoveredLabel_ != i) services_.SoundEffect("clickerx.wav");
      hoveredLabel_ = i;
    } else if (event->type() == QEvent::Leave) {
      SetLabelColour(labels_[i], kDarkGrey);
      hoveredLabel_ = -1;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      ClickPanelLabel(i);
    }
    return true;
  }
  return false;
}

}  // namespace tarvelin

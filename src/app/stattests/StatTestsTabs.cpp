// The Statistical Tests window: the controls of the six tabs and their Enter chains.
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>

#include "app/stattests/StatTestsWindow.h"

namespace tarvelin {

// Builds the one-sample group (Text20 to Text23) and the two-sample group (a label, mean, standard
// deviation and count per sample), then wires their Enter chains: Enter steps down each group, and
// Enter in a group's last field runs the T-Test.
void StatTestsWindow::BuildTTestTab(QWidget* page) {
  auto* one = new QGroupBox("One Sample Mean", page);
  one->setObjectName("Frame1");
  // Place's arguments are left, top, width and height, in the same units as the frame layout.
  Place(one, 160, 1200, 2150, 2180);
  // One entry per row: the field's object name, the caption shown to its left and the field's
  // tooltip.
  struct Row {
    const char* name;
    const char* caption;
    const char* tooltip;
  } oneRows[] = {{"Text20", "Pop Mean", "Population mean"},
                 {"Text21", "Sam Mean", "Sample mean"},
                 {"Text22", "Std Dev", "Standard deviation"},
                 {"Text23", "Cases (n)", "Number of observations"}};
  std::vector<QWidget*> oneChain;
  // Rows stand 420 apart. For i = 3 the caption and the field both sit at top 300 + 3 * 420 =
  // 1560, with the caption at left 100 and the field at left 1080.
  for (int i = 0; i < 4; ++i) {
    AddCaption(one, oneRows[i].caption, 100, 300 + i * 420, 950);
    oneChain.push_back(AddField(one, oneRows[i].name, 1080, 300 + i * 420, 950, oneRows[i].tooltip));
  }

  auto* two = new QGroupBox("Two Sample Means", page);
  two->setObjectName("Frame2");
  Place(two, 2400, 1200, 3140, 2180);
  // Row captions for the two sample columns. They use the same 420 spacing as the one-sample
  // group, so each caption lines up with its fields.
  const char* captions[] = {"Label -->", "Mean", "Std Dev", "Cases (n)"};
  for (int i = 0; i < 4; ++i) AddCaption(two, captions[i], 100, 300 + i * 420, 950);
  struct Column {
    const char *label, *mean, *sd, *n, *meanTip, *sdTip, *sample;
  } columns[] = {{"Text11", "tx1", "ts1", "tn1", "Mean of Sample 1", "Standard deviation of Sample 1", "Sample(1)"},
                 {"Text12", "tx2", "ts2", "tn2", "Mean of Sample 2", "Standard deviation of Sample 2", "Sample(2)"}};
  // Sample c sits at left 1080 + c * 1000, so sample 1 is at 1080 and sample 2 at 2080. Each is
  // 950 wide with a 50 gap, and its label, mean, standard deviation and count rows are at tops
  // 300, 720, 1140 and 1560.
  for (int c = 0; c < 2; ++c) {
    const int left = 1080 + c * 1000;
    // The label field starts as Sample(1) or Sample(2); ResetTTest writes the same texts back.
    AddField(two, columns[c].label, left, 300, 950, "Optional label")->setText(columns[c].sample);
    // Only the mean and standard deviation fields are limited to 10 characters; this code sets no
    // limit on labels or counts.
    AddField(two, columns[c].mean, left, 720, 950, columns[c].meanTip)->setMaxLength(10);
    AddField(two, columns[c].sd, left, 1140, 950, columns[c].sdTip)->setMaxLength(10);
    AddField(two, columns[c].n, left, 1560, 950, "Number of observations");
  }

  // Chain sets only the next field of every entry but the last. Each chain's last field therefore
  // gets its whole step from the assignment that follows, which sets no next field, names the tab
  // to run and says where the focus goes afterwards.
  Chain(oneChain);
  // Enter in Text23 runs the T-Test and sends the focus back to Text20.
  enterSteps_[Field("Text23")] = {nullptr, kTTest, Field("Text20")};
  // The two-sample order is both labels first, then the mean, standard deviation and count of
  // sample 1, then the same three for sample 2.
  Chain({Field("Text11"), Field("Text12"), Field("tx1"), Field("ts1"), Field("tn1"), Field("tx2"), Field("ts2"),
         Field("tn2")});
  // Enter in tn2 runs the T-Test and returns the focus to tx1, the first number field of the
  // group.
  enterSteps_[Field("tn2")] = {nullptr, kTTest, Field("tx1")};
}

// Builds four group columns. Each column has a label field (Text13 to Text16, preset to Group(1)
// to Group(4)) over mean, standard deviation and count fields, named Ax, As and An plus the group
// number. Every number field goes into anovaNumberFields_, which FilterKey uses to warn on
// non-numerical keys. The number fields also form one Enter chain that runs group by group: Ax1,
// As1, An1, Ax2 and so on up to An4.
void StatTestsWindow::BuildAnovaTab(QWidget* page) {
  const char* captions[] = {"Label -->", "Mean", "Std Dev", "Cases (n)"};
  for (int r = 0; r < 4; ++r) AddCaption(page, captions[r], 160, 1300 + r * 420, 1000);
  std::vector<QWidget*> numberChain;
  std::vector<QWidget*> labelChain;
  for (int g = 0; g < 4; ++g) {
    // Group g's column starts at 1200 + g * 1080, giving lefts 1200, 2280, 3360 and 4440.
    const int left = 1200 + g * 1080;
    const std::string n = std::to_string(g + 1);
    auto* label = AddField(page, ("Text" + std::to_string(13 + g)).c_str(), left, 1300, 1000, "Optional label");
    label->setText(QString("Group(%1)").arg(g + 1));
    labelChain.push_back(label);
    for (const char* prefix : {"Ax", "As", "An"}) {
      // The prefix's second letter picks the row under the label: Ax (mean) is row 1 at top 1720,
      // As (standard deviation) is row 2 at 2140, and An (count) is row 3 at 2560, matching the
      // captions.
      const int row = prefix[1] == 'x' ? 1 : prefix[1] == 's' ? 2 : 3;
      QLineEdit* f = AddField(page, (prefix + n).c_str(), left, 1300 + row * 420, 1000);
      anovaNumberFields_.push_back(f);
      numberChain.push_back(f);
    }
  }
  // Appending Ax1 makes Enter in the last label, Text16, jump to the first number field. Ax1 is
  // this chain's last entry, so its own next step still comes from the number chain.
  labelChain.push_back(Field("Ax1"));
  Chain(labelChain);
  Chain(numberChain);
  // Enter in An4 runs the ANOVA and keeps the focus on An4.
  enterSteps_[Field("An4")] = {nullptr, kAnova, Field("An4")};
}

// Builds the one-sample proportion group (PU1, SU1, NU1) and the two-sample group, which has a
// label, a proportion and a count for each sample in two columns. Each group has an Enter chain
// that ends by running the Z-Test.
void StatTestsWindow::BuildZTestTab(QWidget* page) {
  auto* one = new QGroupBox("One Sample Proportion", page);
  one->setObjectName("Frame3");
  one->setToolTip("Test for the difference between one sample proportion and a population proportion");
  Place(one, 160, 1150, 2500, 1950);
  struct Row {
    const char* name;
    const char* caption;
  } rows[] = {{"PU1", "Pop. Proportion (Pu)"}, {"SU1", "Sample Proportion (Ps)"}, {"NU1", "Sample Cases (n)"}};
  // Each caption spans the group's width above its field. Row i has its caption at top 260 + i *
  // 560 and its field at 500 + i * 560, so the third field, NU1, sits at 1620.
  for (int i = 0; i < 3; ++i) {
    AddCaption(one, rows[i].caption, 80, 260 + i * 560, 2340, Qt::AlignCenter);
    AddField(one, rows[i].name, 550, 500 + i * 560, 1400);
  }

  auto* two = new QGroupBox("Two Sample Proportions", page);
  two->setObjectName("Frame4");
  two->setToolTip("Test for the difference between two independent sample proportions");
  Place(two, 2760, 1150, 2780, 1950);
  const char* captions[] = {"Label", "Ps", "n"};
  // The row captions at tops 400, 880 and 1360 line up with the label, proportion and count
  // fields, which are placed at the same tops in the columns at 740 and 1740.
  for (int i = 0; i < 3; ++i) AddCaption(two, captions[i], 80, 400 + i * 480, 620);
  AddField(two, "Text17", 740, 400, 960, "Optional label")->setText("Sample(1)");
  AddField(two, "Text18", 1740, 400, 960, "Optional label")->setText("Sample(2)");
  AddField(two, "zp1", 740, 880, 960);
  AddField(two, "zp2", 1740, 880, 960);
  AddField(two, "zn1", 740, 1360, 960);
  AddField(two, "zn2", 1740, 1360, 960);

  Chain({Field("PU1"), Field("SU1"), Field("NU1")});
  enterSteps_[Field("NU1")] = {nullptr, kZTest, Field("PU1")};
  // This chain goes sample by sample, proportion then count (zp1, zn1, zp2, zn2), although the
  // layout puts both proportions in one row and both counts in the next.
  Chain({Field("Text17"), Field("Text18"), Field("zp1"), Field("zn1"), Field("zp2"), Field("zn2")});
  // Enter in zn2 runs the Z-Test and moves the focus to zn1.
  enterSteps_[Field("zn2")] = {nullptr, kZTest, Field("zn1")};
}

// Builds a 5 by 5 contingency grid: five column labels (Text1 to Text5) across the top, five row
// labels (Text6 to Text10) down the left, and 25 count cells named by ChiSquareCellName. Enter
// walks all ten labels and then moves into the grid. Every cell is also kept in chiSquareCells_,
// which FilterKey uses to warn on keys other than digits.
void StatTestsWindow::BuildChiSquareTab(QWidget* page) {
  AddCaption(page, "Independent Variable", 1240, 1170, 4260, Qt::AlignCenter);
  QLabel* dependent = AddCaption(page, "Dependent Variable", 160, 1180, 1060, Qt::AlignLeft | Qt::AlignVCenter);
  dependent->setWordWrap(true);
  // Placing the caption again with height 580, instead of AddCaption's 300, gives the wrapped text
  // room for a second line.
  Place(dependent, 160, 1170, 1060, 580);
  std::vector<QWidget*> labelChain;
  for (int i = 0; i < 5; ++i)
    labelChain.push_back(AddField(page, ("Text" + std::to_string(i + 1)).c_str(), 1240 + i * 860, 1450, 820,
                                  "Optional column label"));
  // Row label j sits at top 1780 + j * 330, the same top as row j of the cells.
  for (int j = 0; j < 5; ++j)
    labelChain.push_back(AddField(page, ("Text" + std::to_string(j + 6)).c_str(), 160, 1780 + j * 330, 1000,
                                  "Optional row label"));
  std::vector<QWidget*> cellChain;
  // Column i is the outer loop, so the cell chain runs down each column: C1R1, C1R2 ... C1R5, then
  // C2R1. For i = 1 and j = 0 the cell is C2R1, at left 2100 and top 1780.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // The temporary QByteArray lives until the end of this full expression, so its constData
      // pointer stays valid for the AddField call.
      QLineEdit* cell = AddField(page, ChiSquareCellName(i, j).constData(), 1240 + i * 860, 1780 + j * 330, 820);
      chiSquareCells_.push_back(cell);
      cellChain.push_back(cell);
    }
  // Label28 starts empty and shows its text in dark red below the grid.
  auto* small = new QLabel(page);
  small->setObjectName("Label28");
  small->setStyleSheet("color: rgb(192, 0, 0);");
  Place(small, 1240, 3430, 4260, 280);

  // Ending the label chain at C1R1 makes Enter in Text10 move into the grid.
  labelChain.push_back(Field("C1R1"));
  Chain(labelChain);
  Chain(cellChain);
  // Enter in C5R5, the last cell of the column-by-column chain, runs the test and returns the
  // focus to C1R1.
  enterSteps_[Field("C5R5")] = {nullptr, kChiSquare, Field("C1R1")};
}

// Builds the paired-data tab: the CText entry box, four buttons, the VarY and VarX lists, three
// result labels and the small scatter chart. M+ calls TakeEntry. Import Y and Import X open the
// Data Module for that variable without pairs, and Export opens it for VarY with the pairs. A
// click on a list item calls OnPairClicked, which is told which list the item came from.
void StatTestsWindow::BuildCorrelationTab(QWidget* page) {
  AddCaption(page, "Data", 160, 1200, 900, Qt::AlignCenter);
  AddField(page, "CText", 160, 1470, 900, "Enter data");
  struct Button {
    const char* name;
    const char* caption;
    int left, top, width;
  } buttons[] = {{"Command1", "M+", 1100, 1450, 480},
                 {"Command2", "Import Y", 1700, 1450, 1250},
                 {"Command3", "Import X", 1700, 1870, 1250},
                 {"Command4", "Export", 1700, 2290, 1250}};
  for (const Button& b : buttons) {
    auto* button = new QPushButton(b.caption, page);
    button->setObjectName(b.name);
    // With Qt::TabFocus a click on the button does not take the focus, so the caret stays where it
    // was, for example in CText after M+.
    button->setFocusPolicy(Qt::TabFocus);
    Place(button, b.left, b.top, b.width, 360);
    const QString name = b.name;
    // The buttons are told apart by object name; the final branch handles Command4, Export.
    if (name == "Command1")
      connect(button, &QPushButton::clicked, this, &StatTestsWindow::TakeEntry);
    else if (name == "Command2")
      connect(button, &QPushButton::clicked, this, [this] { OpenDataModule(TransferTarget::VarY, false); });
    else if (name == "Command3")
      connect(button, &QPushButton::clicked, this, [this] { OpenDataModule(TransferTarget::VarX, false); });
    else
      connect(button, &QPushButton::clicked, this, [this] { OpenDataModule(TransferTarget::VarY, true); });
  }

  AddCaption(page, "VarY", 160, 1880, 700, Qt::AlignCenter)->setObjectName("Label44");
  AddCaption(page, "VarX", 880, 1880, 700, Qt::AlignCenter)->setObjectName("Label45");
  list1_ = new QListWidget(page);
  list1_->setObjectName("List1");
  list2_ = new QListWidget(page);
  list2_->setObjectName("List2");
  int left = 160;
  // List1 stands at left 160 and List2 at 880, each 700 wide, under the VarY and VarX captions
  // placed at the same lefts.
  for (QListWidget* list : {list1_, list2_}) {
    list->setToolTip("Double-click on list item to delete case");
    Place(list, left, 2150, 700, 3250);
    left += 720;
  }
  connect(list1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnPairClicked(item, true); });
  connect(list2_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnPairClicked(item, false); });
  connect(list1_, &QListWidget::itemDoubleClicked, this, &StatTestsWindow::OnPairDoubleClicked);
  connect(list2_, &QListWidget::itemDoubleClicked, this, &StatTestsWindow::OnPairDoubleClicked);

  AddCaption(page, "Paired obs (N) ", 1700, 2780, 1250, Qt::AlignCenter);
  AddResult(page, "Label50", 1700, 3040, 1250);
  AddCaption(page, "Pearson r", 1700, 3430, 1250, Qt::AlignCenter);
  AddResult(page, "Label51", 1700, 3690, 1250);
  AddCaption(page, "p < (2-tailed)", 1700, 4080, 1250, Qt::AlignCenter)->setToolTip("Requires 7 observations");
  AddResult(page, "Label52", 1700, 4340, 1250);

  AddCaption(page, "", 3050, 1200, 2450, Qt::AlignCenter)->setObjectName("Label126");
  smallChart_ = new QChartView(page);
  smallChart_->setObjectName("MSChart1");
  smallChart_->setToolTip("Click to Enlarge");
  smallChart_->setRenderHint(QPainter::Antialiasing);
  // The filter sits on the viewport because that is where the mouse events arrive; eventFilter
  // opens the enlarged chart on a button release there.
  smallChart_->viewport()->installEventFilter(this);
  smallChart_->setCursor(Qt::PointingHandCursor);
  Place(smallChart_, 3050, 1470, 2450, 3600);
  AddCaption(page, "", 3050, 5090, 2450, Qt::AlignCenter)->setObjectName("Label127");
  // An empty point set draws empty axes over the padded default range of 0 to 1.
  ShowPoints({});
}

void StatTestsWindow::BuildRegressionTab(QWidget* page) {
  auto* results = new QGroupBox("Correlation Module Results", page);
  results->setObjectName("Frame5");
  results->setToolTip("Data required to predict Y");
  Place(results, 160, 1200, 3200, 4150);
  AddCaption(results, "Variable Y", 1380, 280, 850, Qt::AlignCenter)->setObjectName("Label68");
  AddCaption(results, "Variable X", 2280, 280, 850, Qt::AlignCenter)->setObjectName("Label69");
  AddCaption(results, "Mean", 100, 620, 1250);
  AddResult(results, "Label83", 1380, 620, 850);
  AddResult(results, "Label84", 2280, 620, 850);
  AddCaption(results, "Std Dev", 100, 1020, 1250);
  AddResult(results, "Label92", 1380, 1020, 850);
  AddResult(results, "Label93", 2280, 1020, 850);
  struct Row {
    const char* caption;
    const char* name;
  } rows[] = {{"Cases", "Label94"},     {"Y intercept (a)", "Label123"}, {"slope (b)", "Label95"},
              {"Pearson r", "Label121"}, {"r squared", "Label55"},       {"Std Err (Sxy)", "Label65"}};
  for (int i = 0; i < 6; ++i) {
    AddCaption(results, rows[i].caption, 100, 1500 + i * 420, 1250);
    AddResult(results, rows[i].name, 1380, 1500 + i * 420, 850);
  }

  auto* predict = new QGroupBox("Predict Y Given X", page);
  predict->setObjectName("Frame6");
  Place(predict, 3460, 1200, 2080, 2500);
  AddCaption(predict, "Variable X Score", 100, 280, 1880, Qt::AlignCenter);
  AddField(predict, "Text26", 340, 560, 1400, "Individual score from Variable X");
  AddCaption(predict, "Predicted Y", 100, 1000, 1880, Qt::AlignCenter);
  AddResult(predict, "Label60", 340, 1260, 1400);
  AddCaption(predict, "Margin of Error +/-", 100, 1700, 1880, Qt::AlignCenter);
  AddResult(predict, "Label67", 340, 1960, 1400);
}

// Builds a fresh chart on each call: a scatter series of the given (x, y) points and two value
// axes whose ranges cover the points with some padding. With no points, both axes start from 0 to
// 1.
void StatTestsWindow::ShowPoints(const std::vector<std::pair<double, double>>& points) {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setBackgroundRoundness(0);
  auto* series = new QScatterSeries;
  series->setMarkerSize(6);
  double minX = 0, maxX = 1, minY = 0, maxY = 1;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const auto [x, y] = points[k];
    series->append(x, y);
    // The first point replaces the 0 to 1 defaults, so the defaults never widen the range of real
    // data. For x values 2, 4 and 10 the range is 2 to 10.
    if (k == 0) minX = maxX = x, minY = maxY = y;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  chart->addSeries(series);
  auto* axisX = new QValueAxis;
  auto* axisY = new QValueAxis;
  for (auto [axis, lo, hi] : {std::tuple{axisX, minX, maxX}, std::tuple{axisY, minY, maxY}}) {
    // The pad is 8 percent of the span when the span is not zero: x from 2 to 10 gives a pad of
    // 0.64 and a range of 1.36 to 10.64 before applyNiceNumbers rounds it. When every value is
    // equal, the pad is 10 percent of that value's size, so y values all 5 give 4.5 to 5.5. When
    // that value is 0 the pad is 1, giving -1 to 1.
    const double pad = hi > lo ? (hi - lo) * 0.08 : (lo == 0 ? 1 : std::abs(lo) * 0.1);
    axis->setRange(lo - pad, hi + pad);
    axis->setLabelsFont(QFont(font().family(), 6));
    axis->setTickCount(3);
    axis->applyNiceNumbers();
    axis->setLabelFormat("%.3g");
  }
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  series->attachAxis(axisX);
  series->attachAxis(axisY);
  // QChartView::setChart releases ownership of the previous chart without deleting it. The old
  // chart is therefore taken before the swap and deleted once the view has moved to the new one.
  QChart* old = smallChart_->chart();
  smallChart_->setChart(chart);
  delete old;
}

// Maps the 0-based column i and row j to a 1-based name; i = 4 and j = 4 give C5R5.
QByteArray StatTestsWindow::ChiSquareCellName(int i, int j) {
  return QStringLiteral("C%1R%2").arg(i + 1).arg(j + 1).toLatin1();
}

}  // namespace tarvelin

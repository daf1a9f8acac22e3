// The Summary Stats window's calculator tabs: Mean CI, Prop CI, Z Score, Sn/Sp
// and Power, the keyboard calculator field of the Sum Data tab and the pad.
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "app/calculator/CalcPad.h"
#include "app/platform/QtHelpers.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/summary/SummaryStatsWindow.h"
#include "app/summary/ZCurvePicture.h"
#include "core/summary/DiagnosticAccuracy.h"
#include "core/summary/MarginOfError.h"
#include "core/summary/StandardScore.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// Creates a centred single-line entry owned by its Qt parent, with the given object name and
// tooltip.
QLineEdit* MakeField(QWidget* parent, const char* name, const char* tooltip) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setAlignment(Qt::AlignCenter);
  field->setToolTip(tooltip);
  return field;
}

// The text sits at the bottom centre of its box, just above the field placed under it; the default
// empty tooltip leaves no tooltip set, since only a non-empty string is applied.
QLabel* MakeCaption(QWidget* parent, const char* text, const char* tooltip = "") {
  auto* caption = new QLabel(text, parent);
  caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  if (*tooltip) caption->setToolTip(tooltip);
  return caption;
}

// A caption that shows a result: sunken, centred, not editable.
QLabel* MakeResult(QWidget* parent, const char* name, const char* tooltip) {
  // Starts empty; the Run methods fill it with setText, and the user cannot type into it.
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setToolTip(tooltip);
  return label;
}

// Turns a field's Qt text into the std::string that the core calculations take.
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

// Builds the widgets of the five calculator tabs on their sheets and wires Return in each field:
// each field but the last of a tab moves the focus to the next one, and the last runs the tab's
// calculation. Every widget is parented to its sheet, and the member pointers filled here are what
// the Run, Reset and Focus methods use later, so this must run before any of them.
void SummaryStatsWindow::BuildOtherTabs() {
  // ---- Mean CI
  {
    QWidget* page = Sheet(kMeanCi);
    // Each row names the member pointer to fill, so one loop can create, store and place all three
    // fields.
    struct Field {
      const char *name, *caption, *tooltip;
      QLineEdit** member;
    } fields[] = {
        {"ConfN", "N", "Number of cases in sample", &confN_},
        {"ConfMean", "Mean", "Sample mean", &confMean_},
        {"ConfSTD", "Std Dev", "Sample standard deviation", &confStd_},
    };
    // Captions and fields are 1400 wide and their left edges step by 1650, which leaves a 250 gap:
    // the lefts are 400, 2050 and 3700.
    int left = 400;
    for (const Field& f : fields) {
      Place(MakeCaption(page, f.caption), left, 1450, 1400, 240);
      *f.member = MakeField(page, f.name, f.tooltip);
      Place(*f.member, left, 1720, 1400, 340);
      left += 1650;
    }
    // Return chains N to Mean to Std Dev; only the last field runs the calculation.
    OnFieldEnter(confN_, [this] { confMean_->setFocus(); });
    OnFieldEnter(confMean_, [this] { confStd_->setFocus(); });
    OnFieldEnter(confStd_, [this] { RunMeanCi(); });
  }

  // ---- Prop CI
  {
    QWidget* page = Sheet(kPropCi);
    Place(MakeCaption(page, "N"), 400, 1450, 1400, 240);
    propN_ = MakeField(page, "PropN", "Number of cases in sample");
    Place(propN_, 400, 1720, 1400, 340);
    Place(MakeCaption(page, "Proportion"), 2050, 1450, 1400, 240);
    propP_ = MakeField(page, "PropP", "Sample proportion");
    // Caps the proportion at six characters, e.g. 0.1234.
    propP_->setMaxLength(6);
    Place(propP_, 2050, 1720, 1400, 340);
    Place(MakeCaption(page, "Std Error", "Sample standard error"), 3700, 1450, 1400, 240);
    // Shows the standard error that RunPropCi writes after a successful run.
    label13_ = MakeResult(page, "Label13", "Sample standard error");
    Place(label13_, 3700, 1720, 1400, 340);
    OnFieldEnter(propN_, [this] { propP_->setFocus(); });
    OnFieldEnter(propP_, [this] { RunPropCi(); });
  }

  // ---- Z Score
  {
    QWidget* page = Sheet(kZScore);
    struct Field {
      const char *name, *caption, *tooltip;
      QLineEdit** member;
      // Unlike the Mean CI rows, each row carries its own left edge: 300, 1650 and 3000, with the
      // result at 4350, each 1350 apart.
      int left;
    } fields[] = {
        {"ZText1", "Score", "Individual score", &zText1_, 300},
        {"ZText2", "Mean", "Group mean", &zText2_, 1650},
        {"ZText3", "Std Dev", "Group standard deviation", &zText3_, 3000},
    };
    for (const Field& f : fields) {
      Place(MakeCaption(page, f.caption), f.left, 1350, 1150, 240);
      *f.member = MakeField(page, f.name, f.tooltip);
      Place(*f.member, f.left, 1600, 1150, 340);
    }
    Place(MakeCaption(page, "Z Score", "Standardized score"), 4350, 1350, 1150, 240);
    label17_ = MakeResult(page, "Label17", "Standardized score");
    Place(label17_, 4350, 1600, 1150, 340);
    // Centres the 1000-wide caption over the curve's centre: the picture starts at 600, so its
    // left edge at 600 + centre − 500 puts the caption's midpoint at that centre.
    Place(MakeCaption(page, "Mean"), 600 + kZPictureCentreTwips - 500, 2080, 1000, 240);
    // RunZScore shows this picture's marker, and a reset or a zero deviation hides it.
    picture_ = new ZCurvePicture(page);
    Place(picture_, 600, 2340, 4500, 2490);
    OnFieldEnter(zText1_, [this] { zText2_->setFocus(); });
    OnFieldEnter(zText2_, [this] { zText3_->setFocus(); });
    // Focus goes back to Score before the run so that the next score can be typed at once;
    // RunZScore can then move it again, to Std Dev on a zero deviation.
    OnFieldEnter(zText3_, [this] {
      zText1_->setFocus();
      RunZScore();
    });
  }

  // ---- Sn/Sp
  {
    QWidget* page = Sheet(kSnSp);
    Place(MakeCaption(page, "Known Status", "Representing ground truth for the disease/diagnosis"),
          1700, 1250, 2300, 240);
    Place(MakeCaption(page, "Test Result", "What the diagnostic test found"), 160, 1500, 1440, 240);
    Place(MakeCaption(page, "D+", "Diseased"), 1700, 1500, 1100, 240);
    Place(MakeCaption(page, "D -", "Non-diseased"), 2900, 1500, 1100, 240);
    Place(MakeCaption(page, "Total"), 4100, 1500, 1100, 240);
    struct RowLabel {
      const char *text, *tooltip;
      int top;
    } rows[] = {{"T+", "Test indicated disease", 1780},
                {"T -", "Test indicated not diseased", 2180},
                {"Total", "", 2580}};
    // Row labels end at 700 + 900 = 1600, right-aligned just short of the grid's first column at
    // 1700.
    for (const RowLabel& r : rows) {
      QLabel* label = MakeCaption(page, r.text, r.tooltip);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Place(label, 700, r.top, 900, 340);
    }
    // The cells fill acc_ in the order a (T+ D+), b (T+ D−), c (T− D+), d (T− D−), which is the
    // order RunSnSp passes them to DiagnosticAccuracy.
    struct Cell {
      const char *name, *tooltip;
      int left, top;
    } cells[] = {
        {"AccText1", "Number of diseased cases correctly identified by diagnostic test", 1700, 1780},
        {"AccText2", "Number of non-diseased cases identified as diseased by the diagnostic test",
         2900, 1780},
        {"AccText3", "Number of diseased cases not identified by diagnostic test", 1700, 2180},
        {"AccText4",
         "Number of non-diseased cases corrrectly identified by the diagnostic test", 2900, 2180},
    };
    // The bound 4 has to match both the cells table and acc_.
    for (int i = 0; i < 4; ++i) {
      acc_[i] = MakeField(page, cells[i].name, cells[i].tooltip);
      Place(acc_[i], cells[i].left, cells[i].top, 1100, 340);
    }
    // totals_ holds the D+ and D− column totals on the bottom row, then the T+ and T− row totals
    // in the right column, then the grand total; RunSnSp fills them in this order.
    struct Total {
      const char *name, *tooltip;
      int left, top;
    } totals[] = {
        {"Label51", "Total number of diseased cases", 1700, 2580},
        {"Label52", "Total number of non-diseased cases", 2900, 2580},
        {"Label53", "Total number of cases identified by the diagnostic test as diseased", 4100, 1780},
        {"Label54", "Total number of cases identified by the diagnostic test as non-diseased", 4100,
         2180},
        {"Label55", "Total number of diseased and nondiseased cases", 4100, 2580},
    };
    for (int i = 0; i < 5; ++i) {
      totals_[i] = MakeResult(page, totals[i].name, totals[i].tooltip);
      Place(totals_[i], totals[i].left, totals[i].top, 1100, 340);
    }
    // a, then c, then b, then d: down the diseased column first.
    OnFieldEnter(acc_[0], [this] { acc_[2]->setFocus(); });
    OnFieldEnter(acc_[2], [this] { acc_[1]->setFocus(); });
    OnFieldEnter(acc_[1], [this] { acc_[3]->setFocus(); });
    OnFieldEnter(acc_[3], [this] { RunSnSp(); });
  }

  // ---- Power
  {
    QWidget* page = Sheet(kPower);
    Place(MakeCaption(page, "Statistical Significance"), 160, 1250, 2600, 240);
    alpha_ = new QComboBox(page);
    alpha_->setObjectName("Alpha");
    alpha_->addItems({".01", ".05", ".10"});
    alpha_->setPlaceholderText("Alpha");
    // Index −1 leaves no level chosen, so the placeholder shows until the user picks one;
    // ResetOtherTab goes back to this state.
    alpha_->setCurrentIndex(-1);
    Place(alpha_, 160, 1500, 2600, 340);
    Place(MakeCaption(page, "Statistical Power"), 2900, 1250, 2630, 240);
    beta_ = new QComboBox(page);
    beta_->setObjectName("Beta");
    beta_->addItems({".80", ".85", ".90", ".95"});
    beta_->setPlaceholderText("1-Beta");
    beta_->setCurrentIndex(-1);
    Place(beta_, 2900, 1500, 2630, 340);
    // The estimator gets the index rather than the text, so it relies on the item order given
    // above; when the index returns to −1, the change is passed on as −1 too.
    connect(alpha_, &QComboBox::currentIndexChanged, this,
            [this](int item) { estimator_.ChooseAlpha(item); });
    connect(beta_, &QComboBox::currentIndexChanged, this,
            [this](int item) { estimator_.ChooseBeta(item); });

    struct Frame {
      const char* title;
      int left, width;
      const char *caption1, *name1, *caption2, *name2;
      int first;  // index into power_
    } frames[] = {
        {"Proportions (z-test)", 160, 2600, "Sample1 Proportion", "Text1", "Sample2 Proportion",
         "Text2", 0},
        {"Means (t-test)", 2900, 2630, "Difference of means", "Text3", "Estimated Std. Dev.",
         "Text4", 2},
    };
    // Captions span the box less 100 on each side, and fields sit 400 in, so they are width − 800
    // wide: 1800 in the 2600-wide proportions box.
    for (const Frame& f : frames) {
      auto* box = new QGroupBox(f.title, page);
      Place(box, f.left, 1950, f.width, 1550);
      Place(MakeCaption(box, f.caption1), 100, 260, f.width - 200, 240);
      // A field's tooltip is the same text as its caption.
      power_[f.first] = MakeField(box, f.name1, f.caption1);
      Place(power_[f.first], 400, 520, f.width - 800, 320);
      Place(MakeCaption(box, f.caption2), 100, 880, f.width - 200, 240);
      power_[f.first + 1] = MakeField(box, f.name2, f.caption2);
      Place(power_[f.first + 1], 400, 1140, f.width - 800, 320);
    }
    // The last field of either frame runs the same RunPower, which always reads all four fields.
    OnFieldEnter(power_[0], [this] { power_[1]->setFocus(); });
    OnFieldEnter(power_[1], [this] { RunPower(); });
    OnFieldEnter(power_[2], [this] { power_[3]->setFocus(); });
    OnFieldEnter(power_[3], [this] { RunPower(); });
  }
}

// Wraps each Return action so that line breaks are stripped from the field before the action runs;
// the lambda holds the field pointer and its own copy of the action.
void SummaryStatsWindow::OnFieldEnter(QLineEdit* field, std::function<void()> action) {
  connect(field, &QLineEdit::returnPressed, this, [field, action] {
    RemoveLineBreaks(field);
    action();
  });
}

// The shared ending of a successful run: shows the output text, appends the report to the output
// log, stores the report as the tab's result and saves the tab's text so that switching tabs back
// restores it.
void SummaryStatsWindow::PublishTabReport(int tab, const std::string& outputText,
                                          const std::string& report) {
  SetOutputText(outputText);
  services_.output.AppendToOutputLog(report);
  StoreTabResult(tab, report);
  // Read back from the box after SetOutputText, so the saved text is exactly what is shown.
  texts_.tabText[tab] = OutputText();
}

// ---------------------------------------------------------------- runs

void SummaryStatsWindow::RunMeanCi() {
  const MarginResult r =
      MarginOfErrorForMeans(S(confN_->text()), S(confMean_->text()), S(confStd_->text()));
  // Only NotNumeric sends the focus back to N; OneObservation leaves it where it was, and every
  // other status publishes.
  switch (r.status) {
    case MarginResult::Status::NotNumeric:
      Message(kNumbersOnlyTitle, kNumbersOnlyMessage);
      confN_->setFocus();
      return;
    case MarginResult::Status::OneObservation:
      Message(kOneObservationTitle, kOneObservationMessage);
      return;
    default: break;
  }
  PublishTabReport(kMeanCi, r.outputText, r.logReport);
  confN_->setFocus();
}

void SummaryStatsWindow::RunPropCi() {
  const MarginResult r = MarginOfErrorForProportions(S(propN_->text()), S(propP_->text()));
  // Each failing status shows its message and returns before the label or the report change, so
  // earlier results stay on show.
  switch (r.status) {
    case MarginResult::Status::NotNumeric:
      Message(kNumbersOnlyTitle, kNumbersOnlyMessage);
      propN_->setFocus();
      return;
    case MarginResult::Status::AboveOne:
      Message(kProportionTitle, kProportionAboveOneMessage);
      return;
    case MarginResult::Status::NoCases:
      Message(kProportionTitle, kProportionNoCasesMessage);
      return;
    case MarginResult::Status::Negative:
      Message(kProportionTitle, kProportionNegativeMessage);
      return;
    default: break;
  }
  label13_->setText(Q(r.standardError));
  PublishTabReport(kPropCi, r.outputText, r.logReport);
  propN_->setFocus();
}

void SummaryStatsWindow::RunZScore() {
  const ZScoreResult r = StandardScore(S(zText1_->text()), S(zText2_->text()), S(zText3_->text()));
  switch (r.status) {
    // A missing score clears the result quietly, with no message and no report.
    case ZScoreResult::Status::NoScore:
      label17_->clear();
      return;
    case ZScoreResult::Status::ZeroDeviation:
      // No z exists: nothing may stay on show that looks like one.
      label17_->clear();
      picture_->HideMarker();
      Message(kZeroDeviationTitle, kZeroDeviationMessage);
      zText3_->setFocus();
      return;
    default: break;
  }
  // Every status that gets this far shows a caption and a marker; only Reported also publishes and
  // returns the focus to Score.
  label17_->setText(Q(r.caption));
  picture_->ShowMarker(r.markerOffset);
  if (r.status != ZScoreResult::Status::Reported) return;
  // The one report serves as both the shown text and the logged text.
  PublishTabReport(kZScore, r.report, r.report);
  zText1_->setFocus();
}

void SummaryStatsWindow::RunSnSp() {
  const DiagnosticAccuracyResult r = DiagnosticAccuracy(S(acc_[0]->text()), S(acc_[1]->text()),
                                                        S(acc_[2]->text()), S(acc_[3]->text()));
  // Any bad cell gives a single message, leaves the totals unchanged and sends the focus back to
  // cell a.
  if (!r.ok) {
    Message(kCellsTitle, kCellsMessage);
    acc_[0]->setFocus();
    return;
  }
  totals_[0]->setText(Q(r.diseased));
  totals_[1]->setText(Q(r.nonDiseased));
  totals_[2]->setText(Q(r.testPositive));
  totals_[3]->setText(Q(r.testNegative));
  totals_[4]->setText(Q(r.total));
  // Either warning about an unknown ratio comes before the report, which is still published.
  if (r.positiveRatioUnknown) Message(kCellsTitle, kPositiveRatioMessage);
  if (r.negativeRatioUnknown) Message(kCellsTitle, kNegativeRatioMessage);
  PublishTabReport(kSnSp, r.outputText, r.logReport);
  acc_[0]->setFocus();
}

void SummaryStatsWindow::RunPower() {
  const auto r = estimator_.Run(S(power_[0]->text()), S(power_[1]->text()), S(power_[2]->text()),
                                S(power_[3]->text()));
  using Status = SampleSizeEstimator::RunResult::Status;
  switch (r.status) {
    // Stopped returns with no message and no report.
    case Status::Stopped: return;
    case Status::EqualProportions: Message(kProportionsTitle, kEqualProportionsMessage); return;
    case Status::ProportionOutOfRange: Message(kProportionsTitle, kProportionRangeMessage); return;
    case Status::NoLevels:
      Message(kProportionsTitle, kChooseLevelsMessage);
      (estimator_.zAlpha == 0 ? alpha_ : beta_)->setFocus();
      return;
    case Status::Reported: break;
  }
  PublishTabReport(kPower, r.outputText, r.logReport);
}

// Runs whichever tab is shown. On Sum Data it finishes the keyboard calculator's pending operation
// as Return in its field does; on the other tabs it calls the tab's Run and then moves the focus
// to the tab's first field, even after a failed run.
void SummaryStatsWindow::RunCurrentTab() {
  const int tab = CurrentTab();
  switch (tab) {
    case kSumData: {
      const CalculatorStep step = calculator_.Equals();
      // Only a completed step stores a Sum Data result, and that result is taken from the output
      // box.
      if (step.completed) StoreTabResult(kSumData, {});
      ShowCalculatorStep(step);
      FocusCalculatorField();
      return;
    }
    case kMeanCi: RunMeanCi(); confN_->setFocus(); break;
    case kPropCi: RunPropCi(); propN_->setFocus(); break;
    case kZScore: RunZScore(); zText1_->setFocus(); break;
    case kSnSp: RunSnSp(); acc_[0]->setFocus(); break;
    case kPower: RunPower(); break;
    default: return;
  }
  // Saved after every run, failed or not, so the tab's saved text always matches the box.
  texts_.tabText[tab] = OutputText();
}

// ---------------------------------------------------------------- Clear and templates

void SummaryStatsWindow::ShowBlankTemplate(int tab) {
  switch (tab) {
    case kMeanCi: SetOutputText(MeanMarginTemplate()); break;
    case kPropCi: SetOutputText(ProportionMarginTemplate()); break;
    case kSnSp: SetOutputText(DiagnosticAccuracyTemplate()); break;
    // Power's blank output is the sample-size text with both values at 0.
    case kPower: SetOutputText(SampleSizeOutput(0, 0)); break;
    default: break;  // the Z Score tab's output box stays hidden and empty
  }
}

// Clears one calculator tab's inputs, shows its blank template and puts the focus on its first
// field; Z Score has no template, so it clears its result and hides the marker instead, and Power
// sets no focus.
void SummaryStatsWindow::ResetOtherTab(int tab) {
  switch (tab) {
    case kMeanCi:
      confN_->clear();
      confMean_->clear();
      confStd_->clear();
      ShowBlankTemplate(tab);
      confN_->setFocus();
      break;
    case kPropCi:
      propN_->clear();
      propP_->clear();
      ShowBlankTemplate(tab);
      propN_->setFocus();
      break;
    case kZScore:
      zText1_->clear();
      zText2_->clear();
      zText3_->clear();
      label17_->clear();
      picture_->HideMarker();
      zText1_->setFocus();
      break;
    case kSnSp:
      for (QLineEdit* field : acc_) field->clear();
      ShowBlankTemplate(tab);
      acc_[0]->setFocus();
      break;
    case kPower:
      // Both levels drop back to none before the estimator resets, so any −1 change they pass on
      // comes before the reset.
      alpha_->setCurrentIndex(-1);
      beta_->setCurrentIndex(-1);
      estimator_.Reset();
      for (QLineEdit* field : power_) field->clear();
      ShowBlankTemplate(tab);
      break;
    default: break;
  }
}

// Picks the first input of each tab; on Sum Data that is the data entry field, not the calculator
// field.
void SummaryStatsWindow::FocusForTab(int tab) {
  switch (tab) {
    case kSumData: contText_->setFocus(); break;
    case kMeanCi: confN_->setFocus(); break;
    case kPropCi: propN_->setFocus(); break;
    case kZScore: zText1_->setFocus(); break;
    case kSnSp: acc_[0]->setFocus(); break;
    case kPower: alpha_->setFocus(); break;
    default: break;
  }
}

// ---------------------------------------------------------------- keyboard calculator

void SummaryStatsWindow::BuildCalculatorField(QWidget* page) {
  calcText_ = new QLineEdit(page);
  calcText_->setObjectName("CalcText1");
  // Read-only, so keys never edit the text directly; the event filter handles each key.
  calcText_->setReadOnly(true);
  calcText_->setMaxLength(50);
  calcText_->setAlignment(Qt::AlignRight);
  calcText_->setFrame(false);
  QFont f("Tahoma");
  f.setPointSize(12);
  calcText_->setFont(f);
  // Drawn in its background colour and lying under the output box: it shows
  // nothing and only holds the keyboard focus.
  QPalette pal = calcText_->palette();
  pal.setColor(QPalette::Text, pal.color(QPalette::Base));
  calcText_->setPalette(pal);
  Place(calcText_, 1400, 2200, 3000, 380);
  // Key presses and loss of focus here go to eventFilter, which sends the keys to
  // HandleCalculatorKey.
  calcText_->installEventFilter(this);
  // A fresh start for the shared state; the memory and the pad's tape stay.
  calculator_.Clear();
  // The same leading-space form that ShowCalculatorStep uses for numbers.
  calcText_->setText(" 0");
}

void SummaryStatsWindow::FocusCalculatorField() {
  calcText_->setFocus();
  // Keeps the cursor after the last character.
  calcText_->setCursorPosition(calcText_->text().size());
}

// zeroed wins over a display value, and a display value wins over the accumulator.
void SummaryStatsWindow::ShowCalculatorStep(const CalculatorStep& step) {
  // The field shows the entry after typing, the accumulator after an operation,
  // and "0 " when the display fell back to 0.
  if (step.zeroed)
    calcText_->setText("0 ");
  else if (step.display)
    calcText_->setText(" " + Q(*step.display));
  else
    calcText_->setText(" " + Q(NumberText(calculator_.accumulator)));
}

// Saves the status text from before the calculator only when no calculator caption is up or
// something else has replaced it, so repeated keys never save the calculator's own caption as the
// text to restore.
void SummaryStatsWindow::ShowCalculatorCaption(bool typingOperand) {
  if (calculatorCaption_.isEmpty() || StatusText() != calculatorCaption_) captionBeforeCalculator_ = StatusText();
  calculatorCaption_ = Q(KeyboardCalculatorCaption(calculator_, S(calcText_->text()), typingOperand));
  SetStatus(calculatorCaption_);
}

void SummaryStatsWindow::RestoreCaptionAfterCalculator() {
  // A caption set since (another tab's) stays.
  if (!calculatorCaption_.isEmpty() && StatusText() == calculatorCaption_) SetStatus(captionBeforeCalculator_);
  // Cleared so that the next calculator key saves the status text afresh.
  calculatorCaption_.clear();
}

// The return value goes back through eventFilter: true swallows the key, and only Tab and Backtab
// return false so that the focus can move.
bool SummaryStatsWindow::HandleCalculatorKey(QKeyEvent* key) {
  CalculatorStep step;
  bool typingOperand = false;
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;  // focus moves on as usual
    case Qt::Key_Return:
    case Qt::Key_Enter:
      step = calculator_.Equals();
      if (step.completed) StoreTabResult(kSumData, {});
      break;
    case Qt::Key_Escape: step = calculator_.Clear(); break;
    case Qt::Key_Backspace:
      step = calculator_.Backspace();
      typingOperand = true;
      break;
    default: {
      const QString text = key->text();
      if (text.size() != 1) return true;  // any other key does nothing
      // A character outside Latin-1 becomes 0, which matches no case below, so the key is
      // swallowed.
      const char c = text[0].toLatin1();
      if ((c >= '0' && c <= '9') || c == '.') {
        step = calculator_.Digit(c);
        typingOperand = true;
      } else if (c == '+') step = calculator_.Add();
      else if (c == '-') step = calculator_.Subtract();
      else if (c == '*') step = calculator_.Multiply();
      else if (c == '/') step = calculator_.Divide();
      else return true;
    }
  }
  // Each handled key updates the field, then the caption, which reads the field's new text, then
  // the focus.
  ShowCalculatorStep(step);
  ShowCalculatorCaption(typingOperand);
  FocusCalculatorField();
  return true;
}

void SummaryStatsWindow::ShowCalculator() {
  // The pad is made once, on first use, as a child of this window sharing calculator_, so keys and
  // pad work on the same state.
  if (!pad_) pad_ = new CalcPad(services_, calculator_, this);
  pad_->ShowAndFocus();
}

}  // namespace tarvelin

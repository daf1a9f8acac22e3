// The Summary Stats window's calculator tabs: Mean CI, Prop CI, Z Score, Sn/Sp
// and Power, and the keyboard calculator field of the Sum Data tab.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/summary/SummaryStatsWindow.h"

namespace tarvelin {
namespace {

QLineEdit* MakeField(QWidget* page, const char* name, const char* tooltip) {
  auto* field = new QLineEdit(page);
  field->setObjectName(name);
  field->setAlignment(Qt::AlignCenter);
  field->setToolTip(tooltip);
  return field;
}

QLabel* MakeCaption(QWidget* page, const char* text) {
  auto* caption = new QLabel(text, page);
  caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  return caption;
}

}  // namespace

void SummaryStatsWindow::BuildOtherTabs() {
  QWidget* page = pages_[kMeanCi];
  struct Field {
    const char* name;
    const char* caption;
    const char* tooltip;
    QLineEdit** member;
  } fields[] = {
      {"ConfN", "N", "Number of cases in sample", &confN_},
      {"ConfMean", "Mean", "Sample mean", &confMean_},
      {"ConfSTD", "Std Dev", "Sample standard deviation", &confStd_},
  };
  int left = 400;
  for (const Field& f : fields) {
    Place(MakeCaption(page, f.caption), left, 1450, 1400, 240);
    *f.member = MakeField(page, f.name, f.tooltip);
    Place(*f.member, left, 1720, 1400, 340);
    left += 1650;
  }
}

void SummaryStatsWindow::BuildCalculatorField(QWidget* page) {
  calcText_ = new QLineEdit(page);
  calcText_->setObjectName("CalcText1");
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
  calcText_->setText(" 0");
  Place(calcText_, 1400, 2200, 3000, 380);
  calcText_->installEventFilter(this);
}

void SummaryStatsWindow::ShowBlankTemplate(int) {}
void SummaryStatsWindow::ResetOtherTab(int) {}

void SummaryStatsWindow::FocusForTab(int tab) {
  switch (tab) {
    case kSumData: contText_->setFocus(); break;
    case kMeanCi: confN_->setFocus(); break;
    default: break;
  }
}

void SummaryStatsWindow::FocusCalculatorField() {
  calcText_->setFocus();
  calcText_->setCursorPosition(calcText_->text().size());
}

bool SummaryStatsWindow::HandleCalculatorKey(QKeyEvent*) { return false; }
bool SummaryStatsWindow::HandleFieldEnter(QObject*, QKeyEvent*) { return false; }

void SummaryStatsWindow::RunCurrentTab() {
  if (CurrentTab() == kSumData) FocusCalculatorField();
}

void SummaryStatsWindow::ShowCalculator() {}

}  // namespace tarvelin

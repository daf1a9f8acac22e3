// The Summary Stats window (Form1): six tabs of small calculators over a typed
// list of values, with a shared output box.
//
// The window is a fixed-size child of the main window. Its toolbar clears, copies
// and prints the selected tab's result; its tab control (`SSTab1`) holds the Sum
// Data list and the five calculators; one output box (`T1`) is moved from tab to
// tab and shows each tab's text, which is kept in `TabText` while another tab is
// shown. Every computation and report text comes from core/summary; this class
// reads the controls, calls the core and shows or logs what it returns.
//
// Controls carry the object names of the program's forms (`ContText1`,
// `ContList1`, `ConfN` ...), so that other windows and the tests can find them.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "app/datamodule/DataModuleReceiver.h"
#include "app/shell/CalculatorWindowFrame.h"
#include "core/calculator/CalculatorState.h"
#include "core/summary/SampleSize.h"
#include "core/summary/SumDataTab.h"
#include "core/summary/TabTexts.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QComboBox;

namespace tarvelin {

struct Services;
class CalcPad;
class ZCurvePicture;

class SummaryStatsWindow : public CalculatorWindowFrame, public SummaryListReceiver {
  Q_OBJECT
 public:
  enum Tab { kSumData = 0, kMeanCi = 1, kPropCi = 2, kZScore = 3, kSnSp = 4, kPower = 5 };

  explicit SummaryStatsWindow(Services& services, QWidget* parent = nullptr);
  ~SummaryStatsWindow() override;

  // The Run command for the selected tab.
  void RunCurrentTab();
  // Called each time the main window shows this module: focus to the keyboard
  // calculator, its prompt in the status caption, and the empty summary into an
  // empty output box.
  void ShowFromMainWindow();
  // Calculator > Show Calculator: the pop-up calculator pad with the focus in its entry.
  void ShowCalculator();

  // The summary of the Sum Data list: shown, stored for copy and print, handed to
  // the Mean CI fields and to the Chart window's side text. The Data Module calls
  // it after filling the list.
  void ComputeSummary();
  // The "Clear" action for the selected tab.
  void ResetTab() override;

  SumDataTab& SumData() { return sumData_; }
  // The program's one calculator state, shared by the keyboard field and the pad.
  CalculatorState& Calculator() { return calculator_; }
  // The pad, once it has been shown.
  CalcPad* Pad() const { return pad_; }
  const SampleSizeEstimator& Estimator() const { return estimator_; }
  const TabTexts& Texts() const { return texts_; }
  // Rebuilds the list box from the value list (after a transfer fills it).
  void RefreshValueList();

  // The Data Module's transfer into the Sum Data list.
  void FocusDataEntry() override;
  void ReceiveSummaryTransfer(const SummaryTransfer& transfer) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  std::string& TabTextSlot(int tab) override { return texts_.tabText[tab]; }
  const std::string& TabResultText(int tab) const override { return texts_.tabResultText[tab]; }
  void OnTabChanged(int tab) override;

 private:
  void BuildSumDataTab(QWidget* page);
  void BuildOtherTabs();
  void BuildCalculatorField(QWidget* page);
  // A tab first shown, or cleared, shows its blank template.
  void ShowBlankTemplate(int tab);
  void ResetOtherTab(int tab);
  void FocusForTab(int tab);
  void FocusCalculatorField();
  bool HandleCalculatorKey(QKeyEvent* key);
  // Shows the keyboard calculator's state in its (invisible) field.
  void ShowCalculatorStep(const CalculatorStep& step);
  // While the keyboard calculator is used the status caption shows its value; the
  // caption it replaced comes back when another control takes the focus.
  void ShowCalculatorCaption(bool typingOperand);
  void RestoreCaptionAfterCalculator();
  // Enter in a field of tabs 1 to 5: line breaks out, then `action`.
  void OnFieldEnter(QLineEdit* field, std::function<void()> action);

  // The runs of tabs 1 to 5.
  void RunMeanCi();
  void RunPropCi();
  void RunZScore();
  void RunSnSp();
  void RunPower();
  // A run's common end: its text shown, its report logged and kept for copy and print.
  void PublishTabReport(int tab, const std::string& outputText, const std::string& report);
  void StoreTabResult(int tab, const std::string& report);

  // Sum Data tab
  void OnEntry();
  void OnListClicked(QListWidgetItem* item);
  void OnListDoubleClicked(QListWidgetItem* item);
  void OnLogResults();
  void OnImport();
  void OnExport();
  void ResetSumData();

  SumDataTab sumData_;
  TabTexts texts_;

  QListWidget* contList_ = nullptr;   // ContList1
  QLineEdit* contText_ = nullptr;     // ContText1
  QLineEdit* calcText_ = nullptr;     // CalcText1
  QString calculatorCaption_;         // the caption the calculator shows, empty when none
  QString captionBeforeCalculator_;
  QLineEdit* confN_ = nullptr;
  QLineEdit* confMean_ = nullptr;
  QLineEdit* confStd_ = nullptr;
  QLineEdit* propN_ = nullptr;
  QLineEdit* propP_ = nullptr;
  QLabel* label13_ = nullptr;  // the proportion's standard error
  QLineEdit* zText1_ = nullptr;
  QLineEdit* zText2_ = nullptr;
  QLineEdit* zText3_ = nullptr;
  QLabel* label17_ = nullptr;  // the z score
  ZCurvePicture* picture_ = nullptr;
  std::array<QLineEdit*, 4> acc_{};      // AccText1..4: a, b, c, d
  std::array<QLabel*, 5> totals_{};      // Label51..55
  QComboBox* alpha_ = nullptr;
  QComboBox* beta_ = nullptr;
  std::array<QLineEdit*, 4> power_{};    // Text1..4

  CalculatorState calculator_;
  CalcPad* pad_ = nullptr;
  SampleSizeEstimator estimator_;
};

}  // namespace tarvelin

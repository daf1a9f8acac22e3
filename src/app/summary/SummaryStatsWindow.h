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

#include <QWidget>
#include <array>
#include <vector>

#include "app/datamodule/DataModuleReceiver.h"
#include "core/summary/SumDataTab.h"
#include "core/summary/TabTexts.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace tarvelin {

struct Services;

class SummaryStatsWindow : public QWidget, public SummaryListReceiver {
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
  void ResetTab();
  int CurrentTab() const;
  void SelectTab(int tab);

  SumDataTab& SumData() { return sumData_; }
  const TabTexts& Texts() const { return texts_; }
  // The output box's text with CR LF line ends.
  std::string OutputText() const;
  // Rebuilds the list box from the value list (after a transfer fills it).
  void RefreshValueList();

  // The Data Module's transfer into the Sum Data list.
  void FocusDataEntry() override;
  void ReceiveSummaryTransfer(const SummaryTransfer& transfer) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolbar();
  void BuildTabs();
  void BuildSumDataTab(QWidget* page);
  void BuildOtherTabs();
  void BuildCalculatorField(QWidget* page);
  void PlaceOutputBox(int tab);
  // A tab first shown, or cleared, shows its blank template.
  void ShowBlankTemplate(int tab);
  void ResetOtherTab(int tab);
  void FocusForTab(int tab);
  void FocusCalculatorField();
  bool HandleCalculatorKey(QKeyEvent* key);
  // Enter in a field of tabs 1 to 5: line breaks out, then the next field or a run.
  bool HandleFieldEnter(QObject* field, QKeyEvent* key);

  void SetOutputText(const std::string& text);
  void StoreTabResult(int tab, const std::string& report);
  void OnTabChanged(int tab);
  void OnToolbarClear();
  void OnToolbarCopy();
  void OnToolbarPrint();

  // Sum Data tab
  void OnEntry();
  void OnListClicked(QListWidgetItem* item);
  void OnListDoubleClicked(QListWidgetItem* item);
  void OnLogResults();
  void OnImport();
  void OnExport();
  void ResetSumData();

  // Positions a control given in window twips on a tab's page.
  void Place(QWidget* control, int left, int top, int width, int height);
  QWidget* MakePage(int tab);
  QLabel* AddHeading(QWidget* page, const QString& text);

  Services& services_;
  SumDataTab sumData_;
  TabTexts texts_;
  int shownTab_ = 0;

  QToolBar* toolbar_ = nullptr;
  QLabel* status_ = nullptr;      // Label15
  QTabWidget* tabs_ = nullptr;    // SSTab1
  QPlainTextEdit* output_ = nullptr;  // T1
  std::array<QWidget*, 6> pages_{};

  QListWidget* contList_ = nullptr;   // ContList1
  QLineEdit* contText_ = nullptr;     // ContText1
  QLineEdit* calcText_ = nullptr;     // CalcText1
  QLineEdit* confN_ = nullptr;
  QLineEdit* confMean_ = nullptr;
  QLineEdit* confStd_ = nullptr;
};

}  // namespace tarvelin

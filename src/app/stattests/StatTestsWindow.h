// The Statistical Tests window (Form3): classical tests from summary figures, in
// six tabs: T-Test, ANOVA, Z-Test, Chi-sq, Correlation and Regression.
//
// The window is a fixed-size child of the main window. Its toolbar clears, copies
// and prints the selected tab's result; its tab control (`SSTab1`) holds the
// fields of each test; one output box (`ST1`) is moved from tab to tab (hidden on
// the Correlation and Regression tabs) and shows each tab's text, which is kept in
// `TestTabText` while another tab is shown. Every computation and report text
// comes from core/stattests; this class reads the fields, calls the core and
// shows, logs and keeps what it returns.
//
// Controls carry the object names of the program's forms (`Text20`, `tx1`, `Ax1`,
// `PU1`, `C1R1`, `CText`, `List1`, `Text26` ...), so that other windows and the
// tests can find them.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/datamodule/DataModuleReceiver.h"
#include "app/shell/CalculatorWindowFrame.h"
#include "core/stattests/PairedCorrelation.h"
#include "core/stattests/StatTestsTexts.h"

class QChartView;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tarvelin {

struct Services;

class StatTestsWindow : public CalculatorWindowFrame, public PairedListReceiver {
  Q_OBJECT
 public:
  enum Tab { kTTest = 0, kAnova = 1, kZTest = 2, kChiSquare = 3, kCorrelation = 4, kRegression = 5 };

  explicit StatTestsWindow(Services& services, QWidget* parent = nullptr);
  ~StatTestsWindow() override;

  // The Run command for the selected tab; afterwards the output box's text is kept
  // in that tab's TestTabText slot.
  void RunCurrentTab();
  // Called each time the main window shows this module: focus to the first entry
  // box (`Text20`) when the first tab is shown.
  void ShowFromMainWindow();

  // The "Clear" action for the selected tab.
  void ResetTab() override;

  const StatTestsTexts& Texts() const { return texts_; }

  // The Data Module's transfer into VarY or VarX: the list, its caption and the
  // count are replaced, the entry box is emptied and focused; the other list is
  // not touched and the correlation is not run.
  void ReceivePairedTransfer(const PairedTransfer& transfer) override;
  void FocusDataEntry() override;
  // Rebuilds both list boxes and the count from Services::pairedData.
  void RefreshPairedLists();
  // Opens the "Charts" window with the pairs, as a click on the small chart does.
  void ShowEnlargedChart();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  std::string& TabTextSlot(int tab) override { return texts_.testTabText[tab]; }
  const std::string& TabResultText(int tab) const override { return texts_.tabResultText[tab]; }
  void OnTabChanged(int tab) override;

 private:
  struct EnterStep {
    QWidget* next = nullptr;     // the field Enter moves to
    int runTab = -1;             // the tab Enter runs, or -1
    QWidget* focusAfter = nullptr;  // where the focus goes after the run
  };

  void BuildTTestTab(QWidget* page);
  void BuildAnovaTab(QWidget* page);
  void BuildZTestTab(QWidget* page);
  void BuildChiSquareTab(QWidget* page);
  void BuildCorrelationTab(QWidget* page);
  void BuildRegressionTab(QWidget* page);

  QLineEdit* AddField(QWidget* parent, const char* name, int left, int top, int width,
                      const QString& tooltip = QString());
  QLabel* AddCaption(QWidget* parent, const QString& text, int left, int top, int width,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
  QLabel* AddResult(QWidget* parent, const char* name, int left, int top, int width);
  void Chain(const std::vector<QWidget*>& fields);
  QLineEdit* Field(const char* name) const;
  // The chi-square count cell of column i and row j (0-based): "C1R1" ... "C5R5".
  static QByteArray ChiSquareCellName(int i, int j);
  QLabel* Label(const char* name) const;

  void ShowBlankTemplate(int tab);
  void FocusForTab(int tab);
  bool HandleEnter(QObject* watched, QKeyEvent* key);
  bool FilterKey(QObject* watched, QKeyEvent* key);
  void RunTab(int tab);

  void RunTTest();
  void RunAnova();
  void RunZTest();
  void RunChiSquare();
  void RunCorrelation();
  void RunEstimation();

  void ResetTTest();
  void ResetAnova();
  void ResetZTest();
  void ResetChiSquare();
  void ResetCorrelation();
  void ResetRegression();

  // Correlation tab
  void TakeEntry();
  void OnPairClicked(QListWidgetItem* item, bool inY);
  void OnPairDoubleClicked(QListWidgetItem* item);
  void OpenDataModule(TransferTarget target, bool withPairs);
  void ShowPoints(const std::vector<std::pair<double, double>>& points);

  StatTestsTexts texts_;
  PairTarget target_ = PairTarget::Y;

  std::map<QObject*, EnterStep> enterSteps_;
  std::vector<QObject*> anovaNumberFields_;
  std::vector<QObject*> chiSquareCells_;

  QListWidget* list1_ = nullptr;  // VarY
  QListWidget* list2_ = nullptr;  // VarX
  QChartView* smallChart_ = nullptr;  // MSChart1
  std::vector<std::pair<double, double>> chartPoints_;  // the last correlation's valid pairs
};

}  // namespace tarvelin

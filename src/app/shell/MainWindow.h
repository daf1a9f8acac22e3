// The main window (MDIForm1): the module side panel, the client area that holds the
// module windows, the bottom bar with "Run Procedure", the main menus, the switching
// routine `ShowModule`, the routing of the Run command, start-up and shutdown.
#pragma once

#include <QMainWindow>
#include <array>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;

namespace tarvelin {

struct Services;
class SummaryStatsWindow;
class StatTestsWindow;
class GridWindow;
class OutputLogWindow;
class HelpViewer;
class WindowPlacement;

class MDIForm1 : public QMainWindow {
  Q_OBJECT
 public:
  enum Module { kDataGrid = 1, kSummaryStats = 2, kStatTests = 3, kRun = 4, kHelp = 5, kOutputLog = 6 };

  explicit MDIForm1(Services& services, QWidget* parent = nullptr);
  ~MDIForm1() override;

  // Start-up steps after construction: the stored sound setting, the windows shown,
  // and the command-line file opened.
  void StartUp(const QString& commandLineFile);

  void ShowModule(int n);
  void RunCommand();
  // "&Reset to default startup size": the normal (not maximised) window at the
  // start-up size, kept on its screen.
  void ResetToStartupSize();
  // The start-up size: 7620 x 6925 twips, or larger where a module window needs
  // more room to show all its controls whole, but never larger than `available`
  // (the screen's area without its panels).
  QSize StartupSize(const QRect& available) const;
  // Remembers the window's place in the settings and keeps it on screen.
  WindowPlacement* Placement() const { return placement_; }
  void PrintScreen();
  // Asks the shutdown questions; true when the program may end.
  bool QueryShutdown();
  // A file dropped on the window: the data grid is shown and opens it.
  void OpenDroppedFile(const QString& path);

  SummaryStatsWindow* SummaryStats() const { return form1_; }
  StatTestsWindow* StatTests() const { return form3_; }
  GridWindow* Grid() const { return gridwell_; }
  OutputLogWindow* OutputLog() const { return form4_; }
  HelpViewer* Help() const { return form2_; }
  QMdiArea* ClientArea() const { return mdi_; }
  QPushButton* RunButton() const { return command1_; }
  QAction* Action(const QString& objectName) const;
  QMenu* Menu(const QString& objectName) const;
  QLabel* PanelLabel(int index) const { return labels_[index]; }
  // Which module windows are shown (not hidden), by ShowModule number.
  bool IsModuleShown(int n) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  QWidget* BuildSidePanel();
  QWidget* BuildBottomBar();
  QMdiSubWindow* AddChild(QWidget* window);
  void FillClientArea(QMdiSubWindow* sub);
  // A fixed-size module window keeps its size and stands in the middle of the
  // client area (at its top-left corner when the area is smaller).
  void PlaceCentred(QMdiSubWindow* sub);
  void SetMainMenusForCalculators();
  void ClickPanelLabel(int index);
  void ToggleSound();
  // Takes a drag of a file over any part of the window; true when it did.
  bool DropOnWindow(QObject* watched, QEvent* event);

  Services& services_;
  QMdiArea* mdi_ = nullptr;
  SummaryStatsWindow* form1_ = nullptr;
  StatTestsWindow* form3_ = nullptr;
  GridWindow* gridwell_ = nullptr;
  OutputLogWindow* form4_ = nullptr;
  HelpViewer* form2_ = nullptr;
  QMdiSubWindow* subForm1_ = nullptr;
  QMdiSubWindow* subForm3_ = nullptr;
  QMdiSubWindow* subGrid_ = nullptr;
  QMdiSubWindow* subForm4_ = nullptr;
  QMdiSubWindow* subForm2_ = nullptr;
  QPushButton* command1_ = nullptr;
  QLabel* image2_ = nullptr;                 // the arrow beside the chosen label
  std::array<QLabel*, 5> labels_{};          // Label1, Label2, Label3, Label4, Label8
  std::array<QLabel*, 5> pictures_{};        // Image3, Image4, Image5, Image6, Image1
  int hoveredLabel_ = -1;
  QWidget* sidePanel_ = nullptr;
  QWidget* bottomBar_ = nullptr;
  WindowPlacement* placement_ = nullptr;
};

}  // namespace tarvelin

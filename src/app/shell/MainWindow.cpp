// The main window: side panel, client area, bottom bar, menus, module switching,
// the Run command, start-up and shutdown.
#include "app/shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "app/datasheet/GridWindow.h"
#include "app/help/HelpViewer.h"
#include "app/output/OutputLogWindow.h"
#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "app/shell/WindowPlacement.h"
#include "app/stattests/StatTestsWindow.h"
#include "app/summary/SummaryStatsWindow.h"

namespace tarvelin {
namespace {

// The least start-up size; StartupSize grows it to what the module windows need.
constexpr int kStartWidthTwips = 7620;
constexpr int kStartHeightTwips = 6925;
// The module pictures are 1200 twips wide, so centring them leaves (1755 - 1200) / 2 = 277 twips
// on each side.
constexpr int kPanelWidthTwips = 1755;
constexpr int kBottomBarTwips = 520;
// The side panel's label colours: dark grey at rest, red under the mouse.
const QColor kDarkGrey(64, 64, 64);
const QColor kHoverRed(255, 0, 0);

// runEnabled decides whether the Run Procedure button is enabled while the module is shown.
struct PanelEntry {
  const char* name;
  const char* caption;
  int module;
  bool runEnabled;
};
// Index i is shared by labels_[i], pictures_[i], kPictureNames[i], ModulePicture's colour and
// drawing, and the Module menu's ClickPanelLabel(i) entries, so reordering the entries has to keep
// all of these in step.
const PanelEntry kPanel[5] = {
    {"Label1", " Summary Stats ", MDIForm1::kSummaryStats, true},
    {"Label2", " Statistical Tests ", MDIForm1::kStatTests, true},
    {"Label3", " Data Grid ", MDIForm1::kDataGrid, true},
    {"Label4", " Output Log ", MDIForm1::kOutputLog, false},
    {"Label8", "Help ", MDIForm1::kHelp, false},
};
const char* const kPictureNames[5] = {"Image3", "Image4", "Image5", "Image6", "Image1"};

// Returns -1 for a module with no panel entry, such as kRun, and ShowModule then leaves the panel
// as it is.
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
  const QColor colours[5] = {QColor(230, 126, 34), QColor(52, 120, 196), QColor(46, 150, 90),
                             QColor(120, 90, 170), QColor(200, 60, 60)};
  const QColor c = colours[index];
  p.setPen(QPen(c.darker(130), size / 32.0 + 1));
  p.setBrush(c.lighter(170));
  const QRectF box(size * 0.08, size * 0.08, size * 0.84, size * 0.84);
  p.drawRoundedRect(box, size * 0.1, size * 0.1);
  p.setBrush(c);
  switch (index) {
    case 0:  // bars of a summary
      for (int i = 0; i < 4; ++i) {
        // (i * 7) % 4 gives 0, 3, 2, 1 for i = 0 to 3, so the bars stand 0.2, 0.59, 0.46 and 0.33
        // of the size tall.
        const double h = size * (0.2 + 0.13 * ((i * 7) % 4));
        p.drawRect(QRectF(size * (0.2 + i * 0.16), size * 0.82 - h, size * 0.11, h));
      }
      break;
    case 1: {  // a bell curve
      QPainterPath path;
      path.moveTo(size * 0.15, size * 0.8);
      for (int i = 0; i <= 40; ++i) {
        // x runs from -3 to 3 in 40 steps. At i = 20, x is 0, and the curve reaches its peak at
        // 0.8 - 0.55 = 0.25 of the size from the top.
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
      // Lines at 0.4 and 0.6 of the size split the square into three by three cells.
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
  p.setBrush(QColor(230, 126, 34));
  QPolygonF arrow;
  // A right-pointing triangle in the same orange as the first module's colour.
  arrow << QPointF(size * 0.15, size * 0.2) << QPointF(size * 0.85, size * 0.5) << QPointF(size * 0.15, size * 0.8);
  p.drawPolygon(arrow);
  return pm;
}

void SetLabelColour(QLabel* label, const QColor& colour) {
  // Replaces the label's whole style sheet; the transparent background keeps the white panel
  // showing through.
  label->setStyleSheet(QString("color: %1; background: transparent;").arg(colour.name()));
}

}  // namespace

MDIForm1::MDIForm1(Services& services, QWidget* parent) : QMainWindow(parent), services_(services) {
  setObjectName("MDIForm1");
  setWindowTitle("Tarvelin");
  // Message boxes get the main window as their parent from now on; the destructor undoes this.
  if (services_.dialogs) services_.dialogs->SetParentWindow(this);

  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(BuildSidePanel());
  mdi_ = new QMdiArea(central);
  mdi_->setObjectName("ClientArea");
  mdi_->setBackground(palette().brush(QPalette::Dark));  // the application-workspace colour
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Resizes of the client area reach eventFilter, which refits or re-centres the module windows.
  mdi_->viewport()->installEventFilter(this);
  row->addWidget(mdi_, 1);
  outer->addLayout(row, 1);
  outer->addWidget(BuildBottomBar());
  setCentralWidget(central);

  // Start-up step 1: the module windows are loaded hidden.
  form1_ = new SummaryStatsWindow(services_);
  form3_ = new StatTestsWindow(services_);
  gridwell_ = new GridWindow(services_);
  form4_ = new OutputLogWindow(services_);
  form2_ = new HelpViewer(services_);
  subForm1_ = AddChild(form1_);
  subForm3_ = AddChild(form3_);
  subGrid_ = AddChild(gridwell_);
  subForm4_ = AddChild(form4_);
  subForm2_ = AddChild(form2_);

  BuildMenus();

  // These callbacks let other windows switch modules, close the program, open the calculator or
  // show help; the destructor clears them.
  services_.showModule = [this](int n) { ShowModule(n); };
  services_.exitProgram = [this] { close(); };
  services_.showCalculator = [this] { form1_->ShowCalculator(); };
  services_.showHelpTopic = [this](const QString& keyword) {
    ShowModule(kHelp);
    form2_->ShowTopic(keyword);
  };

  // Start-up step 2: the place of the last run, else the start-up size, centred;
  // Summary Stats in the client area.
  placement_ = new WindowPlacement(this, services_.settings, "MDIForm1", WindowPlacement::Keep::SizeAndPosition);
  if (!placement_->Restored()) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    resize(StartupSize(avail));
    // Centres the window on the screen's available area; without a primary screen the size alone
    // is set.
    if (avail.isValid()) move(avail.center() - rect().center());
  }
  PlaceCentred(subForm1_);

  // A file dropped anywhere on the window opens in the data grid, over the text
  // boxes' own dropping of text as well.
  setAcceptDrops(true);
  // Every event in the application passes through eventFilter; DropOnWindow keeps only those aimed
  // at widgets in this window.
  qApp->installEventFilter(this);
}

MDIForm1::~MDIForm1() {
  services_.showModule = nullptr;
  services_.exitProgram = nullptr;
  services_.showCalculator = nullptr;
  services_.showHelpTopic = nullptr;
  // The dialogs' parent is cleared only while it is still this window.
  if (services_.dialogs && services_.dialogs->ParentWindow() == this) services_.dialogs->SetParentWindow(nullptr);
}

QMdiSubWindow* MDIForm1::AddChild(QWidget* window) {
  // Frameless, so each module window looks like part of the client area.
  QMdiSubWindow* sub = mdi_->addSubWindow(window, Qt::FramelessWindowHint);
  // A window without an object name gives its sub-window its title as the name.
  sub->setObjectName(window->objectName().isEmpty() ? window->windowTitle() : window->objectName());
  sub->setWindowTitle(window->windowTitle());
  sub->hide();
  return sub;
}

void MDIForm1::FillClientArea(QMdiSubWindow* sub) {
  // Never smaller than the module window's controls need: a smaller client area
  // scrolls instead of squeezing them over one another.
  const QWidget* module = sub->widget();
  // For example, with a 600x400 viewport and a module that needs 700x300, the sub-window becomes
  // 700x400 and the client area scrolls sideways.
  const QSize least = module ? module->minimumSizeHint().expandedTo(module->minimumSize()) : QSize();
  sub->setGeometry(QRect(QPoint(0, 0), mdi_->viewport()->size().expandedTo(least)));
}

void MDIForm1::PlaceCentred(QMdiSubWindow* sub) {
  sub->adjustSize();
  const QSize area = mdi_->viewport()->size();
  // The zero bounds keep the top-left corner visible when the window is larger than the client
  // area.
  sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 2));
}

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
    // Labels stand 330 twips apart: at 640, 970, 1300, 1630 and 1960 twips down.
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
    picture->setGeometry(TwipsToPixels((kPanelWidthTwips - 1200) / 2), TwipsToPixels(2500), size, size);
    // Only the picture of the module being shown is visible; it starts as Summary Stats.
    picture->setVisible(i == 0);
    pictures_[i] = picture;
  }
  image2_ = new QLabel(sidePanel_);
  image2_->setObjectName("Image2");
  const int arrow = TwipsToPixels(240);
  image2_->setPixmap(ArrowPicture(arrow));
  // The arrow sits 30 twips above its label; ShowModule moves it only up and down.
  image2_->setGeometry(TwipsToPixels(60), labels_[0]->y() - TwipsToPixels(30), arrow, arrow);
  return sidePanel_;
}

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
  // The Run button and Image7 are placed by eventFilter whenever the bar is resized, not here.
  bottomBar_->installEventFilter(this);
  return bottomBar_;
}

void MDIForm1::BuildMenus() {
  auto menu = [this](const char* name, const char* caption) {
    QMenu* m = menuBar()->addMenu(caption);
    m->setObjectName(name);
    // The menu's action gets the same name, so Action can find it among the menu bar's actions.
    m->menuAction()->setObjectName(name);
    return m;
  };
  auto entry = [this](QMenu* m, const char* name, const char* caption, auto handler) {
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    // A handler may take the triggered signal's checked flag, as the Notes and Date entries do.
    connect(a, &QAction::triggered, this, handler);
    return a;
  };

  QMenu* file = menu("MnuFile", "&File");
  // Open, Save As and Export stay disabled until ShowModule shows the Output Log.
  entry(file, "MnuFileOpen", "&Open", [this] { form4_->Open(); })->setEnabled(false);
  entry(file, "MnuFileSaveAs", "&Save As", [this] { form4_->Save(); })->setEnabled(false);
  entry(file, "MnuFileExport", "&Export to Word", [this] { form4_->ExportToWord(); })->setEnabled(false);
  entry(file, "MnuFilePrint", "&Print Screen", [this] { PrintScreen(); });
  file->addSeparator();
  entry(file, "MnuFileExit", "E&xit Tarvelin", [this] { close(); })->setShortcut(QKeySequence("Ctrl+Q"));

  QMenu* module = menu("MnuModule", "&Module");
  entry(module, "MnuModuleSummary", "&Summary Stats", [this] { ClickPanelLabel(0); });
  entry(module, "MnuModuleTests", "&Statistical Tests", [this] { ClickPanelLabel(1); });
  entry(module, "MnuModuleGrid", "&Data Grid", [this] { ClickPanelLabel(2); });
  entry(module, "MnuModuleOutput", "&Output Log", [this] { ClickPanelLabel(3); });
  entry(module, "MnuModuleHelp", "&Help", [this] { ClickPanelLabel(4); });

  QMenu* edit = menu("MnuEdit", "&Edit");
  entry(edit, "MnuEditCopy", "&Copy", [this] { form4_->Copy(); });
  entry(edit, "MnuEditPaste", "&Paste", [this] { form4_->Paste(); });
  entry(edit, "MnuEditClear", "C&lear", [this] { form4_->Clear(); });
  // The Edit menu shows only while the Output Log is shown.
  edit->menuAction()->setVisible(false);

  QMenu* run = menu("MnuRun", "&Run");
  entry(run, "MnuRunRun", "&Run Procedure", [this] { RunCommand(); })->setShortcut(QKeySequence("Ctrl+R"));

  QMenu* options = menu("MnuOptions", "&Options");
  // The check mark is set from ToggleSoundEffects' result, not flipped by the click alone.
  QAction* sound = entry(options, "MnuOptionsSound", "Sound Effects &Off", [this] { ToggleSound(); });
  sound->setCheckable(true);
  entry(options, "MnuOptionsReset", "&Reset to default startup size", [this] { ResetToStartupSize(); });
  QAction* notes = entry(options, "MnuOptionsNotes", "Put &notes caption on printed output (default)",
                         [this](bool on) { services_.options.notesCaption = on; });
  notes->setCheckable(true);
  notes->setChecked(true);
  QAction* date = entry(options, "MnuOptionsDate", "Put &date on printed output (default)",
                        [this](bool on) { services_.options.datePrint = on; });
  date->setCheckable(true);
  date->setChecked(true);
  // The grid window's menu toggles the same notes and date options: show their
  // state whenever the menu opens, so that a toggle here starts from it.
  connect(options, &QMenu::aboutToShow, this, [this, notes, date] {
    notes->setChecked(services_.options.notesCaption);
    date->setChecked(services_.options.datePrint);
  });

  QMenu* calc = menu("MnuCalculator", "Calculator");
  entry(calc, "MnuCalculatorShow", "&Show Calculator", [this] { form1_->ShowCalculator(); });

  QMenu* help = menu("MnuHelp", "&Help");
  // An empty keyword passed to showHelpTopic.
  entry(help, "MnuHelpHelp", "&Help with Tarvelin", [this] { services_.showHelpTopic(QString()); });
  help->addSeparator();
  entry(help, "MnuHelpUninstall", "&Uninstall Information",
        [this] { services_.showHelpTopic("uninstalling Tarvelin"); });
  help->addSeparator();
  entry(help, "MnuHelpUpdates", "&Check for Updates", [this] { RunUpdater(services_); });
  // Hidden until the maker's web site exists.
  entry(help, "MnuHelpWeb", "Tarvelin on the &Web", [this] { OpenMakerWebSite(services_); })
      ->setVisible(!services_.webAddress.isEmpty());
  help->addSeparator();
  entry(help, "MnuHelpAbout", "&About Tarvelin", [this] { ShowAboutBox(services_, this); });
}

QAction* MDIForm1::Action(const QString& objectName) const {
  // Only the main menus: module windows have actions of their own.
  for (QAction* a : menuBar()->findChildren<QAction*>())
    if (a->objectName() == objectName) return a;
  return nullptr;
}

QMenu* MDIForm1::Menu(const QString& objectName) const { return menuBar()->findChild<QMenu*>(objectName); }

bool MDIForm1::IsModuleShown(int n) const {
  // Any other number, kRun included, counts as not shown.
  switch (n) {
    case kDataGrid: return !subGrid_->isHidden();
    case kSummaryStats: return !subForm1_->isHidden();
    case kStatTests: return !subForm3_->isHidden();
    case kHelp: return !subForm2_->isHidden();
    case kOutputLog: return !subForm4_->isHidden();
    default: return false;
  }
}

// The menus for the two calculator windows: Edit hidden, the file entries disabled, Print Screen
// shown, Run shown.
void MDIForm1::SetMainMenusForCalculators() {
  Menu("MnuEdit")->menuAction()->setVisible(false);
  Action("MnuFileSaveAs")->setEnabled(false);
  Action("MnuFileOpen")->setEnabled(false);
  Action("MnuFileExport")->setEnabled(false);
  QAction* print = Action("MnuFilePrint");
  print->setVisible(true);
  print->setEnabled(true);
  print->setText("Print Screen");
  Menu("MnuRun")->menuAction()->setVisible(true);
}

void MDIForm1::ShowModule(int n) {
  setWindowTitle("Tarvelin");
  // kRun leaves the menu bar, the side panel and the shown window as they are.
  if (n != kRun) {
    // The data grid's own menu bar stands in for the main menus while it is shown.
    menuBar()->setVisible(n != kDataGrid);
    const int index = PanelIndexOfModule(n);
    if (index >= 0) {
      image2_->move(image2_->x(), labels_[index]->y() - TwipsToPixels(30));
      for (int i = 0; i < 5; ++i) pictures_[i]->setVisible(i == index);
      // Output Log and Help disable the Run button; the other three panel modules enable it.
      command1_->setEnabled(kPanel[index].runEnabled);
    }
  }
  switch (n) {
    case kDataGrid:
      subForm1_->hide();
      subForm2_->hide();
      subForm3_->hide();
      subForm4_->hide();
      FillClientArea(subGrid_);
      // The data grid's file title is added to the title reset above.
      setWindowTitle("Tarvelin - " + gridwell_->FileTitle());
      subGrid_->show();
      mdi_->setActiveSubWindow(subGrid_);
      gridwell_->setFocus();
      break;
    case kSummaryStats:
      subForm2_->hide();
      subForm3_->hide();
      subForm4_->hide();
      subGrid_->hide();
      // Not needed for the data grid, whose own menu bar replaces the main menus while it is
      // shown.
      SetMainMenusForCalculators();
      PlaceCentred(subForm1_);
      subForm1_->show();
      mdi_->setActiveSubWindow(subForm1_);
      form1_->ShowFromMainWindow();
      break;
    case kStatTests:
      subForm1_->hide();
      subForm2_->hide();
      subForm4_->hide();
      subGrid_->hide();
      SetMainMenusForCalculators();
      PlaceCentred(subForm3_);
      subForm3_->show();
      mdi_->setActiveSubWindow(subForm3_);
      form3_->ShowFromMainWindow();
      break;
    case kRun:
      RunCommand();
      break;
    case kHelp:
      subForm1_->hide();
      FillClientArea(subForm2_);
      subForm2_->show();
      mdi_->setActiveSubWindow(subForm2_);
      subForm3_->hide();
      subForm4_->hide();
      subGrid_->hide();
      Menu("MnuEdit")->menuAction()->setVisible(false);
      Action("MnuFileSaveAs")->setEnabled(false);
      Action("MnuFileOpen")->setEnabled(false);
      Action("MnuFileExport")->setEnabled(false);
      Action("MnuFilePrint")->setVisible(false);
      break;
    case kOutputLog: {
      // Moved before the log is shown, so it opens at the latest output.
      form4_->MoveCaretToLatestOutput();
      subForm1_->hide();
      subForm2_->hide();
      subForm3_->hide();
      FillClientArea(subForm4_);
      subGrid_->hide();
      QMenu* edit = Menu("MnuEdit");
      edit->menuAction()->setVisible(true);
      edit->setEnabled(true);
      Action("MnuFileSaveAs")->setEnabled(true);
      Action("MnuFileOpen")->setEnabled(true);
      Action("MnuFileExport")->setEnabled(true);
      QAction* print = Action("MnuFilePrint");
      print->setEnabled(true);
      print->setVisible(true);
      print->setText("Print");
      // Run has nothing to act on in the Output Log.
      Menu("MnuRun")->menuAction()->setVisible(false);
      subForm4_->show();
      mdi_->setActiveSubWindow(subForm4_);
      form4_->TextBox()->setFocus();
      break;
    }
    default:
      break;
  }
}

void MDIForm1::RunCommand() {
  // Asks Summary Stats, Statistical Tests and the data grid in that order. With the Output Log or
  // Help shown, nothing runs.
  if (!subForm1_->isHidden()) form1_->RunCurrentTab();
  else if (!subForm3_->isHidden()) form3_->RunCurrentTab();
  else if (!subGrid_->isHidden()) gridwell_->RunProcedures();
}

void MDIForm1::ResetToStartupSize() {
  // Leaves a maximised or minimised state first, so that the resize takes effect.
  showNormal();
  resize(StartupSize(AvailableAreaFor(frameGeometry())));
  if (placement_) placement_->KeepOnScreen();
}

QSize MDIForm1::StartupSize(const QRect& available) const {
  // The room around the client area, and each module window's least room: the
  // data grid brings its own menu bar in place of the main menus.
  const int frame = 2 * mdi_->frameWidth();
  const int menus = menuBar()->sizeHint().height();
  QSize needed(0, 0);
  for (QMdiSubWindow* sub : {subForm1_, subForm3_, subGrid_, subForm4_, subForm2_}) {
    const QWidget* module = sub->widget();
    const QSize least = module->minimumSizeHint().expandedTo(module->minimumSize());
    // The data grid brings its own menu bar, so no main-menu height is counted above it.
    const int above = sub == subGrid_ ? 0 : menus;
    // For example, a 117 px panel, 2 px of frame and a 400x300 module, with 20 px of menus and a
    // 35 px bottom bar, need 519x357 px.
    needed = needed.expandedTo(QSize(sidePanel_->minimumWidth() + frame + least.width(),
                                     above + bottomBar_->minimumHeight() + frame + least.height()));
  }
  QSize size = needed.expandedTo(TwipsSize(kStartWidthTwips, kStartHeightTwips));
  if (!available.isValid()) return size;
  // Where the screen is too short (or too narrow), the client area scrolls: room
  // for its scroll bar keeps the other direction from scrolling as well.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // A window taller than the screen gets a vertical scroll bar; adding its width keeps that bar
  // from also forcing a horizontal one. The same holds the other way round.
  if (size.height() > available.height()) size.rwidth() += bar;
  if (size.width() > available.width()) size.rheight() += bar;
  return size.boundedTo(available.size());
}

void MDIForm1::PrintScreen() {
  // The Output Log prints its own text; the calculators print an image of their window; the data
  // grid and Help print nothing.
  if (!subForm4_->isHidden()) {
    form4_->Print();
    return;
  }
  QWidget* target = !subForm1_->isHidden() ? static_cast<QWidget*>(form1_)
                    : !subForm3_->isHidden() ? static_cast<QWidget*>(form3_)
                                             : nullptr;
  if (!target) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!services_.dialogs->ChoosePrinter(printer, "Print", false)) return;
  if (!PrintWidgetImage(printer, target)) {
    services_.dialogs->Message("Printer Error",
                               "The printer is not accepting the print request.  Your printer software may be "
                               "corrupted.  If the problem continues, you may want to reinstall the printer "
                               "software.");
  }
}

void MDIForm1::ClickPanelLabel(int index) {
  ShowModule(kPanel[index].module);
  // The clicked label keeps the red it got when the mouse entered it.
  for (int i = 0; i < 5; ++i)
    if (i != index) SetLabelColour(labels_[i], kDarkGrey);
}

void MDIForm1::ToggleSound() {
  // A store that cannot be written leaves the option changed for this run.
  Action("MnuOptionsSound")->setChecked(ToggleSoundEffects(services_));
}

void MDIForm1::StartUp(const QString& commandLineFile) {
  // Step 3: the run options start on; step 4: the stored sound setting.
  services_.options = RunOptions{};
  Action("MnuOptionsSound")->setChecked(LoadSoundSetting(services_));
  Action("MnuOptionsNotes")->setChecked(true);
  Action("MnuOptionsDate")->setChecked(true);
  // Step 6: Summary Stats and the main window are shown.
  ShowModule(kSummaryStats);
  show();
  // Step 7: a data file named on the command line is opened in the data grid.
  if (!commandLineFile.isEmpty()) {
    // The grid is shown first, so that the open's messages appear over it.
    ShowModule(kDataGrid);
    gridwell_->OpenFile(commandLineFile);
  }
}

bool MDIForm1::QueryShutdown() {
  // The data grid may refuse, as its QueryClose decides; then the program stays open.
  if (!gridwell_->QueryClose()) return false;
  if (services_.output.HasUnsavedLog()) {
    const auto answer = services_.dialogs->Message("Warning!", "Do you wish to save the contents of the Output Viewer?",
                                                   Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Warning);
    if (answer == Dialogs::Answer::Cancel) return false;
    if (answer == Dialogs::Answer::Yes) {
      // Yes shows the log and starts Save, then still cancels this close, so the user has to close
      // again afterwards.
      ClickPanelLabel(3);
      form4_->Save();
      return false;
    }
  }
  return true;
}

void MDIForm1::closeEvent(QCloseEvent* event) {
  if (QueryShutdown()) event->accept();
  else event->ignore();
}


void MDIForm1::OpenDroppedFile(const QString& path) {
  ShowModule(kDataGrid);
  // Uses OpenPath, while a command-line file goes through OpenFile.
  gridwell_->OpenPath(path);
}

bool MDIForm1::DropOnWindow(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Drags over other top-level windows, such as dialogs, are left alone.
  if (!widget || widget->window() != this) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const QString path = GridWindow::DroppedFile(drop->mimeData());
  // When the drag is not a file GridWindow accepts, the event goes on, and text boxes handle
  // dropped text as usual.
  if (path.isEmpty()) return false;
  // Accepting on enter and move shows the drop as allowed; only the Drop itself opens the file.
  drop->acceptProposedAction();
  // The file opens once the drop is over: its questions and dialogs must not keep
  // the program the file came from waiting.
  if (type == QEvent::Drop)
    QMetaObject::invokeMethod(this, [this, path] { OpenDroppedFile(path); }, Qt::QueuedConnection);
  // Swallowing the event keeps a text box from also inserting the dropped file's text.
  return true;
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event) {
  // Drops come first, since the application-wide filter sees every widget's events.
  if (DropOnWindow(watched, event)) return true;
  if (mdi_ && watched == mdi_->viewport() && event->type() == QEvent::Resize) {
    // The full-size module windows follow the client area, which also changes when
    // the main menus give way to the data grid's own.
    for (QMdiSubWindow* sub : {subGrid_, subForm4_, subForm2_})
      if (sub) FillClientArea(sub);
    // The fixed-size ones stay in the middle.
    for (QMdiSubWindow* sub : {subForm1_, subForm3_})
      if (sub) PlaceCentred(sub);
    // Returns false so that the viewport still handles its own resize.
    return false;
  }
  if (watched == bottomBar_ && event->type() == QEvent::Resize) {
    // The button keeps 180 twips from the right edge, its picture 80 twips left of it.
    const int x = bottomBar_->width() - TwipsToPixels(180) - command1_->width();
    command1_->move(x, (bottomBar_->height() - command1_->height()) / 2);
    if (auto* pic = bottomBar_->findChild<QLabel*>("Image7"))
      pic->move(x - TwipsToPixels(80) - pic->width(), (bottomBar_->height() - pic->height()) / 2);
    return false;
  }
  for (int i = 0; i < 5; ++i) {
    if (watched != labels_[i]) continue;
    if (event->type() == QEvent::Enter) {
      for (int k = 0; k < 5; ++k) SetLabelColour(labels_[k], k == i ? kHoverRed : kDarkGrey);
      // The click sound plays only when the hover moves to a different label. Leaving resets
      // hoveredLabel_ to -1, so going back onto the same label plays it again.
      if (hoveredLabel_ != i) services_.SoundEffect("clickerx.wav");
      hoveredLabel_ = i;
    } else if (event->type() == QEvent::Leave) {
      SetLabelColour(labels_[i], kDarkGrey);
      hoveredLabel_ = -1;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      ClickPanelLabel(i);
    }
    // Hover and click events still reach the label.
    return false;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace tarvelin

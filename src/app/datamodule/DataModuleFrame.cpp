// The Data Module window's frame: its construction, its menus, its toolbar and its
// controls (the captions, the three lists over the table and the edit box), placed
// in twips.
#include "app/datamodule/DataModuleWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include "app/datamodule/DataModuleListModel.h"
#include "app/platform/Twips.h"

namespace tarvelin {
namespace {

// Window layout, in twips.
constexpr int kWindowWidth = 4575;
// Heights in this table are twips; the menu bar takes 0 to 300, the toolbar 300 to 680, and the
// controls start at 720, so every control sits below both bars.
constexpr int kWindowHeight = 3780;

}  // namespace

DataModuleWindow::DataModuleWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
  setObjectName("DataModule");
  setWindowTitle("Data Module");
  setFixedSize(TwipsSize(kWindowWidth, kWindowHeight - 400));  // the frame's caption takes the rest
  // The smaller font is set on the window before any child is built, so the captions, lists,
  // buttons and edit box created here all pick it up.
  QFont dialogFont = font();
  dialogFont.setPointSizeF(8);
  setFont(dialogFont);
  // The three builders only create and place children, so their order does not change the layout;
  // the menu bar and toolbar are placed at fixed tops, not stacked by a layout.
  BuildMenus();
  BuildToolbar();
  BuildControls();
}

// Every control is placed by absolute geometry converted from twips; there is no layout manager,
// so moving one control means changing its numbers here.
void DataModuleWindow::Place(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(TwipsRect(left, top, width, height));
}

void DataModuleWindow::BuildMenus() {
  menuBar_ = new QMenuBar(this);
  // A native menu bar could be moved out of the window on some platforms, and then the twips
  // geometry below would not apply; keeping it non-native keeps it inside the frame.
  menuBar_->setNativeMenuBar(false);
  Place(menuBar_, 0, 0, kWindowWidth, 300);
  QMenu* file = menuBar_->addMenu("&File");
  file->setObjectName("MnuFile");
  struct Entry {
    QMenu* menu;
    const char* name;
    const char* text;
    // The File menu's Close returns to Summary Stats, while the toolbar's Close returns to
    // whichever module opened the window; the two are different slots.
    void (DataModuleWindow::*slot)();
  } entries[] = {
      {file, "MnuFileImport", "&Import data", &DataModuleWindow::Import},
      {file, "MnuFileExport", "&Export Data", &DataModuleWindow::Export},
      {file, "MnuFileClose", "&Close", &DataModuleWindow::CloseToSummaryStats},
  };
  for (const Entry& e : entries) {
    QAction* action = e.menu->addAction(e.text);
    // Object names are what Action() looks up, so renaming an entry here changes what callers of
    // Action() find.
    action->setObjectName(e.name);
    connect(action, &QAction::triggered, this, e.slot);
  }
  QMenu* help = menuBar_->addMenu("&Help");
  help->setObjectName("MnuHelp");
  QAction* helpEntry = help->addAction("&Help with data module");
  helpEntry->setObjectName("MnuHelpDataModule");
  connect(helpEntry, &QAction::triggered, this, &DataModuleWindow::ShowHelp);
}

void DataModuleWindow::BuildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("Toolbar1");
  toolbar_->setMovable(false);
  // No icons are set, so the toolbar shows the captions as text.
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Place(toolbar_, 0, 300, kWindowWidth, 380);
  struct Button {
    const char* key;
    const char* caption;
    const char* tooltip;
    void (DataModuleWindow::*slot)();
  } buttons[] = {
      {"Import", "Import", "Import existing data file", &DataModuleWindow::Import},
      {"Export", "Export", "Export current data file", &DataModuleWindow::Export},
      {"Clear", "Clear", "Clear data list contents", &DataModuleWindow::Clear},
      {"Help", "Help", "Open help", &DataModuleWindow::ShowHelp},
      {"Close", "Close", "Close data module", &DataModuleWindow::CloseToModule},
  };
  for (const Button& b : buttons) {
    QAction* action = toolbar_->addAction(b.caption);
    action->setObjectName(b.key);
    action->setToolTip(b.tooltip);
    connect(action, &QAction::triggered, this, b.slot);
  }
}

void DataModuleWindow::BuildControls() {
  cases_ = new QLabel(this);
  cases_->setObjectName("Label1");
  Place(cases_, 120, 720, 2100, 240);
  variables_ = new QLabel(this);
  variables_->setObjectName("Label2");
  Place(variables_, 2280, 720, 2200, 240);

  auto* heading = new QLabel("Variable ->", this);
  heading->setObjectName("Label3");
  Place(heading, 120, 960, 1400, 220);

  // Three 1400-twip columns with 60-twip gaps: 120 to 1520, 1580 to 2980, 3040 to 4440, which ends
  // inside the window's 4575 width.
  constexpr int kColumnLeft[3] = {120, 1580, 3040};
  constexpr int kColumnWidth = 1400;
  for (std::size_t i = 0; i < 3; ++i) {
    auto* name = new QLabel(this);
    name->setObjectName(QString("VarName%1").arg(i + 1));
    name->setFrameShape(QFrame::Panel);
    name->setFrameShadow(QFrame::Sunken);
    // Plain text keeps a variable name that looks like markup from being rendered as rich text.
    name->setTextFormat(Qt::PlainText);
    Place(name, kColumnLeft[i], 1180, kColumnWidth, 260);
    names_[i] = name;

    // The three models read the same shared table and differ only in which variable each shows;
    // ShowVariables later points them at the current variable and its two neighbours.
    auto* model = new DataModuleListModel(state_.Table(), this);
    auto* list = new QListView(this);
    list->setObjectName(QString("List%1").arg(i + 1));
    list->setModel(model);
    list->setUniformItemSizes(true);
    // Cells are never edited in place; every change goes through the edit box and SaveEdit.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    Place(list, kColumnLeft[i], 1460, kColumnWidth, 1120);
    models_[i] = model;
    lists_[i] = list;
  }
  // Only the middle list takes clicks; the two beside it follow its selected line.
  for (std::size_t i : {0u, 2u}) {
    lists_[i]->setFocusPolicy(Qt::NoFocus);
    lists_[i]->setSelectionMode(QAbstractItemView::NoSelection);
  }
  QListView* middle = lists_[1];
  middle->setToolTip("Click to edit");
  QPalette blue = middle->palette();
  blue.setColor(QPalette::Text, Qt::blue);
  middle->setPalette(blue);
  // A click passes only its row; SelectRow checks the range and fills the edit box.
  connect(middle, &QListView::clicked, this, [this](const QModelIndex& index) { SelectRow(index.row()); });

  auto* editCaption = new QLabel("Edit Selection >", this);
  editCaption->setObjectName("Label4");
  Place(editCaption, 120, 2660, 1340, 300);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("Text1");
  edit_->setToolTip("Press ENTER key or Save Edit button to save edits");
  Place(edit_, 1460, 2640, 1700, 320);
  // The event filter lets eventFilter refuse a typed comma before it reaches the box.
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::returnPressed, this, &DataModuleWindow::SaveEdit);
  auto* save = new QPushButton("< Save Edit", this);
  save->setObjectName("Command4");
  save->setToolTip("Save edit");
  Place(save, 3220, 2630, 1260, 340);
  connect(save, &QPushButton::clicked, this, &DataModuleWindow::SaveEdit);

  struct Button {
    const char* name;
    const char* caption;
    const char* tooltip;
    int left, width;
    void (DataModuleWindow::*slot)();
  } buttons[] = {
      {"Command1", "<", "Previous Variable", 120, 800, &DataModuleWindow::PreviousVariable},
      {"Command2", "Transfer Data", "Transfer data to statistics module", 1580, 1400, &DataModuleWindow::TransferData},
      {"Command3", ">", "Next Variable", 3680, 800, &DataModuleWindow::NextVariable},
  };
  for (const Button& b : buttons) {
    auto* button = new QPushButton(b.caption, this);
    button->setObjectName(b.name);
    button->setToolTip(b.tooltip);
    Place(button, b.left, 3030, b.width, 340);
    connect(button, &QPushButton::clicked, this, b.slot);
  }
}

// Finds an action by the object name given in the menu and toolbar tables; a name that matches no
// action gives nullptr.
QAction* DataModuleWindow::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

// Reads the display text of each row of one column's model (index 0 to 2, unchecked), so a column
// showing no variable gives an empty list.
QStringList DataModuleWindow::ListLines(int index) const {
  QStringList lines;
  const DataModuleListModel* model = models_[static_cast<std::size_t>(index)];
  for (int row = 0; row < model->rowCount(); ++row) lines << model->data(model->index(row), Qt::DisplayRole).toString();
  return lines;
}

}  // namespace tarvelin

// The Split Data dialog's lists and its Run.
#include "app/editing/SplitDataDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "app/platform/QtHelpers.h"
#include "app/datasheet/GridWindow.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/editing/SplitData.h"
#include "core/editing/Transformations.h"

namespace tarvelin {

// Builds and runs the Split Data dialog, which saves the chosen variables of the grid's sheet to a
// new file. The left list shows the sheet's variables, and currentIds_[j - 1] holds variable j's
// stable id. The right list starts with a "None" row, so chosen row k pairs with index k - 1 of
// selection_ (columns) and chosenIds_ (ids). Add and Remove change all three together, and
// FollowVariables rebuilds columns and names from the ids whenever the grid's variables change or
// its sheet is replaced. Run saves the selected columns to the path the user picks.
SplitData::SplitData(GridWindow& grid, Services& services, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), grid_(grid), services_(services) {
  setObjectName("SplitData");
  setWindowTitle("Split Data");
  setModal(false);

  auto* band = new QWidget(this);
  band->setAutoFillBackground(true);
  band->setStyleSheet("background-color: rgb(192, 192, 255);");
  auto* bandLayout = new QGridLayout(band);
  auto* picture = new QLabel(band);
  picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
  info_ = new QPlainTextEdit(band);
  info_->setObjectName("SplitInfo");
  info_->setReadOnly(true);
  info_->setFrameShape(QFrame::NoFrame);
  info_->setFixedHeight(TwipsToPixels(900));
  bandLayout->addWidget(picture, 0, 0);
  bandLayout->addWidget(info_, 0, 1);

  current_ = new QListWidget(this);
  current_->setObjectName("CurrentList");
  chosen_ = new QListWidget(this);
  chosen_->setObjectName("NewList");
  auto* add = new QPushButton(this);
  add->setObjectName("AddButton");
  add->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  add->setToolTip("Add selected variable to new list");
  auto* remove = new QPushButton(this);
  remove->setObjectName("RemoveButton");
  remove->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  remove->setToolTip("Remove selected variable from new list");
  auto* run = new QPushButton("Run", this);
  run->setObjectName("RunButton");
  auto* close = new QPushButton("Close", this);
  close->setObjectName("CloseButton");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("HelpButton");
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);

  auto* layout = new QGridLayout(this);
  layout->addWidget(band, 0, 0, 1, 3);
  layout->addWidget(new QLabel("Current File Variables", this), 1, 0);
  layout->addWidget(new QLabel("New File Variables", this), 1, 2);
  layout->addWidget(current_, 2, 0, 3, 1);
  layout->addWidget(add, 2, 1);
  layout->addWidget(remove, 3, 1);
  layout->addWidget(chosen_, 2, 2, 3, 1);
  layout->addWidget(rule, 5, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {run, close, help}) buttons->addWidget(b);
  layout->addLayout(buttons, 6, 0, 1, 3);

  connect(add, &QPushButton::clicked, this, [this] { Add(); });
  connect(remove, &QPushButton::clicked, this, [this] { Remove(); });
  connect(run, &QPushButton::clicked, this, [this] { Run(); });
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  connect(help, &QPushButton::clicked, this, [this] { ShowHelpTopic(services_, "split data module"); });
  // Double-clicking "None" resets the new file's list.
  connect(chosen_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // Only the "None" row resets the list. Rows from 1 are deleted, keeping "None" at row 0, and
    // both parallel vectors are emptied with them.
    if (chosen_->row(item) != 0) return;
    while (chosen_->count() > 1) delete chosen_->takeItem(1);
    selection_.clear();
    chosenIds_.clear();
  });
  // Both signals call FollowVariables, which does nothing while the dialog is hidden.
  connect(&grid_, &GridWindow::variableListsChanged, this, [this] { FollowVariables(); });
  connect(&grid_, &GridWindow::sheetReplaced, this, [this] { FollowVariables(); });

  resize(TwipsSize(4545, 4860).expandedTo(sizeHint()));
}

void SplitData::FillCurrentList() {
  current_->clear();
  currentIds_.clear();
  const DataSheet& sheet = grid_.Sheet();
  for (const std::string& item : grid_.Variables().ListBoxItems()) current_->addItem(Q(item));
  // The ids are stored in column order, so FollowVariables can find the id under a list row r at
  // index r - 1.
  for (int j = 1; j <= sheet.Variables(); ++j) currentIds_.push_back(sheet.VariableId(j));
}

void SplitData::Open() {
  chosen_->clear();
  selection_.clear();
  chosenIds_.clear();
  FillCurrentList();
  // "None" is added last, after the clear, so it sits at row 0 and each chosen variable at row k.
  chosen_->addItem("None");
  info_->setPlainText(Q(kSplitInfoText));
  // Centres the dialog on the primary screen when one exists; without a screen, the dialog opens
  // where it was.
  if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  show();
  raise();
  activateWindow();
}

void SplitData::Add() {
  const int p = current_->currentRow();
  // Row 0 and rows past the last variable are refused.
  if (p <= 0 || p > grid_.Sheet().Variables()) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectVariableText));
    return;
  }
  // Each Add counts toward the limit, including a variable that is already in the list.
  if (static_cast<int>(selection_.size()) >= kSplitDataMaxVariables) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSplitTooManyText));
    return;
  }
  chosen_->addItem(Q(grid_.Sheet().Name(p)));
  selection_.push_back(p);
  chosenIds_.push_back(grid_.Sheet().VariableId(p));
}

void SplitData::Remove() {
  const int k = chosen_->currentRow();
  if (k <= 0) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectVariableText));
    return;
  }
  delete chosen_->takeItem(k);
  // Row k of chosen_ is index k - 1 in both vectors because of the "None" row; for example,
  // removing row 2 erases index 1.
  selection_.erase(selection_.begin() + (k - 1));
  chosenIds_.erase(chosenIds_.begin() + (k - 1));
}

void SplitData::FollowVariables() {
  if (!isVisible()) return;  // the next opening starts afresh
  const DataSheet& sheet = grid_.Sheet();
  const int row = current_->currentRow();
  // The id under the left selection is saved before the refill; row 0, or a row with no id, keeps
  // 0.
  const std::uint64_t currentId = row >= 1 && row <= static_cast<int>(currentIds_.size()) ? currentIds_[static_cast<std::size_t>(row - 1)] : 0;
  FillCurrentList();
  // A saved id selects the variable's new row, or row 0 if the variable is gone. Without an id,
  // row 0 stays selected and any other row clears the selection (-1).
  if (row >= 0) current_->setCurrentRow(currentId ? sheet.VariableOfId(currentId) : row == 0 ? 0 : -1);

  QStringList gone;
  // Walking from the back lets entries be erased without shifting indices still to visit; index i
  // pairs with row i + 1 of chosen_.
  for (std::size_t i = chosenIds_.size(); i-- > 0;) {
    const int column = sheet.VariableOfId(chosenIds_[i]);
    QListWidgetItem* item = chosen_->item(static_cast<int>(i) + 1);
    if (column == 0) {
      gone.prepend(item->text());
      delete chosen_->takeItem(static_cast<int>(i) + 1);
      selection_.erase(selection_.begin() + static_cast<std::ptrdiff_t>(i));
      chosenIds_.erase(chosenIds_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Surviving entries take their variable's current column and name, so moves and renames are
    // followed.
    selection_[i] = column;
    item->setText(Q(sheet.Name(column)));
  }
  // A new sheet (New, Open, an import) simply empties the list.
  if (!gone.isEmpty() && !grid_.Variables().NewSheet()) {
    // The same variable may have been added more than once, so each name is listed only once.
    gone.removeDuplicates();
    services_.dialogs->Message("Split Data", "These variables are no longer in the data sheet and were taken off the "
                                             "new file list: " + gone.join(", "));
  }
}

void SplitData::Run() {
  if (selection_.empty()) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kNeedOneVariableText));
    return;
  }
  const QString path = services_.ChooseSaveFile("DataFile", "Save", services_.SaveFolder(), "Morvane files (*.gwd)|*.gwd", "gwd");
  // An empty path means the save dialog was cancelled.
  if (path.isEmpty()) return;
  // When SettleFileEncoding returns false, the run stops before anything is written.
  if (!grid_.SettleFileEncoding()) return;
  WriteResult written;
  {
    // The wait cursor covers only the write.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    written = SaveSplitDataFile(grid_.Sheet(), selection_, QFile::encodeName(path).toStdString());
    QApplication::restoreOverrideCursor();
  }
  // A failed write reports through WithWriteFailure and shows no completion message.
  if (!written) {
    services_.dialogs->Message("Error", Q(WithWriteFailure("The new file could not be written.", written)));
    return;
  }
  // The completion message gives both the file name and its absolute path.
  services_.dialogs->Message(Q(kOperationCompletedTitle),
                             Q(SplitDataCompletedText(QFileInfo(path).fileName().toStdString(),
                                                      QFileInfo(path).absoluteFilePath().toStdString())));
}

}  // namespace tarvelin

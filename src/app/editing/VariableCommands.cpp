// Connecting the grid window's variable commands to their dialogs, and the data
// dictionary report.
#include "app/editing/VariableCommands.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLocale>

#include "app/datasheet/GridWindow.h"
#include "app/editing/DataFormatDialog.h"
#include "app/editing/DataRecodeDialog.h"
#include "app/editing/SplitDataDialog.h"
#include "app/procedures/GridProcedures.h"
#include "app/procedures/ProcedurePanels.h"
#include "app/shell/Services.h"
#include "core/editing/DataDictionary.h"
#include "core/output/OutputBuffers.h"

namespace tarvelin {

namespace {

// A time pattern without its time-zone field ("t", "(t)", "[t]") and the blanks
// and comma that set it off; quoted text stays as it is.
QString TimeWithoutZone(QString pattern) {
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (c == '\'') quoted = !quoted;
    if (quoted || c != 't') continue;
    qsizetype start = i;
    qsizetype end = i;
    while (end < pattern.size() && pattern.at(end) == 't') ++end;
    if (start > 0 && end < pattern.size() &&
        ((pattern.at(start - 1) == '(' && pattern.at(end) == ')') || (pattern.at(start - 1) == '[' && pattern.at(end) == ']'))) {
      --start;
      ++end;
    }
    while (start > 0 && (pattern.at(start - 1).isSpace() || pattern.at(start - 1) == ',')) --start;
    if (start == 0)
      while (end < pattern.size() && pattern.at(end).isSpace()) ++end;
    pattern.remove(start, end - start);
    i = start - 1;
  }
  return pattern;
}

// The general date form: the short date and the long time, without a time zone.
QString GeneralDate(const QDateTime& when) {
  const QLocale locale;
  return locale.toString(when.date(), QLocale::ShortFormat) + " " +
         locale.toString(when.time(), TimeWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

}  // namespace

VariableCommands::VariableCommands(GridWindow& grid, Services& services)
    : QObject(&grid), grid_(grid), services_(services) {
  setObjectName("VariableCommands");
  auto on = [this](const char* action, auto&& slot) {
    if (QAction* a = grid_.Action(action)) connect(a, &QAction::triggered, this, slot);
  };
  using Mode = DataRecode::Mode;
  on("MnuGridFormatVariables", [this] { OpenFormatDialog(); });
  on("MnuGridFormatDictionary", [this] { ShowDictionary(); });
  on("MnuGridEditSplit", [this] { OpenSplitData(); });
  on("MnuGridFormatRecode", [this] { Transformations().Open(Mode::Recode, grid_.CurrentVariable()); });
  on("MnuGridFormatCompute", [this] { Transformations().Open(Mode::Compute, grid_.CurrentVariable()); });
  on("MnuGridFormatCombine", [this] { Transformations().Open(Mode::Combine); });
  on("MnuGridFormatDates", [this] { Transformations().Open(Mode::CompareDates); });
  on("MnuGridFormatTrim", [this] { Transformations().Open(Mode::Trim, grid_.CurrentVariable()); });
  // The toolbar's Compute and Trim open the same modes without selecting a variable.
  on("TbGridCompute", [this] { Transformations().Open(Mode::Compute); });
  on("TbGridTrim", [this] { Transformations().Open(Mode::Trim); });
  on("MnuGridEditFind", [this] { Transformations().Open(Mode::Find, grid_.CurrentVariable()); });
  on("MnuGridEditReplace", [this] { Transformations().Open(Mode::Replace, grid_.CurrentVariable()); });

  // "List Variables" on the procedure panel opens the dialog in its List Variables
  // mode; the listing reads the panel's control condition and clears the charts.
  if (GridProcedures* procedures = grid_.Procedures()) {
    connect(procedures, &GridProcedures::listVariablesChosen, this, [this, procedures] {
      DataRecode& dialog = Transformations();
      dialog.SetListRunner([procedures](const ListVariablesRequest& request) { return procedures->ListVariables(request); });
      dialog.Open(Mode::ListVariables);
    });
    // A click in the panel's variable, dependent or independent list brings the open
    // transformation dialog to the front.
    connect(procedures->Panels(), &ProcedurePanels::variableListClicked, this, [this] {
      if (recode_) recode_->BringForward();
    });
  }
}

DataFormat* VariableCommands::FormatDialog() const { return format_.data(); }
SplitData* VariableCommands::SplitDialog() const { return split_.data(); }

VariableCommands* VariableCommands::Of(GridWindow& grid) { return grid.findChild<VariableCommands*>("VariableCommands"); }

DataRecode& VariableCommands::Transformations() {
  if (!recode_) recode_ = new DataRecode(grid_, services_, &grid_);
  return *recode_;
}

void VariableCommands::OpenFormatDialog() {
  if (!format_) format_ = new DataFormat(grid_, services_, &grid_);
  format_->LoadCurrentVariable();
  format_->show();
  format_->raise();
  format_->activateWindow();
}

void VariableCommands::OpenSplitData() {
  if (!split_) split_ = new SplitData(grid_, services_, &grid_);
  split_->Open();
}

void VariableCommands::ShowDictionary() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DataFileInfo& info = grid_.FileInfo();
  DictionaryFileTexts file;
  file.title = info.title;
  if (info.size) file.size = std::to_string(*info.size);
  if (info.time) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(info.time->time_since_epoch()).count();
    file.modified = GeneralDate(QDateTime::fromSecsSinceEpoch(seconds)).toStdString();
  }
  const std::string report =
      DataDictionaryReport(grid_.Sheet(), file, GeneralDate(QDateTime::currentDateTime()).toStdString());
  services_.output.AppendToOutputLog(report);
  grid_.ShowOutputText(report + std::string(PageBreakSeparator));
  if (services_.options.showOutput) grid_.ShowTab(GridWindow::kOutputTab);
  grid_.SetNotes(QString::fromUtf8(kDictionaryCompletedText.data(), static_cast<qsizetype>(kDictionaryCompletedText.size())));
  grid_.SetCurrentCell(1, 1);
  QApplication::restoreOverrideCursor();
}

}  // namespace tarvelin

// The grid window's variable commands: the format dialog, the data dictionary,
// the transformation dialog's entry points (Recode, Compute, Combine, Compare
// Dates, Trim, Find, Replace) and Split Data, connected to the window's menu
// entries. One instance lives as a child of the grid window.
#pragma once

#include <QObject>
#include <QPointer>

namespace tarvelin {

struct Services;
class DataFormat;
class DataRecode;
class GridWindow;
class SplitData;

class VariableCommands : public QObject {
  Q_OBJECT
 public:
  VariableCommands(GridWindow& grid, Services& services);

  // The instance of a grid window.
  static VariableCommands* Of(GridWindow& grid);

  void OpenFormatDialog();
  void ShowDictionary();
  void OpenSplitData();
  // The transformation dialog, made on first use.
  DataRecode& Transformations();

  DataFormat* FormatDialog() const;
  SplitData* SplitDialog() const;

 private:
  GridWindow& grid_;
  Services& services_;
  QPointer<DataFormat> format_;
  QPointer<DataRecode> recode_;
  QPointer<SplitData> split_;
};

}  // namespace tarvelin

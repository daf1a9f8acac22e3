// The "Open Spreadsheet" dialog: every workbook (.xlsx, .ods) opened in the grid
// goes through it. It lists the workbook's sheets (the list is locked when there
// is only one), shows the first rows of the chosen sheet as the table starts, and
// lets the user confirm whether the first row holds the variable names (checked
// when it holds words over columns of values, as the core guesses). It reads only
// the preview; the open itself is the grid window's.
//
// Like the "Data File Format" dialog it is window-modal but does not block: "Ok"
// emits openRequested with the choices and closes it.
#pragma once

#include <QDialog>
#include <QStringList>

#include "core/datasheet/DataFileKind.h"
#include "core/datasheet/WorkbookFile.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tarvelin {

class SpreadsheetDialog : public QDialog {
  Q_OBJECT
 public:
  // The workbook being opened.
  struct Source {
    QString path;
    QString title;
    DataFileKind kind = DataFileKind::Xlsx;
  };

  explicit SpreadsheetDialog(QWidget* parent = nullptr);

  // Fills the dialog for a workbook with these sheets and shows it, with the first
  // sheet chosen.
  void Start(const Source& source, const QStringList& sheets);

  const Source& OpenSource() const { return source_; }
  WorkbookSettings Settings() const;

  QComboBox* SheetList() const { return sheets_; }
  QCheckBox* NamesBox() const { return names_; }
  QTableWidget* PreviewTable() const { return preview_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Rows shown in the preview.
  static constexpr int kPreviewRows = 8;

 signals:
  void openRequested(const tarvelin::WorkbookSettings& settings);

 private:
  void SheetChosen(int sheet);

  Source source_;
  bool filling_ = false;
  QComboBox* sheets_ = nullptr;
  QCheckBox* names_ = nullptr;
  QLabel* note_ = nullptr;
  QTableWidget* preview_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace tarvelin

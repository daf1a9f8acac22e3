// The format dialog (DataFormat, "Format Variables and Values"): one variable's
// name, label, eight value labels and missing-value definition, with Copy Format
// and Paste Format between variables. OK writes the boxes into the variable of the
// grid's current column at that moment.
#pragma once

#include <QDialog>
#include <array>

#include "core/editing/VariableFormatBoxes.h"

class QLineEdit;
class QPushButton;

namespace tarvelin {

struct Services;
class GridWindow;

class DataFormat : public QDialog {
  Q_OBJECT
 public:
  DataFormat(GridWindow& grid, Services& services, QWidget* parent = nullptr);

  // Fills every box from the grid's current column.
  void LoadCurrentVariable();

  // The 24 boxes in the order Enter moves through them.
  const std::array<QLineEdit*, 24>& Boxes() const { return boxes_; }
  QPushButton* Button(const char* name) const;

  // Copy Format's buffer, kept for the whole run.
  static CopiedFormat& Copied();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  VariableFormatBoxes ReadBoxes() const;
  void FillBoxes(const VariableFormatBoxes& boxes);
  void Ok();

  GridWindow& grid_;
  Services& services_;
  std::array<QLineEdit*, 24> boxes_{};
  QLineEdit* name_ = nullptr;
  QLineEdit* label_ = nullptr;
  std::array<QLineEdit*, 8> values_{};
  std::array<QLineEdit*, 8> labels_{};
  std::array<QLineEdit*, 6> missing_{};
  QPushButton* paste_ = nullptr;
};

}  // namespace tarvelin

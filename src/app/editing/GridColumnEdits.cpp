// Applying column edits to the grid window's sheet.
#include "app/editing/GridColumnEdits.h"

#include "app/datasheet/GridWindow.h"

namespace tarvelin {

ColumnEdit ApplySheetEdit(GridWindow& grid, const ColumnEdit& edit) {
  ColumnEdit inverse = ApplyColumnEdit(grid.Sheet(), grid.History(), edit);
  grid.Sheet().SetSheetChanged(true);
  grid.SheetRebuilt();
  grid.UpdateSheetStatus();
  return inverse;
}

}  // namespace tarvelin

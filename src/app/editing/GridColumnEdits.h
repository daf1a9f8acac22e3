// The one path by which the variable commands (the transformations, Replace and its
// Undo, the format dialog) change the data grid's sheet: a column edit applied
// through the grid window.
#pragma once

#include "core/editing/ColumnEdit.h"

namespace tarvelin {

class GridWindow;

// Applies the edit to the grid's sheet through the grid's edit path (one step of
// Edit Grid > Undo), marks the sheet changed, redraws the grid, rebuilds the
// variable lists and refreshes the status bar. Returns the inverse edit (what the
// transformation dialog's own Undo applies).
ColumnEdit ApplySheetEdit(GridWindow& grid, const ColumnEdit& edit);

}  // namespace tarvelin

// The one path by which the variable commands (the transformations, Replace and its
// Undo, the format dialog) change the data grid's sheet, and the date reading of
// the user's regional settings.
#pragma once

#include "core/editing/ColumnEdit.h"
#include "core/editing/DateReading.h"

namespace tarvelin {

class GridWindow;

// Applies the edit to the grid's sheet through the grid's edit path (one step of
// Edit Grid > Undo), marks the sheet changed, redraws the grid, rebuilds the
// variable lists and refreshes the status bar. Returns the inverse edit (what the
// transformation dialog's own Undo applies).
ColumnEdit ApplySheetEdit(GridWindow& grid, const ColumnEdit& edit);

// The order of day, month and year in the user's short date format, with its own
// separators and ending; the C (POSIX) locale reads month first.
DateReading LocaleDateReading();

}  // namespace tarvelin

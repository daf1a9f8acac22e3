// Crosstabulation of the data grid: the records counted by the text of the
// dependent variable (rows) and of the independent variable (columns), categories
// in ascending text order and shown by their value labels, with row, column and
// total percentages, the chi-square test of independence, Cramer's V, Pearson's
// contingency coefficient, Goodman and Kruskal's three lambdas and the share of
// cells with a small expected count.
#pragma once

#include "core/procedures/GridProcedure.h"

namespace tarvelin {

GridProcedureResult RunCrosstabs(const GridProcedureInput& input);

}  // namespace tarvelin

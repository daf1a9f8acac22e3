// One-way analysis of variance of the data grid with Bonferroni comparisons: the
// records are grouped by the text of the independent variable (groups in
// ascending text order), and the report gives each group's size, mean and
// deviation, the ANOVA table with F and p, and every ordered pair of groups with
// the difference of means, its standard error and the Bonferroni-adjusted p.
#pragma once

#include "core/procedures/GridProcedure.h"

namespace tarvelin {

GridProcedureResult RunOneWayAnova(const GridProcedureInput& input);

}  // namespace tarvelin

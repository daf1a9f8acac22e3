// The date reading of the user's regional settings: how the transformations read a
// typed or stored date.
#pragma once

#include "core/editing/DateReading.h"

namespace tarvelin {

// The order of day, month and year in the user's short date format, with its own
// separators and ending; the C (POSIX) locale reads month first.
DateReading LocaleDateReading();

}  // namespace tarvelin

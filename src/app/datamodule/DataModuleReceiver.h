// The two kinds of list the Data Module's Transfer Data fills, as the windows that
// own them see it. The Summary Stats window implements SummaryListReceiver and the
// Statistical Tests window PairedListReceiver; each hands itself to the Data Module
// when its Import or Export button opens it. A transfer arrives as plain data
// (core/datamodule/DataModuleTransfer.h) that the receiver only has to apply.
#pragma once

#include "core/datamodule/DataModuleTransfer.h"

namespace tarvelin {

class DataModuleReceiver {
 public:
  virtual ~DataModuleReceiver() = default;
  // Puts the focus into the module's data entry box (ContText1 or CText).
  virtual void FocusDataEntry() = 0;
};

class SummaryListReceiver : public DataModuleReceiver {
 public:
  // Applies a transfer to the Sum Data tab:
  // - `emptyList`: empty the list box, the values and their count, the entry box
  //   and the latest report;
  // - `clearAfterSummary`: set ClearAfterSummary;
  // - Done: the values become SummaryValueList (one list line each, as plain text)
  //   and `title` becomes SummaryTitle;
  // - `runSummary`: focus the entry box and run ComputeSummary.
  // The Data Module has already shown the transfer's message and hidden itself.
  virtual void ReceiveSummaryTransfer(const SummaryTransfer& transfer) = 0;
};

class PairedListReceiver : public DataModuleReceiver {
 public:
  // Applies a successful transfer to VarY (target 2) or VarX (target 3): the list
  // and its list box are replaced by the values (one line each, -999999 included),
  // the pair count becomes the number of values, the entry box is emptied and the
  // list's caption becomes `caption`; then the entry box gets the focus. The other
  // list is not touched and no correlation is run.
  virtual void ReceivePairedTransfer(const PairedTransfer& transfer) = 0;
};

}  // namespace tarvelin

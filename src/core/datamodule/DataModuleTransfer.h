// Transfer Data: what the Data Module hands to the module that opened it, as plain
// data the receiving window only has to apply.
//
// `TransferTarget` names the receiving list: 1 the Summary Stats value list, 2 the
// VarY list and 3 the VarX list of the Statistical Tests window. The current
// variable's records (rows 1..N; row 0 is its name and is never a value) go to the
// target:
// - to Summary Stats only the numeric cells, in record order, under the title
//   "Variable: " + name + CR LF CR LF;
// - to VarY or VarX one value per record, -999999 (the missing-value marker of the
//   paired lists) for a cell that is not a number.
// A transfer is refused when there are no records, or when neither of the first two
// records holds a number; to Summary Stats, two empty first records also set
// `ClearAfterSummary` and run the summary on the emptied list.
//
// This file also builds the tables the two modules' Export buttons put into the
// Data Module.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/datamodule/DataListFile.h"
#include "core/datamodule/DataModuleTable.h"
#include "core/summary/SumDataTab.h"

namespace tarvelin {

enum class TransferTarget { SummaryList = 1, VarY = 2, VarX = 3 };

// The missing-value marker of the paired lists.
inline constexpr double kPairedMissingValue = -999999.0;
// The Summary Stats value list counts its values in a 16-bit signed integer.
inline constexpr int kSummaryListCapacity = kMaxSummaryValues;

struct SummaryTransfer {
  enum class Outcome {
    NoData,              // N = 0: message only, nothing changes
    TooManyValues,       // more numeric values than the list holds: message only
    MissingFirstRecords, // first two records empty: message, list emptied, flag set, summary run
    NotNumeric,          // neither of the first two records numeric: message, list emptied
    Done                 // list replaced by `values`, title set, summary run
  };
  Outcome outcome = Outcome::NoData;
  std::optional<DataModuleMessage> message;
  bool emptyList = false;          // empty the list box, values, count, entry box and latest report
  bool clearAfterSummary = false;  // set ClearAfterSummary before the summary
  bool runSummary = false;         // hide the Data Module, focus the entry box, run ComputeSummary
  std::string title;               // the new SummaryTitle (Done only)
  std::vector<double> values;      // the new SummaryValueList (Done only)
};

struct PairedTransfer {
  enum class Outcome { NoData, NotNumeric, Done };
  Outcome outcome = Outcome::NoData;
  TransferTarget target = TransferTarget::VarY;
  std::optional<DataModuleMessage> message;
  std::string caption;          // the target list's new caption: the variable's name
  std::vector<double> values;   // one per record, kPairedMissingValue where not numeric
};

SummaryTransfer TransferToSummary(const DataModuleTable& table, int variable);
PairedTransfer TransferToPaired(const DataModuleTable& table, int variable, TransferTarget target);

// True when the variable's name reads as a number: the first line of the file then
// most likely held data, and that value is not part of any transfer.
bool NameLooksLikeData(const DataModuleTable& table, int variable);
DataModuleMessage NumericNameQuestion(const DataModuleTable& table, int variable);

// Tables of the modules' Export buttons. Summary Stats: "Records" and "Var1", record
// i holding "R" + i and the i-th value. Statistical Tests: "Records" and the two
// captions ("VarY" and "VarX" when there are no pairs), record i holding "R" + i,
// VarY[i - 1] and VarX[i - 1] (empty where VarX is shorter).
DataModuleTable TableFromSummaryList(const std::vector<double>& values);
DataModuleTable TableFromPairs(const std::vector<double>& varY, const std::vector<double>& varX,
                               const std::string& captionY, const std::string& captionX);

DataModuleMessage NoTransferDataMessage();
DataModuleMessage MissingNumericDataMessage();
DataModuleMessage TooManyValuesMessage(int values);

}  // namespace tarvelin

/*
 * Turns the current variable's cells into plain results that the receiving window applies. It also
 * builds the tables that the Summary Stats and Statistical Tests exports load into the Data
 * Module. Each transfer function checks the table in a fixed order and stops at the first failure.
 * It fills only the outcome, the message and the flags the window acts on. The message builders
 * supply the window's warning texts.
 */
#include "core/datamodule/DataModuleTransfer.h"

#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

bool NeitherOfFirstTwoNumeric(const DataModuleTable& table, int variable) {
  // With N = 1, row 2 lies outside the table and reads as no value, so record 1 alone decides.
  return !table.Value(variable, 1) && !table.Value(variable, 2);
}

// "R" followed by the record number, the label the modules' exports give a record.
std::string RecordLabel(int row) {
  // Row 12 gives "R12".
  std::string label = std::to_string(row);
  label.insert(label.begin(), 'R');
  return label;
}

}  // namespace

DataModuleMessage NoTransferDataMessage() {
  return {"No Data Warning!", "There are no data available for the transfer."};
}

DataModuleMessage MissingNumericDataMessage() {
  return {"Entry Error!",
          "There are missing numerical data in the first two records. Please check your data to make sure you are "
          "using numerical data and the data file does not have empty entries in first two records."};
}

DataModuleMessage TooManyValuesMessage(int values) {
  // Both counts go through GroupThousands, so large numbers are shown grouped.
  return {"Entry Error!", "This variable holds " + GroupThousands(values) +
                              " numerical values, but the Summary Stats list holds at most " +
                              GroupThousands(kSummaryListCapacity) + ".  Nothing was transferred."};
}

SummaryTransfer TransferToSummary(const DataModuleTable& table, int variable) {
  SummaryTransfer t;
  // A variable outside 1..V is treated like a table with no records.
  if (table.CaseCount() == 0 || !table.HasVariable(variable)) {
    t.outcome = SummaryTransfer::Outcome::NoData;
    t.message = NoTransferDataMessage();
    return t;
  }
  // This runs before the numeric test, so two empty first records take this path rather than
  // NotNumeric. With N = 1, row 2 counts as empty.
  if (table.IsEmpty(variable, 1) && table.IsEmpty(variable, 2)) {
    t.outcome = SummaryTransfer::Outcome::MissingFirstRecords;
    t.message = MissingNumericDataMessage();
    t.emptyList = true;
    t.clearAfterSummary = true;
    t.runSummary = true;
    return t;
  }
  // One numeric record among the first two is enough to go on.
  if (NeitherOfFirstTwoNumeric(table, variable)) {
    t.outcome = SummaryTransfer::Outcome::NotNumeric;
    t.message = MissingNumericDataMessage();
    t.emptyList = true;
    return t;
  }
  // Only cells that read as numbers are collected, so the list can be shorter than N; records "3",
  // "x", "5" give {3, 5}.
  std::vector<double> values;
  for (int row = 1; row <= table.CaseCount(); ++row)
    if (const auto value = table.Value(variable, row)) values.push_back(*value);
  // A longer list would overflow the list's count; it is refused before anything changes.
  if (values.size() > static_cast<std::size_t>(kSummaryListCapacity)) {
    // Neither the values nor any flag is set, so the window only shows the message.
    t.outcome = SummaryTransfer::Outcome::TooManyValues;
    t.message = TooManyValuesMessage(static_cast<int>(values.size()));
    return t;
  }
  t.outcome = SummaryTransfer::Outcome::Done;
  t.emptyList = true;
  t.runSummary = true;
  // A variable named Height gives "Variable: Height" followed by two CR LF pairs.
  t.title = "Variable: " + table.Name(variable) + std::string(kCrLf) + std::string(kCrLf);
  t.values = std::move(values);
  return t;
}

PairedTransfer TransferToPaired(const DataModuleTable& table, int variable, TransferTarget target) {
  PairedTransfer t;
  // The target is recorded even when the transfer fails.
  t.target = target;
  if (table.CaseCount() == 0 || !table.HasVariable(variable)) {
    t.outcome = PairedTransfer::Outcome::NoData;
    t.message = NoTransferDataMessage();
    return t;
  }
  // Unlike the Summary path, there is no separate case for empty first records; they end up here
  // with the same message.
  if (NeitherOfFirstTwoNumeric(table, variable)) {
    t.outcome = PairedTransfer::Outcome::NotNumeric;
    t.message = MissingNumericDataMessage();
    return t;
  }
  t.outcome = PairedTransfer::Outcome::Done;
  t.caption = table.Name(variable);
  t.values.reserve(static_cast<std::size_t>(table.CaseCount()));
  // Each record gives exactly one value, so positions stay paired: "3", "x", "5" give {3, -999999,
  // 5}.
  for (int row = 1; row <= table.CaseCount(); ++row)
    t.values.push_back(table.Value(variable, row).value_or(kPairedMissingValue));
  return t;
}

// Only the name in row 0 is tested, with IsNumeric.
bool NameLooksLikeData(const DataModuleTable& table, int variable) { return IsNumeric(table.Name(variable)); }

DataModuleMessage NumericNameQuestion(const DataModuleTable& table, int variable) {
  return {"Warning!", "The name of this variable, " + table.Name(variable) +
                          ", is a number: the first line of the data file seems to hold data instead of variable "
                          "names.  The first line is never transferred, so this value would be left out.  "
                          "To keep it, add a line of names to the file, or click the first line of the list and "
                          "type a name.\r\n\r\nTransfer the variable without this value?"};
}

DataModuleTable TableFromSummaryList(const std::vector<double>& values) {
  // The table has two variables and one record per value. The values are stored as number cells,
  // so they keep their exact values.
  DataModuleTable table(2, static_cast<int>(values.size()));
  table.SetText(1, 0, "Records");
  table.SetText(2, 0, "Var1");
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    // Values {4.5, 7} give records ("R1", 4.5) and ("R2", 7).
    table.SetText(1, row, RecordLabel(row));
    table.SetNumber(2, row, values[i]);
  }
  return table;
}

DataModuleTable TableFromPairs(const std::vector<double>& varY, const std::vector<double>& varX,
                               const std::string& captionY, const std::string& captionX) {
  // N follows VarY, so values of VarX past VarY's length are not exported.
  DataModuleTable table(3, static_cast<int>(varY.size()));
  table.SetText(1, 0, "Records");
  // The default names depend only on VarY being empty.
  table.SetText(2, 0, varY.empty() ? "VarY" : captionY);
  table.SetText(3, 0, varY.empty() ? "VarX" : captionX);
  for (std::size_t i = 0; i < varY.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    table.SetText(1, row, RecordLabel(row));
    table.SetNumber(2, row, varY[i]);
    // Where VarX is shorter, its cell is left unwritten and reads as empty.
    if (i < varX.size()) table.SetNumber(3, row, varX[i]);
  }
  return table;
}

}  // namespace tarvelin

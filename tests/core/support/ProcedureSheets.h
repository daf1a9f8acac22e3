// Test helpers for the data-grid procedures: one procedure run on a sheet, and the certified-results fixtures (key lines, then "data" and one
// record a line).
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/datasheet/DataSheet.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/RegressionResults.h"

namespace tarvelin {

// One procedure run on a sheet: the selection, the run's parsed columns and the
// chart and regression state a procedure may touch.
struct ProcedureRun {
  explicit ProcedureRun(DataSheet s) : sheet(std::move(s)), columns(sheet) {}
  ProcedureRun(const ProcedureRun&) = delete;

  DataSheet sheet;
  RunSelection selection;
  RunColumns columns;
  ChartData charts;
  RegressionResults regression;

  // Runs `procedure` for the pair; a selection without variables gets this pair.
  ProcedureOutput Run(ProcedureOutput (*procedure)(ProcedureContext&), int dependent, int independent) {
    columns.Clear();
    if (selection.dependents.empty()) selection.dependents = {dependent};
    if (selection.independents.empty() && independent > 0) selection.independents = {independent};
    selection.currentDependent = dependent;
    selection.currentIndependent = independent;
    ProcedureContext context{sheet, selection, columns, charts, regression, dependent, independent};
    return procedure(context);
  }
};

// The text of the output's only block (a report's run text or an error's message).
inline std::string OnlyText(const ProcedureOutput& out) {
  return out.blocks.size() == 1 ? out.blocks.front().runText : std::string("<" + std::to_string(out.blocks.size()) + " blocks>");
}
inline bool IsReport(const ProcedureOutput& out) {
  return out.blocks.size() == 1 && out.blocks.front().kind == OutputBlock::Kind::Report;
}
inline bool IsError(const ProcedureOutput& out) {
  return out.blocks.size() == 1 && out.blocks.front().kind == OutputBlock::Kind::Error;
}

// A window stand-in for the run loop that answers nothing and records nothing.
class QuietRunHost : public RunHost {
 public:
  void Message(std::string_view, std::string_view) override {}
  bool AskYesNo(std::string_view, std::string_view) override { return false; }
  void SetNotes(std::string_view) override {}
  void SetBusy(bool) override {}
  void AddColumn(ComputedColumn) override {}
  void ProcedureDone(const ProcedureOutput&) override {}
  void SubsetStarted() override {}
  void ReplaceRecords(DataSheet) override {}
  void SubsetFailed() override {}
};

struct CertifiedData {
  std::map<std::string, std::vector<std::string>> keys;  // key -> its values as written
  std::vector<std::vector<std::string>> records;

  std::vector<double> Numbers(const std::string& key) const {
    std::vector<double> out;
    for (const std::string& t : keys.at(key)) out.push_back(std::stod(t));
    return out;
  }
  double Number(const std::string& key) const { return Numbers(key).at(0); }
  // Column `index` of the records as cell texts.
  std::vector<std::string> Column(std::size_t index) const {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.at(index));
    return out;
  }
};

inline CertifiedData ReadCertified(const std::string& name) {
  CertifiedData d;
  std::ifstream in(std::string(TARVELIN_FIXTURES) + "/certified/" + name);
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (fields.empty()) continue;
    if (data) {
      d.records.push_back(fields);
    } else if (fields[0] == "data") {
      data = true;
    } else {
      d.keys[fields[0]] = std::vector<std::string>(fields.begin() + 1, fields.end());
    }
  }
  return d;
}

// Number of significant decimal digits in which `value` agrees with `certified`
// (the log of the relative error, 15 for exact agreement).
inline double AgreeingDigits(double value, double certified) {
  if (value == certified) return 15;
  const double rel = std::fabs(value - certified) / std::fabs(certified);
  return std::min(15.0, -std::log10(rel));
}

}  // namespace tarvelin

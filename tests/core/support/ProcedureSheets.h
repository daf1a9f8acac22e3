// Test helpers for the data-grid procedures: a sheet built from named columns of
// cell texts, and the certified-results fixtures (key lines, then "data" and one
// record a line).
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/datasheet/DataSheet.h"
#include "core/procedures/GridProcedure.h"

namespace tarvelin {

struct SheetColumn {
  std::string name;
  std::vector<std::string> cells;
  std::string label;
};

inline DataSheet SheetOf(const std::vector<SheetColumn>& columns) {
  std::size_t records = 0;
  for (const SheetColumn& c : columns) records = std::max(records, c.cells.size());
  DataSheet sheet(static_cast<int>(records), static_cast<int>(columns.size()));
  for (std::size_t v = 0; v < columns.size(); ++v) {
    const int var = static_cast<int>(v) + 1;
    sheet.SetCell(var, kNameRow, columns[v].name);
    sheet.SetCell(var, kLabelRow, columns[v].label);
    for (std::size_t r = 0; r < columns[v].cells.size(); ++r)
      sheet.SetCell(var, RecordRow(static_cast<int>(r) + 1), columns[v].cells[r]);
  }
  return sheet;
}

inline GridProcedureInput InputFor(const DataSheet& sheet, int dependent, int independent) {
  GridProcedureInput input;
  input.sheet = &sheet;
  input.dependent = dependent;
  input.independent = independent;
  return input;
}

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

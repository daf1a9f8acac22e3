// Frequencies: the distinct values of one variable, each with its count, percent
// and cumulative percent, then the total and the missing count.
//
// Values are compared as texts: each distinct text is one row. When every value is
// a number the rows follow the numeric order (equal numbers written differently,
// "1" and "1.0", by text); otherwise the text order, with numeric texts
// right-justified in 20 characters first so that they sort before letters and by
// length. Counting goes through the categories of the variable (Categories.h: normal
// numbers by value, other texts by hash) in one pass over its parsed numbers, so
// only the distinct values are sorted.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "core/datasheet/DataSheet.h"
#include "core/procedures/Categories.h"
#include "core/procedures/Procedures.h"
#include "core/procedures/ValueLabels.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

struct Row {
  std::string_view text;
  long long count = 0;
  bool numeric = false;
  double number = 0;
};

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

}  // namespace

ProcedureOutput RunFrequencies(ProcedureContext& context) {
  ProcedureOutput out;
  const DataSheet& sheet = context.sheet;
  const std::string name(sheet.Name(context.dependent));
  const std::string heading = "Frequency Analysis: " + name;
  if (sheet.Records() < 1) return out;
  if (context.dependent < 1) return out.Error(heading, "You must select a dependent variable.");

  RecordTest test(context.columns, context.selection.cases, context.dependent, 0, false);
  Categories categories(test.Dependent());
  std::vector<long long> counts;
  long long n = 0;
  std::int32_t ids[ColumnNumbers::kSlice];
  test.ForEachSlice([&](const RecordSlice& slice) {
    categories.Slice(slice.first, slice.count, slice.pass, slice.dependentFlags, slice.dependent, ids);
    if (counts.size() < static_cast<std::size_t>(categories.Count()))
      counts.resize(static_cast<std::size_t>(categories.Count()), 0);
    long long passed = 0;
    for (int i = 0; i < slice.count; ++i) {
      if (!slice.pass[i]) continue;
      ++counts[static_cast<std::size_t>(ids[i])];
      ++passed;
    }
    n += passed;
  });
  const long long excluded = sheet.Records() - n;
  if (n < 1) return out.Error(heading, "There are no observations, so the procedure was aborted.");
  std::vector<Row> rows(counts.size());
  for (std::size_t id = 0; id < rows.size(); ++id) {
    const int c = static_cast<int>(id);
    rows[id] = Row{categories.Text(c), counts[id], categories.Numeric(c), categories.Numeric(c) ? categories.Number(c) : 0.0};
  }
  if (rows.size() + 16 > kMaxReportLines) return out.Error(heading, kReportTooLongText);

  bool allNumeric = true;
  bool hasNegative = false;
  for (const Row& row : rows) {
    allNumeric = allNumeric && row.numeric;
    if ((row.numeric ? row.number : LeadingNumber(row.text)) < 0) hasNegative = true;
  }
  if (allNumeric) {
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return a.number != b.number ? a.number < b.number : a.text < b.text;
    });
  } else {
    // Text order: the padded numeric text, or the text itself.
    std::vector<std::pair<std::string, Row>> keyed;
    keyed.reserve(rows.size());
    for (const Row& row : rows) keyed.emplace_back(row.numeric ? RightField(row.text, 20) : std::string(row.text), row);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : a.second.text < b.second.text;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = keyed[i].second;
  }

  // Display texts: numbers without value labels are right-justified to the width
  // of the last (largest) value, one more with a minus sign among them.
  const ValueLabels labels = LoadValueLabels(sheet, context.dependent);
  const bool justify = allNumeric && !labels.Any();
  std::size_t width = 0;
  if (justify) {
    const std::size_t last = TextWidth(Trimmed(rows.back().text));
    width = hasNegative ? last + 1 : (last > 0 ? last - 1 : 0);
  }

  std::string report = ControlLine(sheet, context.selection.cases);
  report += "Frequencies\r\n\r\n";
  report += "Variable: " + name + "     " + std::string(sheet.Label(context.dependent)) + "\r\n\r\n";
  report += "Value                       Count      Percent     Cumulative\r\n";
  const std::string rule(65, '-');
  report += rule + "\r\n";
  report.reserve(report.size() + rows.size() * 70 + 400);
  std::vector<ChartBar> bars;
  bars.reserve(rows.size());
  double cumulative = 0;
  // Rows with the same count share their percent field.
  std::unordered_map<long long, std::string> percentFields;
  const bool anyLabels = labels.Any();
  for (const Row& row : rows) {
    std::string value = Trimmed(row.text);
    if (justify) value = RightField(value, width);
    std::string display = LeftFieldCut(anyLabels ? labels.LabelForValue(value) : std::string_view(value), 20);
    const double percent = 100.0 * static_cast<double>(row.count) / static_cast<double>(n);
    cumulative += percent;
    report += display;
    report += "    ";
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, row.count);
    AppendRightField(report, std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)), 7);
    report += "    ";
    auto [field, added] = percentFields.try_emplace(row.count);
    if (added) field->second = percent == 0 ? Blanks(10) : SignedField(percent, "0.00", 10);
    report += field->second;
    report += "    ";
    AppendRightField(report, FormatNumber(cumulative, "0.00"), 10);
    report += "\r\n";
    bars.push_back({std::move(display), static_cast<double>(row.count)});
  }
  report += rule + "\r\n";
  const long long missing = excluded - context.columns.BlankRecords();
  report += Blanks(10) + "        Total " + RightField(std::to_string(n), 7) + "\r\n";
  report += Blanks(10) + "      Missing " + RightField(std::to_string(missing), 7) + "\r\n";

  if (context.selection.dependents.size() < 2) {
    context.charts.gridChart = FrequencyChart(name, bars);
    context.charts.frequencyTable = std::move(bars);
  } else {
    ClearChartData(context.charts);
  }
  out.ReportEndingLog(std::move(report), "\r\n\r\n\r\n");
  return out;
}

}  // namespace tarvelin

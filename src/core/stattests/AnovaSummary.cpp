// One-way analysis of variance from group summaries.
#include "core/stattests/AnovaSummary.h"

#include <cmath>

#include "core/numeric/Distributions.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// The rule under each grid row: 4 columns, each 12 wide, matching the labels.
const std::string kGridRule = "          +------------+------------+------------+------------+";

std::string F20(const Figure& x) { return PatternField(x, "0.00", 20); }

}  // namespace

AnovaSummary ComputeAnovaSummary(const std::array<AnovaGroup, 4>& g) {
  AnovaSummary r;
  // An empty first group gives no output at all (NoOutput).
  if (g[0].n == 0) return r;
  // The second group must also have a positive count, or nothing is computed.
  if (!(g[0].n > 0 && g[1].n > 0)) return r;
  // The fourth group raises the count only when the third has cases.
  r.groups = g[2].n > 0 ? (g[3].n > 0 ? 4 : 3) : 2;
  r.dfBetween = r.groups - 1;

  double total = 0, sumNM = 0;
  // All four groups enter N and the sums, whatever `groups` is. For n = 10, 10, 0, 5 that gives
  // groups 2 and dfBetween 1, but N 25 and dfWithin 23.
  for (const AnovaGroup& group : g) {
    total += group.n;
    sumNM += group.n * group.mean;
    r.ssWithin += group.sd * group.sd * (group.n - 1);
  }
  // N less the number of counted groups. Three groups of 10 give 30 - 3 = 27.
  r.dfWithin = total - (r.dfBetween + 1);
  // SSB in centred form, the sum of n (m - grand mean)^2: algebraically the
  // "sum of n m^2 minus (sum of n m)^2 / N", without its cancellation for means
  // far from zero. Every group with cases enters the grand mean, as it enters N.
  const double grandMean = sumNM / total;
  r.ssBetween = 0;
  for (const AnovaGroup& group : g) r.ssBetween += group.n * (group.mean - grandMean) * (group.mean - grandMean);

  // Below 18 within-groups df only the sums are kept. Two groups of 10 give 18 and report; two
  // groups of 9 give 16 and stop here.
  if (r.dfWithin < 18) {
    r.outcome = AnovaSummary::Outcome::TooFewCases;
    return r;
  }
  r.outcome = AnovaSummary::Outcome::Report;
  r.msBetween = Defined(r.ssBetween / r.dfBetween);
  r.msWithin = Defined(r.ssWithin / r.dfWithin);
  // F is rounded to 4 decimals before p is taken from it, so p matches the F that is printed.
  if (r.msBetween && r.msWithin && *r.msWithin != 0) r.f = Rounded(*r.msBetween / *r.msWithin, 4);
  if (r.f) r.p = Defined(FTail(r.dfBetween, r.dfWithin, *r.f));
  // The notes name each figure left out, with the reason when the within-groups variation is 0.
  if (!r.f) {
    r.notComputed.push_back(r.msWithin && *r.msWithin == 0
                                ? "F and p (the within-groups variation is 0)"
                                : "F and p");
  } else if (!r.p) {
    r.notComputed.push_back("p");
  }
  return r;
}

std::string AnovaGridValue(double value, bool count) {
  // Zero prints as blanks of the same width as a small value: 3.5 gives 5 blanks, a sign blank and
  // "3.50", 10 characters.
  if (value == 0) return Blanks(10);
  const double m = std::fabs(value);
  const std::size_t pad = m < 10 ? 5 : m < 100 ? 4 : m < 1000 ? 3 : m < 10000 ? 2 : m < 100000 ? 1 : 0;
  return Blanks(pad) + (value < 0 ? "-" : " ") + FormatNumber(m, count ? "0   " : "0.00");
}

std::string AnovaLogReport(const AnovaSummary& r, const std::array<AnovaGroup, 4>& g,
                           const std::array<std::string, 4>& labels) {
  std::string out = "Analysis of Variance (ANOVA)\r\n\r\n";
  out += "Groups    |";
  // Labels are 12 wide, and the last one is followed by "| ".
  for (int i = 0; i < 4; ++i) out += ReportLabel(labels[i], 12) + (i < 3 ? "|" : "| ");
  out += "\r\n" + kGridRule + "\r\n";
  // Writes a caption, then each group's value with a separator, then the rule; `count` selects the
  // count pattern.
  auto row = [&](const char* caption, auto value, bool count) {
    out += caption;
    for (const AnovaGroup& group : g) out += AnovaGridValue(value(group), count) + " | ";
    out += "\r\n" + kGridRule + "\r\n";
  };
  row("     Mean | ", [](const AnovaGroup& x) { return x.mean; }, false);
  row(" Std. Dev | ", [](const AnovaGroup& x) { return x.sd; }, false);
  row("    Cases | ", [](const AnovaGroup& x) { return x.n; }, true);
  out += "\r\n";
  out += "                     Sum of Squares            df            Mean Squares    \r\n";
  out += "                ------------------------     ------     ---------------------\r\n";
  out += "Between Groups " + Blanks(4) + F20(Defined(r.ssBetween)) + "  " + I9(r.dfBetween) + Blanks(6) +
         F20(r.msBetween) + "\r\n";
  out += " Within Groups " + Blanks(4) + F20(Defined(r.ssWithin)) + "  " + I9(r.dfWithin) + Blanks(6) +
         F20(r.msWithin) + "\r\n";
  // The Total row adds the two sums of squares and the two df, and has no mean square.
  out += "         Total " + Blanks(4) + F20(Defined(r.ssBetween + r.ssWithin)) + "  " +
         I9(r.dfBetween + r.dfWithin) + "\r\n\r\n";
  out += "                   F Statistic          p <\r\n";
  out += "                 ---------------      -------\r\n";
  out += Blanks(15) + S14(r.f) + "  " + Blanks(8) + PatternText(r.p, "0.000") + "\r\n";
  // Any not-computed notes become the report's last line.
  out = NoteAsLastLine(std::move(out), r.notComputed);
  out += "\r\n\r\n";
  return out;
}

std::string AnovaScreenText(const AnovaSummary& r) {
  // Sum of squares goes in an 18-wide field, df in 5 and mean square in 14. A null `ms` leaves the
  // column off, as the Total line does.
  auto line = [](const char* caption, const Figure& ss, double df, const Figure* ms) {
    std::string s = caption + PatternField(ss, "0.00", 18) + " " + PatternField(df, "0", 5);
    if (ms) s += " " + PatternField(*ms, "0.00", 14);
    return s + "\r\n";
  };
  std::string out = " Analysis of Variance (ANOVA)\r\n\r\n";
  out += "           Sum of Squares    df       Mean SQ\r\n";
  out += "          ----------------  ----  -------------\r\n";
  out += line(" Between", Defined(r.ssBetween), r.dfBetween, &r.msBetween);
  out += line("  Within", Defined(r.ssWithin), r.dfWithin, &r.msWithin);
  out += line("   Total", Defined(r.ssBetween + r.ssWithin), r.dfBetween + r.dfWithin, nullptr);
  out += "\r\n";
  // F appears as plain text, or as the not-computed text when it is missing.
  out += "       F Statistic = " + (r.f ? NumberText(*r.f) : std::string(kNotComputedText)) + "    p < " +
         PatternText(r.p, "0.000");
  return NoteAfterLastLine(std::move(out), r.notComputed);
}

// The screen layout with every figure at zero.
std::string AnovaTemplate() {
  return " Analysis of Variance (ANOVA)\r\n\r\n"
         "           Sum of Squares    df       Mean SQ\r\n"
         "          ----------------  ----  -------------\r\n"
         " Between              0.00     0           0.00\r\n"
         "  Within              0.00     0           0.00\r\n"
         "   Total              0.00     0\r\n\r\n"
         "       F Statistic = 0.0000    p < 0.000";
}

}  // namespace tarvelin

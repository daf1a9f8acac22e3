// Sensitivity, specificity, predictive values and likelihood ratios.
#include "core/summary/DiagnosticAccuracy.h"

#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// Three decimals is the shared format of every ratio, in the output box and in the log alike.
std::string F3(double x) { return FormatNumber(x, "0.000"); }

// A zero denominator gives 0 rather than a division error. For example, a = c = 0 makes
// sensitivity 0, which then also marks LR+ as "unk".
double Ratio(double numerator, double denominator) {
  return denominator == 0 ? 0.0 : numerator / denominator;
}

// The LR+ cell: the label before it is two characters short, so a five-character
// ratio gets two blanks and a six-character one a blank.
std::string PositiveRatioCell(const std::string& text) {
  // For example, "8.000" becomes "  8.000" and "12.500" becomes " 12.500". "unk" and texts of
  // seven or more characters get no padding, so they do not line up with the other values.
  if (text.size() == 5) return "  " + text;
  if (text.size() == 6) return " " + text;
  return text;
}

std::string RatioLines(const std::string& sn, const std::string& sp, const std::string& ppv,
                       const std::string& npv, const std::string& positiveRatioLine,
                       const std::string& lrNeg) {
  std::string out;
  out += " Sensitivity                   " + sn + "\r\n";
  out += " Specificity                   " + sp + "\r\n";
  out += " Positive Predictive Value     " + ppv + "\r\n";
  out += " Negative Predictive Value     " + npv + "\r\n";
  out += positiveRatioLine + "\r\n";
  out += " Negative Likelihood Ratio     " + lrNeg + "\r\n\r\n\r\n";
  return out;
}

}  // namespace

// For a count of 42, four blanks precede its text. Any negative count gets four blanks. A count of
// 100000 or more gets none and widens its column.
std::string CountCell(double x) {
  if (x == 0) return Blanks(6);
  std::size_t blanks = 0;
  if (x < 0) blanks = 4;
  else if (x < 10) blanks = 5;
  else if (x < 100) blanks = 4;
  else if (x < 1000) blanks = 3;
  else if (x < 10000) blanks = 2;
  else if (x < 100000) blanks = 1;
  return Blanks(blanks) + NumberText(x);
}

DiagnosticAccuracyResult DiagnosticAccuracy(std::string_view aText, std::string_view bText,
                                            std::string_view cText, std::string_view dText) {
  DiagnosticAccuracyResult r;
  const auto a = ParseNumber(aText), b = ParseNumber(bText), c = ParseNumber(cText),
             d = ParseNumber(dText);
  // If any cell fails to parse, ok stays false and every text stays empty.
  if (!a || !b || !c || !d) return r;
  r.ok = true;
  r.diseased = NumberText(*a + *c);
  r.nonDiseased = NumberText(*b + *d);
  r.testPositive = NumberText(*a + *b);
  r.testNegative = NumberText(*c + *d);
  r.total = NumberText(*a + *b + *c + *d);

  // Worked case a = 40, b = 10, c = 10, d = 90: sn = 40/50 = 0.8, sp = 90/100 = 0.9, ppv = 40/50 =
  // 0.8, npv = 90/100 = 0.9.
  const double sn = Ratio(*a, *a + *c);
  const double sp = Ratio(*d, *b + *d);
  const double ppv = Ratio(*a, *a + *b);
  const double npv = Ratio(*d, *c + *d);
  std::string lrPos = "unk", lrNeg = "unk";
  // sp = 1 would divide by zero, and sn = 0 would give a ratio of 0. In the worked case LR+ = 0.8
  // / 0.1 = 8.000 and LR- = 0.2 / 0.9 = 0.222.
  if (sp != 1 && sn != 0) lrPos = F3(sn / (1 - sp));
  else r.positiveRatioUnknown = true;
  if (sn != 1 && sp != 0) lrNeg = F3((1 - sn) / sp);
  else r.negativeRatioUnknown = true;

  // The same ratio block ends both the output box text and the log report, so the two always show
  // identical figures.
  const std::string ratios =
      RatioLines(F3(sn), F3(sp), F3(ppv), F3(npv),
                 " Positive Likelihood Ratio   " + PositiveRatioCell(lrPos), lrNeg);
  r.outputText = " Diagnostic Accuracy\r\n\r\n" + ratios;

  const std::string rule = "             +----------+----------+";
  std::string& log = r.logReport;
  log = " Diagnostic Accuracy\r\n\r\n";
  log += "                   Known Status\r\n";
  log += " Test Result |     D+   |     D-   |    Total\r\n";
  log += rule + "\r\n";
  log += "          T+ |   " + CountCell(*a) + " |   " + CountCell(*b) + " |   " +
         CountCell(*a + *b) + "\r\n";
  log += rule + "\r\n";
  log += "          T- |   " + CountCell(*c) + " |   " + CountCell(*d) + " |   " +
         CountCell(*c + *d) + "\r\n";
  // Ten extra dashes stretch the last rule under the Total column, which has no closing bar.
  log += rule + "----------\r\n";
  log += "       Total |   " + CountCell(*a + *c) + " |   " + CountCell(*b + *d) + " |   " +
         CountCell(*a + *b + *c + *d) + "\r\n\r\n\r\n\r\n";
  log += ratios;
  return r;
}

std::string DiagnosticAccuracyTemplate() {
  // The blank page writes the long LR+ label with "0.000" directly instead of padding it through
  // PositiveRatioCell.
  return " Diagnostic Accuracy\r\n\r\n" +
         RatioLines("0.000", "0.000", "0.000", "0.000", " Positive Likelihood Ratio     0.000",
                    "0.000");
}

}  // namespace tarvelin

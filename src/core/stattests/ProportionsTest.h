// The Z-Test tab: normal-approximation z-tests of one sample proportion against a
// population proportion and of two independent sample proportions.
//
// Both tests need 13 cases: two samples with N1 + N2 - 2 below 13 stop the whole
// run with a message; one sample with 0 < n < 13 gets the message and its
// figures are not computed, but the reports are still shown.
#pragma once

#include <string>
#include <vector>

#include "core/text/ReportFigures.h"

namespace tarvelin {

inline constexpr const char* kCaseMinimumMessage = "Error: Tarvelin requires 13 case minimum";

struct TwoSampleProportions {
  double p1 = 0, n1 = 0, p2 = 0, n2 = 0;
  bool tooFewCases = false;  // N1 + N2 - 2 below 13: the run stops
  Figure z;                  // rounded to 3 decimals
  std::string pText;         // "1.000" for z of 0, else p in "0.0000"; "n/a" when not computed
  std::vector<std::string> notComputed;
};

struct OneSampleProportion {
  double pu = 0, ps = 0, n = 0;
  bool tooFewCases = false;  // 0 < n < 13: message, figures not computed
  Figure z;
  std::string pText;  // "1.000", ".0001" above |z| 4.59, or p in "0.0000"
  std::vector<std::string> notComputed;
};

// Both case counts must be non-zero for the test to be computed; otherwise z and
// p are not computed.
TwoSampleProportions ComputeTwoSampleProportions(double p1, double n1, double p2, double n2);
OneSampleProportion ComputeOneSampleProportion(double pu, double ps, double n);

std::string TwoSampleProportionsScreen(const TwoSampleProportions& r, std::string_view label1,
                                       std::string_view label2);
std::string TwoSampleProportionsLog(const TwoSampleProportions& r, std::string_view label1,
                                    std::string_view label2);
std::string OneSampleProportionScreen(const OneSampleProportion& r);
std::string OneSampleProportionLog(const OneSampleProportion& r);

std::string ProportionsTestTemplate();

struct ProportionsTestFields {
  std::string popProp, sampleProp, cases;  // PU1, SU1, NU1
  std::string label1 = "Sample(1)", label2 = "Sample(2)";  // Text17, Text18
  std::string p1, n1, p2, n2;  // zp1, zn1, zp2, zn2
};

struct ProportionsTestRun {
  bool stopped = false;           // too few cases in the two-sample test: the run ends at once
  bool ran = false;               // some report was built
  std::vector<std::string> messages;  // the 13-case message, at most once per test
  std::string screenText;
  std::string logText;
};

ProportionsTestRun RunProportionsTest(const ProportionsTestFields& fields);

}  // namespace tarvelin

// The T-Test tab: the one-sample t-test of a sample mean against a population
// mean, and the two-sample t-test of two independent means (pooled and separate
// variances) with the F test of homogeneity of variance.
//
// Fields are read by their leading number after every comma is removed, so
// "1,250" is 1250 and "abc" is 0. The reports are fixed-column texts; the screen
// and log versions of each block differ in their labels and spacing.
#pragma once

#include <string>
#include <vector>

#include "core/text/ReportFigures.h"

namespace tarvelin {

struct TwoSampleMeans {
  double x1 = 0, s1 = 0, n1 = 0, x2 = 0, s2 = 0, n2 = 0;
  bool computed = false;  // both case counts non-zero
  Figure df;              // N1 + N2 - 2, a whole number
  Figure tEqual, pEqual;  // pooled variance; both rounded to 3 decimals
  Figure dfWelch;         // Welch's degrees of freedom, rounded to a whole number
  Figure tUnequal, pUnequal;
  Figure f, pF;
  double fDf1 = 0, fDf2 = 0;  // the larger variance's sample first
  std::vector<std::string> notComputed;
};

struct OneSampleMean {
  double mu = 0, mean = 0, sd = 0, n = 0;
  bool computed = false;  // n of at least 5
  Figure t, p;            // empty ("n/a") when not computed; p rounded to 3 decimals
  std::vector<std::string> notComputed;
  std::string notComputedReason;
};

TwoSampleMeans ComputeTwoSampleMeans(double x1, double s1, double n1, double x2, double s2, double n2);
OneSampleMean ComputeOneSampleMean(double mu, double mean, double sd, double n);

std::string TwoSampleMeansScreen(const TwoSampleMeans& r);
std::string TwoSampleMeansLog(const TwoSampleMeans& r, std::string_view label1, std::string_view label2);
std::string OneSampleMeanScreen(const OneSampleMean& r);
std::string OneSampleMeanLog(const OneSampleMean& r);

// The tab's output box when it is cleared or first shown.
std::string MeansTestTemplate();

// The texts of the tab's fields.
struct MeansTestFields {
  std::string popMean, sampleMean, stdDev, cases;  // Text20 .. Text23
  std::string label1 = "Sample(1)", label2 = "Sample(2)";  // Text11, Text12
  std::string mean1, sd1, n1, mean2, sd2, n2;  // tx1 ts1 tn1 tx2 ts2 tn2
};

struct MeansTestRun {
  MeansTestFields fields;  // with the commas removed from the number fields
  bool ran = false;        // a mean was entered in either frame
  std::string screenText;  // the output box
  std::string logText;     // what is appended, and kept for copy and print
};

// One press of Run: which blocks appear depends on which mean fields hold text.
MeansTestRun RunMeansTest(const MeansTestFields& fields);

}  // namespace tarvelin

// The tail functions on the largest degrees of freedom a user can type.
//
// Times StudentTTail and FTail on calls that once took seconds (a one-sample t
// with n of 100,000,000 sums tens of millions of series terms) or left [0, 1]
// (FTail with 100,000,001 degrees of freedom on both sides). Target: every call
// well under a millisecond.
//
//   build-dev/bin/distributions_bench
#include <cstdio>

#include "BenchTiming.h"
#include "core/numeric/Distributions.h"

using namespace tarvelin;

namespace {

template <typename Call>
void Time(const char* what, Call call) {
  constexpr int kRuns = 1000;
  double sink = 0;
  const Stopwatch watch;
  for (int i = 0; i < kRuns; ++i) sink += call(i);
  const Timing t = watch.Elapsed();
  std::printf("%-44s %10.3f us cpu %10.3f us wall per call (p %.6f)\n", what, t.cpu / kRuns * 1e6,
              t.wall / kRuns * 1e6, call(0));
  if (sink < 0) std::printf("?\n");
}

}  // namespace

int main() {
  Time("StudentTTail(99999999, 1)", [](int i) { return StudentTTail(99999999, 1.0 + i * 1e-9); });
  Time("StudentTTail(1e8, 0.5)", [](int i) { return StudentTTail(1e8, 0.5 + i * 1e-9); });
  Time("StudentTTail(10000, 1) (largest series)", [](int i) { return StudentTTail(10000, 1.0 + i * 1e-9); });
  Time("StudentTTail(10001, 1) (normal limit)", [](int i) { return StudentTTail(10001, 1.0 + i * 1e-9); });
  Time("FTail(100000001, 100000001, 1)", [](int i) { return FTail(100000001, 100000001, 1.0 + i * 1e-9); });
  Time("FTail(5000, 5000, 1) (largest beta)", [](int i) { return FTail(5000, 5000, 1.0 + i * 1e-9); });
  Time("FTail(3, 100000000, 2.6)", [](int i) { return FTail(3, 1e8, 2.6 + i * 1e-9); });
  return 0;
}

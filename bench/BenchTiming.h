// Clocks and memory readings the benchmarks share.
//
// Every benchmark prints processor time (user + system of this process) and wall
// time, and judges its targets by processor time: on a shared, busy machine the
// wall clock also counts the time other processes held the processor. Sizes are in
// MiB (2^20 bytes).
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

inline constexpr double kMiB = 1024.0 * 1024.0;

// Seconds since `start` by the wall clock.
inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of this process so far.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor and wall seconds of a span.
struct Timing {
  double cpu = 0;
  double wall = 0;
  // The better of two runs, by processor time.
  Timing Best(const Timing& other) const { return other.cpu < cpu ? other : *this; }
};

// Measures from its making (or the last Restart) to Elapsed().
class Stopwatch {
 public:
  Stopwatch() { Restart(); }
  void Restart() {
    cpu_ = CpuSeconds();
    wall_ = std::chrono::steady_clock::now();
  }
  Timing Elapsed() const { return {CpuSeconds() - cpu_, Seconds(wall_)}; }

 private:
  double cpu_ = 0;
  std::chrono::steady_clock::time_point wall_;
};

// One result line: processor and wall time, the target (when above 0) and whether
// the processor time meets it. Returns whether it does.
inline bool PrintTiming(const char* what, const Timing& t, double target = 0) {
  const bool ok = target <= 0 || t.cpu < target;
  if (target > 0)
    std::printf("%-58s %7.3f s cpu %7.3f s wall  (target %.3f s) %s\n", what, t.cpu, t.wall, target, ok ? "ok" : "SLOW");
  else
    std::printf("%-58s %7.3f s cpu %7.3f s wall\n", what, t.cpu, t.wall);
  return ok;
}

// The process's peak resident memory so far, in MiB.
inline double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// Page faults of this process so far: on some virtual machines each costs several
// microseconds, so memory first touched shows in the times.
inline long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

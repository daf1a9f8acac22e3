// Procedures run as the run loop runs them, reports and output buffers included,
// with a host that answers every question yes and shows nothing.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "BenchTiming.h"
#include "core/output/OutputBuffers.h"
#include "core/procedures/RegressionResults.h"
#include "core/procedures/RunProcedures.h"

class QuietHost : public tarvelin::RunHost {
 public:
  void Message(std::string_view, std::string_view) override {}
  bool AskYesNo(std::string_view, std::string_view) override { return true; }
  void SetNotes(std::string_view) override {}
  void SetBusy(bool) override {}
  void AddColumn(tarvelin::ComputedColumn) override {}
  void ProcedureDone(const tarvelin::ProcedureOutput&) override {}
  void SubsetStarted() override {}
  void ReplaceRecords(tarvelin::DataSheet) override {}
  void SubsetFailed() override {}
};

// One run of `procedure` on the dependent variables given; the Output Log's size
// afterwards goes to `logBytes` when given.
inline Timing TimeRun(const tarvelin::DataSheet& sheet, tarvelin::Procedure procedure, std::vector<int> dependents,
                      std::size_t* logBytes) {
  tarvelin::RunSelection selection;
  selection.procedure = procedure;
  selection.dependents = std::move(dependents);
  tarvelin::OutputBuffers output;
  tarvelin::ChartData charts;
  tarvelin::RegressionResults regression;
  QuietHost host;
  const Stopwatch watch;
  tarvelin::RunProcedures(sheet, selection, {output, charts, regression}, host);
  const Timing t = watch.Elapsed();
  if (logBytes) *logBytes = output.OutputLog().size();
  return t;
}

// WorkerPool converts the names of a run on several threads at once, one FileConverter per worker,
// while every call to the run's observer stays on the thread that called run(): workers publish
// the bytes they read through an atomic counter and each name's report into its own slot, and the
// calling thread reports progress and the finished names in list order, asks the observer whether
// to stop and hands a stop on to the workers through an atomic flag. What the observer hears does
// not depend on how the workers' timing falls.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "file_converter.h"
#include "run_observer.h"

namespace htmlbatch {

// The number of workers a run uses when it is given 0 jobs: the cores this process may run on.
int defaultJobCount();

class WorkerPool {
 public:
  // Makes one worker's converter; the converter hands its progress and stop questions to the
  // given relay, never to the run's observer.
  using ConverterFactory = std::function<std::unique_ptr<FileConverter>(RunObserver* relay)>;

  // jobs must be at least 2 (one job runs without threads, see BatchRun).
  WorkerPool(int jobs, ConverterFactory makeConverter);

  // Converts every name; returns true when the run was stopped. Workers take names in list order,
  // so the names that were started are always the first ones of the list: each of them is
  // reported (a name in progress at the stop as stopped), the names after them are not.
  bool run(const std::vector<std::filesystem::path>& names, RunObserver* observer);

 private:
  int jobs_;
  ConverterFactory makeConverter_;
};

}  // namespace htmlbatch

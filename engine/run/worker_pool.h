// WorkerPool is the one loop that converts the names of a run, whatever the number of jobs. With
// one job (or one name) it converts on the calling thread; with more, each worker thread has its
// own FileConverter and takes the next name of the list. Every call to the run's observer stays
// on the calling thread: workers publish the bytes they read and each name's report, and the
// calling thread looks at them every few milliseconds (and when the last worker ends): it reports
// progress, the names finished since it last looked and every name in list order, asks the
// observer whether to stop and hands a stop on to the workers. What the
// observer hears in list order does not depend on how the workers' timing falls.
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
  // given relay, never to the run's observer. Called on the calling thread only.
  using ConverterFactory = std::function<std::unique_ptr<FileConverter>(RunObserver* relay)>;

  // jobs is at least 1.
  WorkerPool(int jobs, ConverterFactory makeConverter);

  // Converts every name; returns true when the run was stopped. Names are taken in list order,
  // so the names that were started are always the first ones of the list: each of them is
  // reported (a name in progress at the stop as stopped), the names after them are not. An
  // exception that leaves a file's conversion fails that file, with the exception's reason, and
  // the run goes on.
  bool run(const std::vector<std::filesystem::path>& names, RunObserver* observer);

 private:
  int jobs_;
  ConverterFactory makeConverter_;
};

}  // namespace htmlbatch

// A run observer that keeps every report and counts the progress bytes, for tests that look at
// what a batch run said about each name.
#pragma once

#include <cstdint>
#include <vector>

#include "run_observer.h"

namespace htmlbatch::testing {

class RecordingObserver : public RunObserver {
 public:
  void fileDone(const FileReport& report) override { reports.push_back(report); }
  void progress(std::uint64_t bytes) override { progressBytes += bytes; }

  std::vector<FileReport> reports;
  std::uint64_t progressBytes = 0;
};

}  // namespace htmlbatch::testing

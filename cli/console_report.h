// What htmlbatch-cli tells the user while and after a run: each name that was not converted, with
// the reason, on standard error; and with --progress a progress line (files and bytes done, rate)
// and a summary at the end. A stop signal stops the run (see stop_signals.h); the summary is then
// always printed, so the user sees what was done.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "printable_name.h"
#include "run_observer.h"

namespace htmlbatch {

class ConsoleReport : public RunObserver {
 public:
  // totalFiles and totalBytes size the progress line; err is where everything is printed.
  ConsoleReport(std::FILE* err, bool showProgress, std::size_t totalFiles,
                std::uint64_t totalBytes);

  void fileDone(const FileReport& report) override;
  void progress(std::uint64_t bytes) override;
  bool stopRequested() override;

  // Ends the progress line and prints the summary (with progress shown, or when stopped).
  void finish(bool stopped = false);

  std::size_t converted() const { return converted_; }
  std::size_t notConverted() const { return notConverted_; }

 private:
  void drawProgress(bool force);

  std::FILE* err_;
  bool showProgress_;
  std::size_t totalFiles_;
  std::uint64_t totalBytes_;
  std::size_t filesDone_ = 0;
  std::uint64_t bytesDone_ = 0;
  std::size_t converted_ = 0;
  std::size_t notConverted_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
  bool lineShown_ = false;
};

}  // namespace htmlbatch

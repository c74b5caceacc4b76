// What htmlbatch-cli tells the user while and after a run: each name that was not converted, and
// an output folder that could not be made, with the reason, on standard error; with --progress a
// progress line (files and bytes done, rate); and the summary line, which the front end prints
// with --progress, --verbose, and always after a stop signal (see stop_signals.h), so the user
// sees what was done.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "run_observer.h"

namespace htmlbatch {

// A file name as it can stand in a one-line message: control characters and the backslash are
// written as escapes ("\n", "\x1b"), every other byte as it is.
std::string printableName(const std::string& name);

class ConsoleReport : public RunObserver {
 public:
  // totalFiles and totalBytes size the progress line; err is where messages and progress go.
  ConsoleReport(std::FILE* err, bool showProgress, std::size_t totalFiles,
                std::uint64_t totalBytes);

  void fileDone(const FileReport& report) override;
  void progress(std::uint64_t bytes) override;
  bool stopRequested() override;

  // An output folder that cannot be made: said on err with its reason, and counted.
  void outputFolderFailed(const std::string& path, const std::string& reason);

  // Prints text and a line end to out, ending first a progress line shown on the same stream.
  void printLine(std::FILE* out, const std::string& text);

  // Ends the progress line.
  void finish();

  // Prints the summary line to out: "converted N of M files, S skipped, F failed", the megabytes
  // read and the time. "stopped: " goes in front after a stop.
  void printSummary(std::FILE* out, bool stopped);

  std::size_t converted() const { return converted_; }
  std::size_t notConverted() const { return skipped_ + failed_ + stoppedFiles_; }
  std::size_t failedOutputFolders() const { return failedOutputFolders_; }

 private:
  void drawProgress(bool force);

  std::FILE* err_;
  bool showProgress_;
  std::size_t totalFiles_;
  std::uint64_t totalBytes_;
  std::size_t filesDone_ = 0;
  std::uint64_t bytesDone_ = 0;
  std::size_t converted_ = 0;
  std::size_t skipped_ = 0;
  std::size_t failed_ = 0;
  std::size_t stoppedFiles_ = 0;
  std::size_t failedOutputFolders_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
  bool lineShown_ = false;
};

}  // namespace htmlbatch

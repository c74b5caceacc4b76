// What htmlbatch-cli tells the user while and after a run: each name that was not converted, with
// the reason, and each page read as one line although its lines end in LF, on standard error; with
// --verbose each file's encoding and why, on standard output; and with --progress a progress line
// (files and bytes done, rate) and a summary at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "run_observer.h"

namespace htmlbatch {

class ConsoleReport : public RunObserver {
 public:
  // totalFiles and totalBytes size the progress line; err is where messages and progress are
  // printed; encodingsOut, when given, is where each file's encoding is named.
  ConsoleReport(std::FILE* err, bool showProgress, std::size_t totalFiles, std::uint64_t totalBytes,
                std::FILE* encodingsOut = nullptr);

  void fileDone(const FileReport& report) override;
  void progress(std::uint64_t bytes) override;

  // Ends the progress line and prints the summary (only with progress shown).
  void finish();

  std::size_t converted() const { return converted_; }
  std::size_t notConverted() const { return notConverted_; }

 private:
  void drawProgress(bool force);
  void endProgressLine();

  std::FILE* err_;
  std::FILE* encodingsOut_;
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

// What htmlbatch-cli tells the user while and after a run: each name that was not converted, and
// each folder that could not be read or made, with the reason, on standard error; with --verbose
// each file's encoding and why and how its lines end, and each folder a recursive run leaves out
// and why, on standard output; with --progress a
// progress line (a bar filled by the bytes read, the files finished, the megabytes and the rate);
// and the summary
// line, which the front end prints with --progress, --verbose, in a dry run, and always after a
// stop signal (see stop_signals.h), so the user sees what was done.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include <filesystem>

#include "folder_tree.h"
#include "printable_name.h"
#include "tree_run.h"

namespace htmlbatch {

class ConsoleReport : public TreeObserver {
 public:
  // totalFiles and totalBytes size the progress line; err is where messages and progress are
  // printed; encodingsOut, when given, is where each file's encoding is named.
  ConsoleReport(std::FILE* err, bool showProgress, std::size_t totalFiles, std::uint64_t totalBytes,
                std::FILE* encodingsOut = nullptr);

  void fileDone(const FileReport& report) override;
  void fileFinished(const FileReport& report) override;
  void progress(std::uint64_t bytes) override;
  bool stopRequested() override;
  void folderUnreadable(const std::filesystem::path& relative, const std::string& reason) override;
  void outputFolderFailed(const std::string& path, const std::string& reason) override;

  // Leaves the names that are not converted unsaid here: a dry run says them in its own lines.
  void leaveNamesUnsaid() { namesSaid_ = false; }
  // Counts a converted name whose output equals its source (only a dry run compares them).
  void countUnchanged() { ++unchanged_; }
  // A path of a file list that is not converted: said with its reason, and counted as skipped.
  void pathRefused(const std::string& listed, const std::string& reason);
  // A folder a recursive run leaves out, named relative to FOLDER: counted, and said with its
  // reason when encodingsOut was given (--verbose).
  void folderLeftOut(const LeftOutFolder& folder);

  // Prints text and a line end to out, ending first a progress line shown on the same stream.
  void printLine(std::FILE* out, const std::string& text);

  // Ends the progress line.
  void finish();

  // Prints the summary line to out: "converted N of M files, S skipped, F failed", the folders
  // that could not be read and the folders left out when there were any, the megabytes read and
  // the time. "stopped: " goes
  // in front after a stop; a dry run says "would convert N of M files (U unchanged)".
  void printSummary(std::FILE* out, bool stopped, bool dryRun);

  std::size_t converted() const { return counts_.converted; }
  std::size_t unchanged() const { return unchanged_; }
  std::size_t notConverted() const { return counts_.notConverted(); }
  std::size_t unreadableFolders() const { return unreadableFolders_; }
  std::size_t failedOutputFolders() const { return failedOutputFolders_; }

 private:
  void drawProgress(bool force);

  std::FILE* err_;
  std::FILE* encodingsOut_;
  bool showProgress_;
  bool namesSaid_ = true;
  std::size_t totalFiles_;
  std::uint64_t totalBytes_;
  std::size_t filesFinished_ = 0;
  std::uint64_t bytesDone_ = 0;
  OutcomeCounts counts_;
  std::size_t unchanged_ = 0;
  std::size_t unreadableFolders_ = 0;
  std::size_t failedOutputFolders_ = 0;
  std::size_t leftOutFolders_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
  bool lineShown_ = false;
};

}  // namespace htmlbatch

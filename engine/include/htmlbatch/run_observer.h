// What a batch run tells a front end about each listed name, and how a front end stops a run. The
// headless front end reports skipped and failed names and shows progress; the window reports them
// after the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "encoding_reason.h"

namespace htmlbatch {

enum class FileOutcome {
  kConverted,         // the output is a whole conversion of the source
  kSkippedMissing,    // the listed name no longer exists (or its length cannot be read)
  kSkippedOwnOutput,  // the output path names the source itself; nothing was opened for writing
  kReadFailed,        // the source could not be opened or read to its end; no output is left
  kWriteFailed,       // the output could not be created, written or named; no new output is left
  kStopped,           // the run was stopped while this file was converted; no new output is left
};

// A short English phrase for the outcome, e.g. "skipped: no such file".
const char* describe(FileOutcome outcome);

// True for the outcomes of a file that could not be read or written (not a skip, not a stop).
bool isFailure(FileOutcome outcome);

// How many names of a run ended each way, as the front ends tell them.
struct OutcomeCounts {
  std::size_t converted = 0;
  std::size_t skipped = 0;  // the name is gone, or its output would be a source
  std::size_t failed = 0;   // isFailure()
  std::size_t stopped = 0;  // in progress when the run was stopped

  void add(FileOutcome outcome);
  std::size_t notConverted() const { return skipped + failed + stopped; }
};

// How the lines of a page ended, as it was read.
enum class PageLineEnds {
  kNone,  // no line ended at a terminator: the page is one line, or empty
  kCrLf,
  kCr,
  kLf,
  kMixed,  // lines ended in more than one of the three ways
};

// A short English name for how the lines ended: "CR LF", "CR", "LF", "mixed" or "none".
const char* describe(PageLineEnds ends);

struct FileReport {
  std::filesystem::path name;  // the listed name, as given to the run
  FileOutcome outcome = FileOutcome::kConverted;
  int error = 0;         // the system's error number behind the outcome, when there is one
  std::string detail;    // the reason as text (the system's, for an error number)
  std::string encoding;  // the encoding the file was read and written in, when it was opened
  EncodingReason encodingReason = EncodingReason::kNone;  // why that encoding
  PageLineEnds lineEnds = PageLineEnds::kNone;            // how its lines ended, when it was read
  EncodingDetection detection;  // what the encoding detector said, when it was asked
  std::uint64_t bytesRead = 0;
};

// Every call is made on the thread that called BatchRun::run(), one at a time.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Called once for every listed name as soon as its files are closed, in the order the names
  // finish (with several jobs a small file may finish before a big one listed ahead of it), and
  // always before fileDone() for the same name. What a count of finished files listens to.
  virtual void fileFinished(const FileReport& /*report*/) {}
  // Called once for every listed name, in list order, after its fileFinished().
  virtual void fileDone(const FileReport& report) = 0;
  // Called now and then while a file is read, with the bytes read since the last call.
  virtual void progress(std::uint64_t /*bytes*/) {}
  // Asked before each file and after every read of a file (a read is at most 256 KB); true stops
  // the run: a file in progress leaves no output and is reported as stopped, the names after it
  // are not reported. With one job the question is asked exactly then. With several, the workers
  // cannot call the observer, so it is asked each time a worker has read or finished a file (and
  // at least every tenth of a second), and a worker sees the answer at its next read or file.
  virtual bool stopRequested() { return false; }
};

}  // namespace htmlbatch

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

struct FileReport {
  std::filesystem::path name;  // the listed name, as given to the run
  FileOutcome outcome = FileOutcome::kConverted;
  int error = 0;         // the system's error number behind the outcome, when there is one
  std::string detail;    // the reason as text (the system's, for an error number)
  std::string encoding;  // the encoding the file was read and written in, when it was opened
  EncodingReason encodingReason = EncodingReason::kNone;  // why that encoding
  EncodingDetection detection;  // what the encoding detector said, when it was asked
  // Its lines end in LF alone (it holds an LF and no CR ends a line), and it was read as one line
  // because only CR and CR LF end lines.
  bool lfOnlyReadAsOneLine = false;
  std::uint64_t bytesRead = 0;
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Called once for every listed name, in list order, after its files are closed.
  virtual void fileDone(const FileReport& report) = 0;
  // Called now and then while a file is read, with the bytes read since the last call.
  virtual void progress(std::uint64_t /*bytes*/) {}
  // Asked before each file and every time a file's reading moves on (about every 256 KB); true
  // stops the run: the file in progress leaves no output, the names after it are not reported.
  // May be called from the thread that runs the batch while another thread asks for the stop.
  virtual bool stopRequested() { return false; }
};

}  // namespace htmlbatch

// What a batch run tells a front end about each listed name. The window passes no observer and
// stays silent; the headless front end reports skipped and failed names and shows progress.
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
  kWriteFailed,       // the output could not be created or written; no output is left
};

// A short English phrase for the outcome, e.g. "skipped: no such file".
const char* describe(FileOutcome outcome);

struct FileReport {
  std::filesystem::path name;  // the listed name, as given to the run
  FileOutcome outcome = FileOutcome::kConverted;
  std::string detail;    // the system's reason (strerror text) when there is one
  std::string encoding;  // the encoding the file was read and written in, when it was opened
  EncodingReason encodingReason = EncodingReason::kNone;  // why that encoding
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
};

}  // namespace htmlbatch

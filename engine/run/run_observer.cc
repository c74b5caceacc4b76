/*
 * Turns a file's outcome or a page's line-end kind into a short English phrase, tells which
 * outcomes are failures, and tallies outcomes into four counts.
 */
#include "run_observer.h"

namespace htmlbatch {

const char* describe(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::kConverted:
      return "converted";
    case FileOutcome::kSkippedMissing:
      return "skipped: no such file";
    case FileOutcome::kSkippedOwnOutput:
      return "skipped: the output would overwrite the source";
    case FileOutcome::kReadFailed:
      return "failed: cannot read the source";
    case FileOutcome::kWriteFailed:
      return "failed: cannot write the output";
    case FileOutcome::kStopped:
      return "stopped: not converted";
  }
  // Reached only by a value that matches no case, such as one cast from an out-of-range number.
  return "unknown";
}

const char* describe(PageLineEnds ends) {
  switch (ends) {
    case PageLineEnds::kNone:
      return "none";
    case PageLineEnds::kCrLf:
      return "CR LF";
    case PageLineEnds::kCr:
      return "CR";
    case PageLineEnds::kLf:
      return "LF";
    case PageLineEnds::kMixed:
      return "mixed";
  }
  return "unknown";
}

// Only the two failed kinds count; skipped and stopped names are not failures.
bool isFailure(FileOutcome outcome) {
  return outcome == FileOutcome::kReadFailed || outcome == FileOutcome::kWriteFailed;
}

// Both skip kinds go to skipped and both failure kinds to failed, so failed counts exactly what
// isFailure accepts; an unlisted value changes no count.
void OutcomeCounts::add(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::kConverted:
      ++converted;
      break;
    case FileOutcome::kSkippedMissing:
    case FileOutcome::kSkippedOwnOutput:
      ++skipped;
      break;
    case FileOutcome::kReadFailed:
    case FileOutcome::kWriteFailed:
      ++failed;
      break;
    case FileOutcome::kStopped:
      ++stopped;
      break;
  }
}

}  // namespace htmlbatch

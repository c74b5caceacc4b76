/*
 * Maps each file outcome to the short English phrase a front end shows beside a listed name.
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
  // Reached only by a value matching no case, such as one cast from an out-of-range number.
  return "unknown";
}

}  // namespace htmlbatch

/*
 * Maps a --line-ends value to its rule; an unknown value returns false and leaves *lineEnds
 * untouched.
 */
#include "line_ends_option.h"

namespace htmlbatch {

bool parseLineEnds(const std::string& value, LineEnds* lineEnds) {
  if (value == "auto") {
    *lineEnds = LineEnds::kAuto;
  } else if (value == "cr") {
    *lineEnds = LineEnds::kCr;
  } else if (value == "any") {
    *lineEnds = LineEnds::kAny;
  } else {
    return false;
  }
  return true;
}

}  // namespace htmlbatch

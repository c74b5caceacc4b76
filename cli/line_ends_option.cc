#include "line_ends_option.h"

namespace htmlbatch {

bool parseLineEnds(const std::string& value, LineEndsChoice* choice) {
  if (value == "auto") {
    *choice = LineEndsChoice::kAuto;
  } else if (value == "cr") {
    *choice = LineEndsChoice::kCr;
  } else if (value == "any") {
    *choice = LineEndsChoice::kAny;
  } else {
    return false;
  }
  return true;
}

void applyLineEnds(LineEndsChoice choice, EncodingPolicy& policy, ConversionOptions& /*options*/) {
  // The engine knows two rules so far: any, and CR with CR LF only; auto reads as cr until the
  // engine tells LF pages apart itself.
  policy.lfEndsLines = choice == LineEndsChoice::kAny;
}

}  // namespace htmlbatch

// htmlbatch-cli's --line-ends=auto|cr|any: which line ends end a line of a page, and how the
// choice reaches the engine.
#pragma once

#include <string>

#include "conversion_options.h"
#include "encoding_policy.h"

namespace htmlbatch {

enum class LineEndsChoice {
  kAuto,  // a page without CR whose lines end in LF is read line by line; other pages as cr
  kCr,    // CR and CR LF end a line; a line feed alone stays in the line
  kAny,   // CR LF, CR and LF each end a line, which keeps its own end
};

// The choice a --line-ends value names; false when it names none.
bool parseLineEnds(const std::string& value, LineEndsChoice* choice);

// Sets the engine's line-end rule for the choice.
void applyLineEnds(LineEndsChoice choice, EncodingPolicy& policy, ConversionOptions& options);

}  // namespace htmlbatch

// htmlbatch-cli's --line-ends=auto|cr|any: the line-end rule a value names.
#pragma once

#include <string>

#include "conversion_options.h"

namespace htmlbatch {

// The rule a --line-ends value names; false when it names none.
bool parseLineEnds(const std::string& value, LineEnds* lineEnds);

}  // namespace htmlbatch

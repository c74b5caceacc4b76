// A file name as it can stand in a one-line message, for the front ends' messages on standard
// error.
#pragma once

#include <string>

namespace htmlbatch {

// name with control characters and the backslash written as escapes ("\n", "\x1b"), every other
// byte as it is.
std::string printableName(const std::string& name);

}  // namespace htmlbatch

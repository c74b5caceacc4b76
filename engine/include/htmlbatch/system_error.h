// The one place where a system error number becomes text for a report.
#pragma once

#include <string>

namespace htmlbatch {

// The system's description of errno value err, e.g. "Permission denied".
std::string systemErrorText(int err);

}  // namespace htmlbatch

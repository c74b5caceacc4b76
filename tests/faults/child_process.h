// Runs work in a child process for the fault table: the real htmlbatch-cli executable, or a
// function, optionally as an unprivileged user (when the tests run as root, where file
// permissions do not bind), collecting what the child writes and how it ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace htmlbatch::testing {

// The user a root test drops to: the conventional "nobody".
inline constexpr unsigned kUnprivilegedId = 65534;

struct ChildResult {
  bool started = false;   // false: the child could not be made (or could not drop privileges)
  bool exited = false;    // ended by exit() rather than by a signal
  int exitCode = -1;      // the exit status when exited
  std::string output;     // what it wrote to standard output
  std::string errorText;  // what it wrote to standard error
};

// Runs program with args (no shell) and LC_ALL=C.UTF-8. With unprivileged, the child first becomes
// kUnprivilegedId (user and group, no supplementary groups).
ChildResult runProgram(const std::string& program, const std::vector<std::string>& args,
                       bool unprivileged);

// Runs work in a forked child (as runProgram with unprivileged); what work returns is the child's
// standard output, and its exit status is 0 when work returned.
ChildResult runForked(const std::function<std::string()>& work, bool unprivileged);

}  // namespace htmlbatch::testing

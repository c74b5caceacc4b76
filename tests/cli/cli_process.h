// Helpers for the tests that run the real htmlbatch-cli on real folders: running it, and a
// listing of a folder tree that shows whether anything in it was made, changed or removed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"

namespace htmlbatch::testing {

// Runs htmlbatch-cli with args (see runProgram).
ChildResult runCli(const std::vector<std::string>& args, bool unprivileged = false);

// Every entry below root (links not followed) with its kind, size, permissions, modification
// time in nanoseconds and, for a link, its target; by path relative to root.
std::map<std::string, std::string> treeListing(const std::filesystem::path& root);

// Lets the unprivileged user a root test drops to into folder and every folder below it, to read
// and to write.
void openToEveryone(const std::filesystem::path& folder);

}  // namespace htmlbatch::testing

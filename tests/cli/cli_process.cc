/*
 * Runs the built htmlbatch-cli through runProgram and gives the tests two folder tools: a listing
 * that shows any change to a tree, and a way to open a tree to the unprivileged user a root test
 * drops to. A test takes treeListing before and after a run and compares the two maps.
 */
#include "cli_process.h"

#include <sys/stat.h>
#include <unistd.h>

namespace htmlbatch::testing {

namespace fs = std::filesystem;

ChildResult runCli(const std::vector<std::string>& args, bool unprivileged) {
  return runProgram(HTMLBATCH_CLI, args, unprivileged);
}

std::map<std::string, std::string> treeListing(const fs::path& root) {
  std::map<std::string, std::string> listing;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat st;
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    std::string line = S_ISDIR(st.st_mode)   ? "folder"
                       : S_ISREG(st.st_mode) ? "file"
                       : S_ISLNK(st.st_mode) ? "link"
                                             : "other";
    // Masking with 07777 keeps only the permission bits. The time counts in nanoseconds, so a
    // rewrite within the same second still changes the line.
    line += " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mode & 07777) + " " +
            std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
    if (S_ISLNK(st.st_mode)) line += " -> " + fs::read_symlink(entry.path()).native();
    listing[fs::relative(entry.path(), root).native()] = line;
  }
  return listing;
}

void openToEveryone(const fs::path& folder) {
  fs::permissions(folder, fs::perms::all);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Links are skipped so that fs::permissions, which follows a link, never changes a folder
    // outside the tree.
    if (entry.is_directory() && !entry.is_symlink()) fs::permissions(entry.path(), fs::perms::all);
  }
}

}  // namespace htmlbatch::testing

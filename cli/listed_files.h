// The files of htmlbatch-cli --files-from LIST: paths one per line (or NUL-separated, as find
// -print0, git ls-files -z and rg -l0 write them), relative to FOLDER or absolute below it, placed
// into the folders of a tree run so that each file goes into its own folder's output subfolder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"
#include "folder_tree.h"

namespace htmlbatch {

// A listed path that is not converted, and why ("outside FOLDER", "no such file", "a folder").
struct RefusedPath {
  std::string listed;  // as the list gave it
  std::string reason;
};

struct ListedFiles {
  // The files in list order: names of one folder that follow one another share a TreeFolder, so
  // one folder may appear more than once. A path listed twice is kept the first time only.
  std::vector<TreeFolder> tree;
  std::vector<RefusedPath> refused;
};

// Reads the whole list from path, or from in when path is "-". False, with error, when it cannot
// be read.
bool readFileList(const std::string& path, std::FILE* in, std::string* text, std::string* error);

// Splits text at LF (at NUL when nulSeparated; a CR before an LF is part of the line end) and
// places each path below top, asking fileSystem what stands there. Empty entries are ignored.
ListedFiles placeListedFiles(std::string_view text, bool nulSeparated,
                             const std::filesystem::path& top, FileSystem& fileSystem);

}  // namespace htmlbatch

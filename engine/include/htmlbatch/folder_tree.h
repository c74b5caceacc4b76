// The folders a recursive run converts: a folder and every folder below it, each with its files
// that match the pattern, listed before the run so that nothing the run makes is ever taken for a
// source. Each folder's output folder, and everything below it, is left out: what a run wrote is
// never converted again.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "file_system.h"

namespace htmlbatch {

struct TreeFolder {
  std::filesystem::path relative;            // below the top folder; empty for the top folder
  std::vector<std::filesystem::path> names;  // its matching files, as listMatchingFiles lists them
  std::error_code error;                     // set when the folder cannot be read; then no names
};

// Lists top and, when recursive, every folder below it: depth first, the subfolders of each
// folder in nameLess order right after it. Left out are names starting with "."; symbolic links
// to folders (they are not followed, so a link loop costs nothing); a folder met a second time
// (a bind mount); and the output folder of every folder listed before it (the folder its
// outputFolderName, as file-system bytes, names there, compared by device and inode), with
// everything below it. A folder that cannot be read is listed with its error, and nothing below
// it. The top folder always comes first; the result is never empty. Everything is read through
// fileSystem.
std::vector<TreeFolder> listFolderTree(const std::filesystem::path& top, std::string_view patterns,
                                       const std::string& outputFolderName, bool recursive,
                                       FileSystem& fileSystem = defaultFileSystem());

// The path text of a listed folder: top, or top + "/" + relative (joined as the engine joins).
std::string treeFolderPath(const std::filesystem::path& top, const TreeFolder& folder);

}  // namespace htmlbatch

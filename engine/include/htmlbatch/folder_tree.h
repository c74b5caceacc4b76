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

// Why a folder below the top folder is not converted.
enum class LeftOutReason {
  kOutputFolder,  // it is named like the output folder (or is the output folder of a listed one)
  kHidden,        // its name starts with "."
  kLink,          // it is a symbolic link to a folder
  kSeenBefore,    // the same folder was met before (a bind mount)
};

// A short English phrase for the reason, e.g. "named like the output folder".
const char* describe(LeftOutReason reason);

struct LeftOutFolder {
  std::filesystem::path relative;  // below the top folder
  LeftOutReason reason;
};

struct TreeFolder {
  std::filesystem::path relative;            // below the top folder; empty for the top folder
  std::vector<std::filesystem::path> names;  // its matching files, as listMatchingFiles lists them
  std::error_code error;                     // set when the folder cannot be read; then no names
};

// Lists top and, when recursive, every folder below it: depth first, the subfolders of each
// folder in nameLess order right after it. Left out, each named in leftOut (when given) with its
// reason: folders whose names start with "."; symbolic links to folders (they are not followed, so
// a link loop costs nothing); a folder met a second time (a bind mount); and, with everything
// below it, a folder named like the output folder (outputFolderName, as file-system bytes, when
// it is a plain name joined with each folder) or that is the output folder of a folder listed
// before it (compared by device and inode). A folder that cannot be read is listed with its error,
// and nothing below it. The top folder always comes first; the result is never empty. Everything
// is read through fileSystem.
std::vector<TreeFolder> listFolderTree(const std::filesystem::path& top, std::string_view patterns,
                                       const std::string& outputFolderName, bool recursive,
                                       std::vector<LeftOutFolder>* leftOut = nullptr,
                                       FileSystem& fileSystem = defaultFileSystem());

// The path text of a listed folder: top, or top + "/" + relative (joined as the engine joins).
std::string treeFolderPath(const std::filesystem::path& top, const TreeFolder& folder);

}  // namespace htmlbatch

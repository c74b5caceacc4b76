// How a folder is listed for browsing: the files that match a ";"-separated wildcard pattern and
// the subfolders. The window's file and folder lists and the headless front end all list through
// these calls, so every front end converts exactly the names the window would show. The folder is
// read through a FileSystem (the real disk unless another is given); its errno becomes the
// error_code the caller sees.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "file_system.h"

namespace htmlbatch {

// True when name (file system bytes, UTF-8 where valid) matches the wildcard pattern: "*" any run
// of characters, "?" exactly one character, anything else itself ignoring letter case. Characters
// are UTF-8 sequences; a byte that is not part of valid UTF-8 counts as one character that matches
// only itself (or "?" / "*").
bool matchesWildcard(std::string_view name, std::string_view pattern);

// True when name matches any of the ";"-separated patterns. Blanks around a pattern are ignored,
// and so are empty patterns, so "*.htm; *.html" and "*.htm;" mean what they look like.
bool matchesAnyPattern(std::string_view name, std::string_view patterns);

// The order names are listed in: ignoring letter case first, then by their bytes, so the order is
// total and stable.
bool nameLess(const std::filesystem::path& a, const std::filesystem::path& b);

// The plain names of the regular files in folder (links followed) that match patterns, leaving out
// names that start with "." and sorted by nameLess. Names keep the file system's bytes. When the
// folder cannot be read, error is set and the result is empty; otherwise error is cleared. An entry
// whose type cannot be read is left out.
std::vector<std::filesystem::path> listMatchingFiles(const std::filesystem::path& folder,
                                                     std::string_view patterns,
                                                     std::error_code& error,
                                                     FileSystem& fileSystem = defaultFileSystem());

// The plain names of the subfolders of folder (links followed), leaving out names that start with
// "." and sorted by nameLess. Error handling as listMatchingFiles.
std::vector<std::filesystem::path> listSubfolders(const std::filesystem::path& folder,
                                                  std::error_code& error,
                                                  FileSystem& fileSystem = defaultFileSystem());

// As listSubfolders, but a symbolic link to a folder is left out: only folders that stand in
// folder themselves.
std::vector<std::filesystem::path> listSubfoldersNotLinked(
    const std::filesystem::path& folder, std::error_code& error,
    FileSystem& fileSystem = defaultFileSystem());

// The sizes of the regular files names (plain names in folder) added up; a name that cannot be
// read counts nothing. What a run's progress is measured against.
std::uint64_t listedBytes(const std::filesystem::path& folder,
                          const std::vector<std::filesystem::path>& names,
                          FileSystem& fileSystem = defaultFileSystem());

}  // namespace htmlbatch

// FileExists: whether the length of the named file can be read. Never fails: every error (no such
// file, bad name, no access) answers false. A name without a folder is taken relative to the
// process's current folder. A folder is not a file and answers false. The name is looked up
// through fileSystem (the real disk unless another is given).
#pragma once

#include <filesystem>

#include "file_system.h"

namespace htmlbatch {

bool FileExists(const std::filesystem::path& name, FileSystem& fileSystem = defaultFileSystem());

}  // namespace htmlbatch

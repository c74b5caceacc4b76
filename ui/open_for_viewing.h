// Opening a listed file for viewing: in the editor EDIT.EXE when a file of that name stands in the
// process's current folder, otherwise with the application the desktop associates with the file.
#pragma once

#include <filesystem>

#include "platform.h"

namespace htmlbatch {

// The path of name in folder, joined with one "/" without looking at the parts: the root folder
// gives "//name", which the system reads as "/name".
std::filesystem::path viewingPath(const std::filesystem::path& folder,
                                  const std::filesystem::path& name);

// Starts EDIT.EXE from the current folder with the path as its one argument; when there is no such
// file, or it cannot be started, asks the desktop to open the path. Reports nothing.
void openForViewing(Platform& platform, const std::filesystem::path& folder,
                    const std::filesystem::path& name);

}  // namespace htmlbatch

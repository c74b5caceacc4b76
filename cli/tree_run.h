// Runs the batch over every folder of a listed tree (see folder_tree.h), one folder after the
// other, each into its own output folder. The observer hears every name as a path relative to the
// top folder. A folder that cannot be read, or whose output folder cannot be made, is said by the
// console report and the rest goes on; a stop ends the whole tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "batch_run.h"
#include "console_report.h"
#include "folder_tree.h"

namespace htmlbatch {

// True when the run was stopped before every folder was done.
bool runTree(BatchRun& batch, const ConversionOptions& options, const std::filesystem::path& top,
             const std::vector<TreeFolder>& tree, RunObserver& observer, ConsoleReport& console);

// The bytes of every listed file of the tree, for the progress line.
std::uint64_t treeBytes(const std::filesystem::path& top, const std::vector<TreeFolder>& tree);

}  // namespace htmlbatch

// TreeRun converts every folder of a listed tree (see folder_tree.h), one after the other, each
// into its own output folder, through one BatchRun. The identities of every listed source of the
// whole tree are gathered before the first output is named, so no output of any folder replaces a
// source of any other. The output folder is either a plain name joined with each folder, or an
// absolute path below which the tree is mirrored (FOLDER/sub/x.htm goes to OUT/sub/x.htm, its
// missing parents made). outputFolderProblem() says which output folders a front end must refuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_run.h"
#include "folder_tree.h"
#include "run_observer.h"

namespace htmlbatch {

// What a tree run tells beyond each name's report (which comes with the name relative to the top
// folder, through the RunObserver calls).
class TreeObserver : public RunObserver {
 public:
  // A folder that was listed with an error; relative names it below the top folder.
  virtual void folderUnreadable(const std::filesystem::path& /*relative*/,
                                const std::string& /*reason*/) {}
  // A folder whose output folder could not be made; none of its names was converted.
  virtual void outputFolderFailed(const std::string& /*outputFolder*/,
                                  const std::string& /*reason*/) {}
};

struct TreeRunResult {
  bool stopped = false;                 // asked to stop before every folder was done
  std::size_t unreadableFolders = 0;    // folders listed with an error
  std::size_t failedOutputFolders = 0;  // folders whose output folder could not be made
};

// Why an output folder cannot serve a run over top, as a usage error, or empty when it can.
// outputFolder is file-system bytes. Refused: an empty name; with recursive, a relative name that
// is not one plain name (it holds "/", or is "." or ".."); an absolute folder that is top or stands
// inside it (found by walking up from its nearest existing parent, comparing device and inode).
std::string outputFolderProblem(FileSystem& fileSystem, const std::filesystem::path& top,
                                const std::string& outputFolder, bool recursive);

// The output folder of a listed folder: outputFolder joined with it, or for an absolute one the
// folder's place below it.
std::string treeOutputFolder(const std::filesystem::path& top, const TreeFolder& folder,
                             const std::string& outputFolder);

class TreeRun {
 public:
  // batch must outlive the tree run.
  explicit TreeRun(BatchRun& batch) : batch_(batch) {}

  // Converts each folder of tree (as listFolderTree gave it for top) in order; the top folder is
  // always run, a folder below it only when it holds a listed name. options.outputFolderName
  // names the output folder. A folder that cannot be read, or whose output folder cannot be made,
  // is told to the observer and the rest goes on; a stop ends the whole tree.
  TreeRunResult run(const ConversionOptions& options, const std::filesystem::path& top,
                    const std::vector<TreeFolder>& tree, TreeObserver& observer);

 private:
  BatchRun& batch_;
};

// The bytes of every listed file of the tree, for a progress bar.
std::uint64_t treeBytes(const std::filesystem::path& top, const std::vector<TreeFolder>& tree);

}  // namespace htmlbatch

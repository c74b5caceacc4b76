/*
 * Runs the batch over each folder of a tree in order. The observer is wrapped so that each report
 * names its file relative to the top folder. The tree's bytes are also summed for the progress
 * line. runTree ends at the first stop, whether seen between folders or reported by a folder's
 * batch. Unreadable folders and failed output folders are told to the console, and the run goes on
 * with the next folder.
 */
#include "tree_run.h"

#include "file_listing.h"

namespace htmlbatch {
namespace {

// Hands every report on with the name made relative to the top folder.
class FolderObserver : public RunObserver {
 public:
  FolderObserver(RunObserver& next, const std::filesystem::path& relative)
      : next_(next), relative_(relative) {}

  void fileDone(const FileReport& report) override {
    // The top folder's relative path is empty, so its reports pass on unchanged.
    if (relative_.empty()) return next_.fileDone(report);
    FileReport named = report;
    // For example, relative sub and name x.html give sub/x.html.
    named.name = relative_ / report.name;
    next_.fileDone(named);
  }
  void progress(std::uint64_t bytes) override { next_.progress(bytes); }
  bool stopRequested() override { return next_.stopRequested(); }

 private:
  RunObserver& next_;
  // Refers to the TreeFolder's path, which outlives the observer made for it in the same loop
  // pass.
  const std::filesystem::path& relative_;
};

}  // namespace

bool runTree(BatchRun& batch, const ConversionOptions& options, const std::filesystem::path& top,
             const std::vector<TreeFolder>& tree, RunObserver& observer, ConsoleReport& console) {
  for (const TreeFolder& folder : tree) {
    // Checked before each folder, so a stop between folders starts no new batch.
    if (observer.stopRequested()) return true;
    if (folder.error) {
      console.folderUnreadable(folder.relative.native(), folder.error.message());
      continue;
    }
    // A folder below the top one without a matching file gets no output folder.
    if (!folder.relative.empty() && folder.names.empty()) continue;
    FolderObserver named(observer, folder.relative);
    const RunResult result = batch.run(options, treeFolderPath(top, folder), folder.names, &named);
    // The failure is told, and the loop still moves on to the next folder.
    if (result.outputFolderFailed()) {
      console.outputFolderFailed(result.outputFolder, result.outputFolderDetail);
    }
    if (result.stopped) return true;
  }
  return false;
}

std::uint64_t treeBytes(const std::filesystem::path& top, const std::vector<TreeFolder>& tree) {
  std::uint64_t bytes = 0;
  for (const TreeFolder& folder : tree)
    bytes += listedBytes(treeFolderPath(top, folder), folder.names);
  return bytes;
}

}  // namespace htmlbatch

#include "tree_run.h"

#include <cerrno>
#include <memory>

#include "file_listing.h"

namespace htmlbatch {
namespace {

// Hands every report on with the name made relative to the top folder.
class FolderObserver : public RunObserver {
 public:
  FolderObserver(RunObserver& next, const std::filesystem::path& relative)
      : next_(next), relative_(relative) {}

  void fileDone(const FileReport& report) override {
    if (relative_.empty()) return next_.fileDone(report);
    FileReport named = report;
    named.name = relative_ / report.name;
    next_.fileDone(named);
  }
  void fileFinished(const FileReport& report) override {
    if (relative_.empty()) return next_.fileFinished(report);
    FileReport named = report;
    named.name = relative_ / report.name;
    next_.fileFinished(named);
  }
  void progress(std::uint64_t bytes) override { next_.progress(bytes); }
  bool stopRequested() override { return next_.stopRequested(); }

 private:
  RunObserver& next_;
  const std::filesystem::path& relative_;
};

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The part of path before its last name ("/" for "/a"); empty when there is none.
std::string parentOf(const std::string& path) {
  const std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return {};
  const std::size_t slash = path.rfind('/', end);
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string outputFolderProblem(FileSystem& fileSystem, const std::filesystem::path& top,
                                const std::string& outputFolder, bool recursive) {
  if (outputFolder.empty()) return "the output folder name is empty";
  if (!isAbsolute(outputFolder)) {
    if (recursive && (outputFolder.find('/') != std::string::npos || outputFolder == "." ||
                      outputFolder == "..")) {
      return "with --recursive the output folder must be one plain name (no \"/\", not \".\" or "
             "\"..\") or an absolute path: " +
             outputFolder;
    }
    return {};
  }
  FileIdentity topIdentity;
  if (fileSystem.identifyPath(top.native(), &topIdentity) != 0) return {};
  // From the nearest part of the path that stands, up through ".." as the system resolves it (so a
  // link on the way is followed): one of those folders being top puts the output folder inside.
  std::string path = outputFolder;
  FileIdentity identity;
  while (fileSystem.identifyPath(path, &identity) != 0) {
    path = parentOf(path);
    if (path.empty()) return {};
  }
  for (int depth = 0; depth < 4096; ++depth) {
    if (identity.sameFileAs(topIdentity)) {
      return "the output folder " + outputFolder + " is inside FOLDER";
    }
    path += "/..";
    FileIdentity above;
    if (fileSystem.identifyPath(path, &above) != 0 || above.sameFileAs(identity)) break;  // the root
    identity = above;
  }
  return {};
}

std::string treeOutputFolder(const std::filesystem::path& top, const TreeFolder& folder,
                             const std::string& outputFolder) {
  if (!isAbsolute(outputFolder)) return treeFolderPath(top, folder) + "/" + outputFolder;
  if (folder.relative.empty()) return outputFolder;
  return outputFolder + "/" + folder.relative.native();
}

TreeRunResult TreeRun::run(const ConversionOptions& options, const std::filesystem::path& top,
                           const std::vector<TreeFolder>& tree, TreeObserver& observer) {
  // Every source of the tree is known before the first output is named; each is looked at once,
  // which also gives each folder's bytes.
  auto sources = std::make_shared<SourceIdentities>();
  std::vector<std::uint64_t> folderBytes(tree.size(), 0);
  for (std::size_t f = 0; f < tree.size(); ++f) {
    sources->merge(batch_.identify(treeFolderPath(top, tree[f]), tree[f].names, &folderBytes[f]));
  }
  RunPlacement placement;
  placement.sources = sources;
  const std::string outputFolder = batch_.policy().fileSystemName(options.outputFolderName);
  placement.makeParents = isAbsolute(outputFolder);

  TreeRunResult result;
  for (std::size_t f = 0; f < tree.size(); ++f) {
    const TreeFolder& folder = tree[f];
    if (observer.stopRequested()) {
      result.stopped = true;
      return result;
    }
    if (folder.error) {
      ++result.unreadableFolders;
      observer.folderUnreadable(folder.relative, folder.error.message());
      continue;
    }
    // A folder below the top one without a matching file gets no output folder.
    if (!folder.relative.empty() && folder.names.empty()) continue;
    placement.outputFolder = treeOutputFolder(top, folder, outputFolder);
    placement.sourceBytes = folderBytes[f];
    FolderObserver named(observer, folder.relative);
    const RunResult run =
        batch_.run(options, treeFolderPath(top, folder), folder.names, &named, placement);
    if (run.outputFolderFailed()) {
      ++result.failedOutputFolders;
      observer.outputFolderFailed(run.outputFolder, run.outputFolderDetail);
    }
    if (run.stopped) {
      result.stopped = true;
      return result;
    }
  }
  return result;
}

std::uint64_t treeBytes(const std::filesystem::path& top, const std::vector<TreeFolder>& tree) {
  std::uint64_t bytes = 0;
  for (const TreeFolder& folder : tree) {
    bytes += listedBytes(treeFolderPath(top, folder), folder.names);
  }
  return bytes;
}

}  // namespace htmlbatch

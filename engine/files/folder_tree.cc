#include "folder_tree.h"

#include <set>
#include <utility>

#include "file_listing.h"

namespace htmlbatch {
namespace {

using FolderId = std::pair<dev_t, ino_t>;

// The identity of the folder at path (links followed); false when nothing or no folder is there.
bool folderId(FileSystem& fileSystem, const std::string& path, FolderId* id) {
  FileIdentity identity;
  if (fileSystem.identifyPath(path, &identity) != 0 || identity.kind != FileKind::kFolder) {
    return false;
  }
  *id = {identity.device, identity.inode};
  return true;
}

}  // namespace

std::string treeFolderPath(const std::filesystem::path& top, const TreeFolder& folder) {
  if (folder.relative.empty()) return top.native();
  return top.native() + "/" + folder.relative.native();
}

std::vector<TreeFolder> listFolderTree(const std::filesystem::path& top, std::string_view patterns,
                                       const std::string& outputFolderName, bool recursive,
                                       FileSystem& fileSystem) {
  std::vector<TreeFolder> tree;
  std::set<FolderId> outputs;  // the output folders of the folders listed so far
  std::set<FolderId> seen;
  std::vector<std::filesystem::path> pending{std::filesystem::path()};  // the next one last
  while (!pending.empty()) {
    TreeFolder folder;
    folder.relative = std::move(pending.back());
    pending.pop_back();
    const std::string path = treeFolderPath(top, folder);
    FolderId id;
    if (folderId(fileSystem, path, &id)) {
      const bool isTop = folder.relative.empty();
      if (!isTop && outputs.count(id) > 0) continue;
      if (!seen.insert(id).second && !isTop) continue;
    }
    folder.names = listMatchingFiles(path, patterns, folder.error, fileSystem);
    if (recursive && !folder.error) {
      if (folderId(fileSystem, path + "/" + outputFolderName, &id)) outputs.insert(id);
      std::error_code error;
      const auto subfolders = listSubfoldersNotLinked(path, error, fileSystem);
      for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
        pending.push_back(folder.relative / *it);
      }
    }
    tree.push_back(std::move(folder));
  }
  return tree;
}

}  // namespace htmlbatch

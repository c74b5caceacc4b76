/*
 * Walks a folder tree depth first from top and records each folder with its matching files, a
 * parent before its subfolders, in nameLess order. Folders are identified by device and inode. A
 * folder reached a second time, or one that is the output folder of a folder listed earlier, is
 * left out, and the reason is recorded in leftOut when that is given. Hidden subfolders, links to
 * folders and subfolders named like a plain output folder name are left out and never entered. The
 * top folder is always listed.
 */
#include "folder_tree.h"

#include <algorithm>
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

// A folder's entry that is, or links to, a folder.
struct Subfolder {
  std::filesystem::path name;
  bool link = false;
};

// The entries of path that are folders or links to folders, hidden ones included, by nameLess.
std::vector<Subfolder> subfoldersOf(FileSystem& fileSystem, const std::string& path) {
  std::vector<Subfolder> folders;
  std::vector<FolderEntry> entries;
  if (fileSystem.listFolder(path, &entries) != 0) return folders;
  for (FolderEntry& entry : entries) {
    if (entry.kind == FileKind::kFolder) folders.push_back({std::move(entry.name), entry.symbolicLink});
  }
  std::sort(folders.begin(), folders.end(),
            [](const Subfolder& a, const Subfolder& b) { return nameLess(a.name, b.name); });
  return folders;
}

// A plain output folder name is joined with each folder; an absolute one stands on its own.
bool joinedWithEachFolder(const std::string& outputFolderName) {
  // An empty name is joined with nothing, and a name starting with '/' names one folder for the
  // whole run.
  return !outputFolderName.empty() && outputFolderName.front() != '/';
}

}  // namespace

const char* describe(LeftOutReason reason) {
  switch (reason) {
    case LeftOutReason::kOutputFolder:
      return "named like the output folder";
    case LeftOutReason::kHidden:
      return "hidden";
    case LeftOutReason::kLink:
      return "a link";
    case LeftOutReason::kSeenBefore:
      return "met a second time";
  }
  // An out-of-range reason gives the empty text.
  return "";
}

std::string treeFolderPath(const std::filesystem::path& top, const TreeFolder& folder) {
  // The top has an empty relative path, and joining it would add a trailing "/".
  if (folder.relative.empty()) return top.native();
  return top.native() + "/" + folder.relative.native();
}

std::vector<TreeFolder> listFolderTree(const std::filesystem::path& top, std::string_view patterns,
                                       const std::string& outputFolderName, bool recursive,
                                       std::vector<LeftOutFolder>* leftOut,
                                       FileSystem& fileSystem) {
  std::vector<TreeFolder> tree;
  std::set<FolderId> outputs;  // the output folders of the folders listed so far
  std::set<FolderId> seen;
  const auto leave = [leftOut](std::filesystem::path relative, LeftOutReason reason) {
    if (leftOut) leftOut->push_back({std::move(relative), reason});
  };
  // pending is a stack. The subfolders are pushed in reverse at the end of each step, so the first
  // one by name is popped next and the walk stays in name order.
  std::vector<std::filesystem::path> pending{std::filesystem::path()};  // the next one last
  while (!pending.empty()) {
    TreeFolder folder;
    folder.relative = std::move(pending.back());
    pending.pop_back();
    const std::string path = treeFolderPath(top, folder);
    FolderId id;
    // When identification fails, the folder is still listed, and listMatchingFiles records the
    // error.
    if (folderId(fileSystem, path, &id)) {
      const bool isTop = folder.relative.empty();
      // The output check comes before the seen check, so an output folder is reported as such even
      // when it was also met before.
      if (!isTop && outputs.count(id) > 0) {
        leave(folder.relative, LeftOutReason::kOutputFolder);
        continue;
      }
      // The top is inserted into seen as well, so a later path that reaches it again is left out.
      if (!seen.insert(id).second && !isTop) {
        leave(folder.relative, LeftOutReason::kSeenBefore);
        continue;
      }
    }
    folder.names = listMatchingFiles(path, patterns, folder.error, fileSystem);
    // Subfolders are read only after the folder's own listing has succeeded.
    if (recursive && !folder.error) {
      // The output folder's identity is recorded before the subfolders are pushed, so a folder
      // reaching it under another name is caught by the output check.
      if (joinedWithEachFolder(outputFolderName) &&
          folderId(fileSystem, path + "/" + outputFolderName, &id)) {
        outputs.insert(id);
      }
      const std::vector<Subfolder> subfolders = subfoldersOf(fileSystem, path);
      std::vector<std::filesystem::path> below;
      for (const Subfolder& sub : subfolders) {
        const std::filesystem::path relative = folder.relative / sub.name;
        // The order of these checks picks the reason: a hidden link named like the output folder,
        // for example, is reported as kOutputFolder.
        if (joinedWithEachFolder(outputFolderName) && sub.name.native() == outputFolderName) {
          leave(relative, LeftOutReason::kOutputFolder);
        } else if (sub.name.native().front() == '.') {
          leave(relative, LeftOutReason::kHidden);
        } else if (sub.link) {
          leave(relative, LeftOutReason::kLink);
        } else {
          below.push_back(relative);
        }
      }
      for (auto it = below.rbegin(); it != below.rend(); ++it) pending.push_back(*it);
    }
    tree.push_back(std::move(folder));
  }
  return tree;
}

}  // namespace htmlbatch

#include "folder_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "file_listing.h"

namespace htmlbatch {
namespace {

using FolderId = std::pair<dev_t, ino_t>;

// The identity of the folder at path (links followed); false when nothing or no folder is there.
bool folderId(const std::string& path, FolderId* id) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  *id = {st.st_dev, st.st_ino};
  return true;
}

// A folder's entry that is, or links to, a folder.
struct Subfolder {
  std::filesystem::path name;
  bool link = false;
};

// The entries of path that are folders or links to folders, hidden ones included, by nameLess.
std::vector<Subfolder> subfoldersOf(const std::string& path) {
  std::vector<Subfolder> folders;
  std::error_code error;
  std::filesystem::directory_iterator it(path, error);
  if (error) return folders;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    std::error_code statusError;
    if (!it->is_directory(statusError) || statusError) continue;
    folders.push_back({it->path().filename(), it->is_symlink(statusError)});
  }
  if (error) return {};
  std::sort(folders.begin(), folders.end(),
            [](const Subfolder& a, const Subfolder& b) { return nameLess(a.name, b.name); });
  return folders;
}

// A plain output folder name is joined with each folder; an absolute one stands on its own.
bool joinedWithEachFolder(const std::string& outputFolderName) {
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
  return "";
}

std::string treeFolderPath(const std::filesystem::path& top, const TreeFolder& folder) {
  if (folder.relative.empty()) return top.native();
  return top.native() + "/" + folder.relative.native();
}

std::vector<TreeFolder> listFolderTree(const std::filesystem::path& top, std::string_view patterns,
                                       const std::string& outputFolderName, bool recursive,
                                       std::vector<LeftOutFolder>* leftOut) {
  std::vector<TreeFolder> tree;
  std::set<FolderId> outputs;  // the output folders of the folders listed so far
  std::set<FolderId> seen;
  const auto leave = [leftOut](std::filesystem::path relative, LeftOutReason reason) {
    if (leftOut) leftOut->push_back({std::move(relative), reason});
  };
  std::vector<std::filesystem::path> pending{std::filesystem::path()};  // the next one last
  while (!pending.empty()) {
    TreeFolder folder;
    folder.relative = std::move(pending.back());
    pending.pop_back();
    const std::string path = treeFolderPath(top, folder);
    FolderId id;
    if (folderId(path, &id)) {
      const bool isTop = folder.relative.empty();
      if (!isTop && outputs.count(id) > 0) {
        leave(folder.relative, LeftOutReason::kOutputFolder);
        continue;
      }
      if (!seen.insert(id).second && !isTop) {
        leave(folder.relative, LeftOutReason::kSeenBefore);
        continue;
      }
    }
    folder.names = listMatchingFiles(path, patterns, folder.error);
    if (recursive && !folder.error) {
      if (joinedWithEachFolder(outputFolderName) &&
          folderId(path + "/" + outputFolderName, &id)) {
        outputs.insert(id);
      }
      const std::vector<Subfolder> subfolders = subfoldersOf(path);
      std::vector<std::filesystem::path> below;
      for (const Subfolder& sub : subfolders) {
        const std::filesystem::path relative = folder.relative / sub.name;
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

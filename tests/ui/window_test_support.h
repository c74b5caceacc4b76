// Helpers shared by the window tests: a scoped temporary folder tree, a scoped change of the
// process's current folder, and reading a control of the window.
#pragma once

#include <unistd.h>

#include <QAbstractItemView>
#include <QListWidget>
#include <QString>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_list.h"

namespace htmlbatch {

class ScopedFolder {
 public:
  ScopedFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ui_test_XXXXXX").string();
    path_ = std::filesystem::path(::mkdtemp(pattern.data())).lexically_normal();
  }
  ~ScopedFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedFolder(const ScopedFolder&) = delete;
  ScopedFolder& operator=(const ScopedFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file (creating its folders) with the given bytes.
  void file(const std::filesystem::path& name, const std::string& bytes = "x") const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  void folder(const std::filesystem::path& name) const {
    std::filesystem::create_directories(path_ / name);
  }

 private:
  std::filesystem::path path_;
};

// Makes folder the process's current folder for the lifetime of the object.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }

 private:
  std::filesystem::path saved_;
};

inline QString qs(const std::filesystem::path& p) { return QString::fromStdString(p.native()); }

inline std::vector<std::string> entryNames(const FileList& list) {
  std::vector<std::string> names;
  for (const auto& e : list.entries()) names.push_back(e.native());
  return names;
}

// A double-click on item as the mouse makes it: a click, then the second press that the system
// reports as a double-click.
inline void doubleClick(QListWidget* list, QListWidgetItem* item) {
  const QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace htmlbatch

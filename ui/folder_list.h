// The folder list (Dir1), a classic directory list box: the chain of folders from the root down to
// the open folder, then the open folder's subfolders. Activating an entry (double-click or Enter)
// opens it. A folder that cannot be read is never opened: the list stays as it was.
#pragma once

#include <QListWidget>
#include <filesystem>

namespace htmlbatch {

class FolderList : public QListWidget {
  Q_OBJECT

 public:
  explicit FolderList(QWidget* parent = nullptr);

  // The open folder: absolute, without a trailing separator except for the root. Empty until the
  // first folder is opened.
  const std::filesystem::path& path() const { return path_; }

  // Opens folder (made absolute and lexically normal). Returns false and changes nothing when it
  // cannot be read. Emits pathChanged() when the open folder changes, exactly as opening an entry
  // does; opening the folder that is already open re-reads nothing and emits nothing.
  bool setPath(const std::filesystem::path& folder);

  // Lists the open folder's subfolders again, as they are now, without changing the open folder
  // or emitting anything. A folder that can no longer be read keeps the list as it was.
  void reread();

 signals:
  void pathChanged();

 private:
  void openEntry(QListWidgetItem* item);
  // Shows target's chain and subfolders; false, changing nothing, when it cannot be read.
  bool fill(const std::filesystem::path& target);

  std::filesystem::path path_;
};

// The folder a list shows for a path: absolute, lexically normal, no trailing separator.
std::filesystem::path normalFolder(const std::filesystem::path& folder);

}  // namespace htmlbatch

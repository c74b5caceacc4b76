// The drive list (Drive1): the mounted file systems a user browses, each shown by its root path,
// "/" first. Its value is the root of one of them; a change of value, by the user or by code,
// emits driveChanged() once.
#pragma once

#include <QComboBox>
#include <filesystem>
#include <vector>

namespace htmlbatch {

// The roots of the mounted file systems worth browsing: valid and ready, no pseudo or system file
// systems, "/" first and the rest sorted.
std::vector<std::filesystem::path> browsableDriveRoots();

// The drive that holds folder: the root among roots that is the longest leading run of folder's
// components. "/" when none is (folder is absolute, so "/" always holds it).
std::filesystem::path driveOf(const std::filesystem::path& folder,
                              const std::vector<std::filesystem::path>& roots);

class DriveList : public QComboBox {
  Q_OBJECT

 public:
  // Lists the browsable drives; the value stays empty until setDrive().
  explicit DriveList(QWidget* parent = nullptr);

  const std::filesystem::path& drive() const { return drive_; }
  const std::vector<std::filesystem::path>& roots() const { return roots_; }

  // Makes root the value (adding it to the list when missing). Emits driveChanged() when the value
  // changes, exactly as a choice in the list does.
  void setDrive(const std::filesystem::path& root);

  // Shows root as the value without emitting driveChanged(): for following the folder list onto
  // another volume, or back to the last readable one.
  void showDrive(const std::filesystem::path& root);

 signals:
  void driveChanged();

 private:
  void chosen(int row);
  int rowOf(const std::filesystem::path& root);

  std::vector<std::filesystem::path> roots_;
  std::filesystem::path drive_;
};

}  // namespace htmlbatch

/*
 * Builds the drive roots from the mounted volumes and keeps DriveList's items in the same order as
 * roots_, so a row of the box indexes roots_. A choice reaches chosen(), which emits
 * driveChanged() only when the root differs from drive_. showDrive blocks signals and sets drive_
 * itself, so it never emits.
 */
#include "drive_list.h"

#include <QFile>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <algorithm>
#include <set>
#include <string>

#include "accessible_text.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;

// File systems that hold no user files: kernel interfaces, control groups, containers' plumbing.
bool isPseudoFileSystem(const QByteArray& type) {
  static const std::set<QByteArray> kPseudo = {
      "autofs",   "binfmt_misc", "bpf",      "cgroup",   "cgroup2",    "configfs",
      "debugfs",  "devpts",      "devtmpfs", "efivarfs", "fusectl",    "hugetlbfs",
      "mqueue",   "nsfs",        "proc",     "pstore",   "rpc_pipefs", "securityfs",
      "squashfs", "sysfs",       "tracefs",  "ramfs",
  };
  // An exact match on the volume's type string.
  return kPseudo.count(type) > 0;
}

// Places the system keeps for itself, even when a real file system is mounted there.
bool isSystemPlace(const std::string& root) {
  for (const char* place : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap"}) {
    const std::string p = place;
    // Matches the place itself or anything under it as a whole component, so "/run/user" is a
    // system place and "/running" is not. "/run/media/usb" returns false and is listed.
    if (root == p || root.rfind(p + "/", 0) == 0) {
      // Removable media are mounted under /run/media on some systems.
      return root.rfind("/run/media/", 0) != 0;
    }
  }
  return false;
}

}  // namespace

std::vector<fs::path> browsableDriveRoots() {
  std::vector<fs::path> roots{"/"};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    if (isPseudoFileSystem(volume.fileSystemType())) continue;
    const fs::path root = fs::path(QFile::encodeName(volume.rootPath()).toStdString());
    // "/" already leads the list.
    if (root == "/" || isSystemPlace(root.native())) continue;
    std::error_code error;
    if (!fs::is_directory(root, error)) continue;  // a single file bound into a container
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  }
  // Sorting starts after the first entry, so "/" stays first.
  std::sort(roots.begin() + 1, roots.end());
  return roots;
}

fs::path driveOf(const fs::path& folder, const std::vector<fs::path>& roots) {
  fs::path best = "/";
  std::size_t bestLength = 0;
  for (const fs::path& root : roots) {
    auto f = folder.begin();
    auto r = root.begin();
    std::size_t length = 0;
    // Compares component by component and counts the non-empty ones. For folder "/mnt/data/x",
    // root "/" scores 1 and "/mnt/data" scores 3. "/mnt/dat" fails at "dat".
    for (; r != root.end() && f != folder.end() && *r == *f; ++r, ++f) {
      if (!r->empty()) ++length;
    }
    // The root must be matched to its end. On a tie the earlier root stays.
    if (r == root.end() && length > bestLength) {
      best = root;
      bestLength = length;
    }
  }
  return best;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent), roots_(browsableDriveRoots()) {
  for (const fs::path& root : roots_) addItem(QFile::decodeName(root.c_str()));
  // No row is current, so the value shows empty until setDrive() or showDrive().
  setCurrentIndex(-1);
  connect(this, &QComboBox::currentIndexChanged, this, &DriveList::chosen);
  nameComboBoxByAccessibleName(this);  // spoken by its name, not by the drive it shows
}

int DriveList::rowOf(const fs::path& root) {
  auto it = std::find(roots_.begin(), roots_.end(), root);
  if (it != roots_.end()) return static_cast<int>(it - roots_.begin());
  // Appending a root happens under the blocker, so any index change that adding causes does not
  // reach chosen().
  const QSignalBlocker blocker(this);
  roots_.push_back(root);
  addItem(QFile::decodeName(root.c_str()));
  return static_cast<int>(roots_.size()) - 1;
}

void DriveList::setDrive(const fs::path& root) { setCurrentIndex(rowOf(root)); }

void DriveList::showDrive(const fs::path& root) {
  const int row = rowOf(root);
  const QSignalBlocker blocker(this);
  setCurrentIndex(row);
  // chosen() does not run under the blocker, so drive_ is set here. A later choice of this same
  // root then emits nothing.
  drive_ = root;
}

void DriveList::chosen(int row) {
  // Row -1, when nothing is current, is ignored.
  if (row < 0 || row >= static_cast<int>(roots_.size())) return;
  if (roots_[row] == drive_) return;
  drive_ = roots_[row];
  emit driveChanged();
}

}  // namespace htmlbatch

/*
 * Shows a folder as a directory list box. setPath normalizes the folder, then fill reads its
 * subfolders and, only when that read succeeds, replaces every item: one entry per path component,
 * each indented one level deeper, then the subfolders one level below the last. Each item keeps
 * its full path under kPathRole. Activating an item passes that path back through setPath, which
 * records the folder and emits pathChanged.
 */
#include "folder_list.h"

#include <QFile>
#include <QStyle>
#include <vector>

#include "file_listing.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;

// Each item's full path is stored here as native bytes, and openEntry reads it back.
constexpr int kPathRole = Qt::UserRole;
constexpr int kIndentPerLevel = 2;

// Level 2, for example, gives four leading spaces.
QString indented(int level, const QString& text) {
  return QString(level * kIndentPerLevel, QLatin1Char(' ')) + text;
}

}  // namespace

fs::path normalFolder(const fs::path& folder) {
  std::error_code ignored;
  fs::path p = fs::absolute(folder, ignored).lexically_normal();
  // "/a/b/" keeps an empty filename after normalizing, and parent_path turns it into "/a/b". The
  // root "/" has no relative path, so it keeps its separator.
  if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();  // drop a trailing "/"
  return p;
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemActivated, this, &FolderList::openEntry);
}

bool FolderList::setPath(const fs::path& folder) {
  const fs::path target = normalFolder(folder);
  // Reopening the folder that is already shown neither rereads it nor emits a signal.
  if (target == path_ && !path_.empty()) return true;
  if (!fill(target)) return false;
  path_ = target;
  emit pathChanged();
  return true;
}

void FolderList::reread() {
  if (!path_.empty()) fill(path_);
}

bool FolderList::fill(const fs::path& target) {
  std::error_code error;
  const std::vector<fs::path> subfolders = listSubfolders(target, error);
  // Returning before clear() keeps the current list when the folder cannot be read.
  if (error) return false;

  clear();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  fs::path chain;
  int level = 0;
  QListWidgetItem* open = nullptr;
  // For "/a/b" the parts are "/", "a" and "b", giving items at levels 0, 1 and 2, with the
  // subfolders at level 3; open ends on "b", the folder itself.
  for (const fs::path& part : target) {
    chain /= part;
    auto* item = new QListWidgetItem(openIcon, indented(level++, QFile::decodeName(part.c_str())));
    item->setData(kPathRole, QByteArray::fromStdString(chain.native()));
    addItem(item);
    open = item;
  }
  for (const fs::path& name : subfolders) {
    auto* item = new QListWidgetItem(closedIcon, indented(level, QFile::decodeName(name.c_str())));
    item->setData(kPathRole, QByteArray::fromStdString((target / name).native()));
    addItem(item);
  }
  setCurrentItem(open);
  scrollToItem(open);
  return true;
}

void FolderList::openEntry(QListWidgetItem* item) {
  if (item == nullptr) return;
  setPath(fs::path(item->data(kPathRole).toByteArray().toStdString()));
}

}  // namespace htmlbatch

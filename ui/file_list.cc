/*
 * FileList keeps entries_ in step with its rows: reread() clears both and refills them from
 * listMatchingFiles, so row i is entries_[i]. setPath and setPattern each store their value and
 * re-list at once. Clicks and Enter become signals without arguments, and callers read the entry
 * through selectedEntry().
 */
#include "file_list.h"

#include <QFile>
#include <QKeyEvent>

#include "file_listing.h"

namespace htmlbatch {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemClicked, this, &FileList::entryClicked);
  connect(this, &QListWidget::itemDoubleClicked, this, &FileList::entryDoubleClicked);
}

void FileList::setPath(const std::filesystem::path& folder) {
  path_ = folder;
  reread();
}

void FileList::setPattern(const std::string& patterns) {
  pattern_ = patterns;
  reread();
}

std::optional<std::filesystem::path> FileList::selectedEntry() const {
  const int row = currentRow();
  // A row can be current without being selected; that case gives no entry.
  if (row < 0 || row >= entryCount() || !item(row)->isSelected()) return std::nullopt;
  return entries_[row];
}

void FileList::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter with a modifier, or with nothing selected, goes to the list's own handling.
  if (enter && event->modifiers() == Qt::NoModifier && selectedEntry()) {
    emit entryDoubleClicked();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void FileList::reread() {
  clear();
  entries_.clear();
  // An empty folder path lists nothing. The error is not looked at, so the list shows whatever
  // listMatchingFiles returned.
  if (path_.empty()) return;
  std::error_code error;
  entries_ = listMatchingFiles(path_, pattern_, error);
  for (const auto& name : entries_) addItem(QFile::decodeName(name.c_str()));
}

}  // namespace htmlbatch

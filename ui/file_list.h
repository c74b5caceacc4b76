// The file list (File1): the files of one folder that match its ";"-separated wildcard pattern,
// listed by listMatchingFiles(), so exactly as every other front end lists them. Names keep the
// file system's bytes; they are decoded only for display.
#pragma once

#include <QListWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace htmlbatch {

class FileList : public QListWidget {
  Q_OBJECT

 public:
  explicit FileList(QWidget* parent = nullptr);

  const std::filesystem::path& path() const { return path_; }
  const std::string& pattern() const { return pattern_; }  // UTF-8

  // Each re-lists the files at once. A folder that cannot be read lists nothing.
  void setPath(const std::filesystem::path& folder);
  void setPattern(const std::string& patterns);
  // Lists the files of the folder again, as they are now.
  void reread();

  int entryCount() const { return static_cast<int>(entries_.size()); }
  const std::filesystem::path& entry(int index) const { return entries_.at(index); }
  const std::vector<std::filesystem::path>& entries() const { return entries_; }
  std::optional<std::filesystem::path> selectedEntry() const;

 signals:
  void entryClicked();
  // An entry was double-clicked, or Enter was pressed on the selected entry: the keyboard's
  // double-click, so the list opens an entry without a mouse.
  void entryDoubleClicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::filesystem::path path_;
  std::string pattern_ = "*";
  std::vector<std::filesystem::path> entries_;
};

}  // namespace htmlbatch

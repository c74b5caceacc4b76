// The preview window: what a run of the confirmed options would make of each listed file, before
// anything is written. At the top the counts; on the left the files, one row each with its verdict
// and its encoding with why; on the right the selected file's changes as a coloured diff with the
// line numbers of both sides, made when the file is selected. 開始轉換 (the default button) accepts
// the dialog, and the caller then runs exactly what was previewed; 關閉 and Escape reject it.
#pragma once

#include <QDialog>
#include <filesystem>
#include <vector>

#include "conversion_options.h"
#include "file_system.h"
#include "preview.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace htmlbatch {

class DiffLoader;

// How much of one file's diff the window keeps and shows.
inline constexpr DiffBounds kShownDiff{.changes = 200, .lines = 4000, .lineBytes = 16 * 1024};

class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  // A preview of names (plain names in folder, in list order) under options, shown as
  // folderShown; previews holds the verdicts (in list order, possibly fewer than names when the
  // output folder could not be made, outputFolderProblem then saying why). Sources are read
  // again through fileSystem, which must outlive the window, to make each diff.
  PreviewWindow(const QString& folderShown, const ConversionOptions& options,
                const std::filesystem::path& folder, const std::vector<std::filesystem::path>& names,
                const std::vector<FilePreview>& previews, const QString& outputFolderProblem,
                FileSystem& fileSystem, QWidget* parent);
  ~PreviewWindow() override;

  // What the right side shows as text: the diff a line a row ("OLD<TAB>NEW<TAB>MARK TEXT",
  // a number left empty for the side a line is not on), or the sentence shown instead.
  QString shownDiff() const;

 signals:
  // The diff of the selected file is on display.
  void diffShown();

 private:
  void showSelected();
  void showDiff(const std::filesystem::path& name, const FileDiffLines& diff);
  void showText(const QString& text);

  std::vector<std::filesystem::path> names_;
  std::vector<FilePreview> previews_;
  DiffLoader* loader_ = nullptr;
  QLabel* counts_ = nullptr;
  QListWidget* files_ = nullptr;
  QTextEdit* diff_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* close_ = nullptr;
  QString shownText_;
};

}  // namespace htmlbatch

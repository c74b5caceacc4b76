// What htmlbatch-cli says in a dry run, as the engine's preview tells it. For each listed name one
// line with its verdict ("differs, N lines changed (-R +A)", "unchanged", or why it would be
// skipped or fail); with --diff, before it, the unified diff of the source against the output the
// run would write. Every report goes on to the console report, which counts it and draws the
// progress line.
#pragma once

#include <cstdio>
#include <string>

#include "console_report.h"
#include "preview.h"
#include "unified_diff.h"

namespace htmlbatch {

// Red, green, cyan and bold, as diff tools colour for a terminal.
DiffStyle terminalDiffStyle();

class DryRunReport : public PreviewObserver {
 public:
  // outputFolderName is the output folder's name (a plain name or an absolute path), as
  // file-system bytes. lines receives the lines, diffs (when not null) the diffs. Everything
  // given must outlive the report.
  DryRunReport(ConsoleReport& console, std::string outputFolderName, std::FILE* lines,
               std::FILE* diffs, DiffStyle style);

  // The texts are needed only to write the diffs.
  bool wantsTexts() const override { return diffs_ != nullptr; }
  void filePreviewed(const FilePreview& preview, const PreviewTexts* texts) override;
  void folderUnreadable(const std::filesystem::path& relative, const std::string& reason) override {
    console_.folderUnreadable(relative, reason);
  }
  void outputFolderFailed(const std::string& path, const std::string& reason) override {
    console_.outputFolderFailed(path, reason);
  }
  void progress(std::uint64_t bytes) override { console_.progress(bytes); }
  bool stopRequested() override { return console_.stopRequested(); }

 private:
  ConsoleReport& console_;
  std::string outputFolderName_;
  std::FILE* lines_;
  std::FILE* diffs_;
  DiffStyle style_;
};

}  // namespace htmlbatch

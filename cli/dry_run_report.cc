/*
 * Turns each file the engine previews into dry-run output. The diff is written only when a diff
 * stream was given and the engine passed the texts. The console report then counts the file and
 * keeps its progress line, and one verdict line follows.
 */
#include "dry_run_report.h"

#include "printable_name.h"

namespace htmlbatch {

DiffStyle terminalDiffStyle() {
  DiffStyle style;
  // ANSI escape sequences for bold, cyan, red and green, then back to the terminal's default
  // attributes.
  style.header = "\033[1m";
  style.hunk = "\033[36m";
  style.removed = "\033[31m";
  style.added = "\033[32m";
  style.reset = "\033[m";
  style.showLoneCr = true;
  return style;
}

DryRunReport::DryRunReport(ConsoleReport& console, std::string outputFolderName, std::FILE* lines,
                           std::FILE* diffs, DiffStyle style)
    : console_(console),
      outputFolderName_(std::move(outputFolderName)),
      lines_(lines),
      diffs_(diffs),
      style_(std::move(style)) {}

void DryRunReport::filePreviewed(const FilePreview& preview, const PreviewTexts* texts) {
  const FileReport& report = preview.report;
  if (diffs_ && texts) {
    texts->writeDiff(printableName(report.name.native()),
                     printableName(Preview::outputName(report.name, outputFolderName_).native()),
                     style_, [this](std::string_view piece) {
                       std::fwrite(piece.data(), 1, piece.size(), diffs_);
                     });
  }
  // Only this verdict counts as unchanged; main's --exit-code compares converted() with
  // unchanged().
  if (preview.verdict == PreviewVerdict::kUnchanged) console_.countUnchanged();
  console_.fileFinished(report);
  console_.fileDone(report);
  console_.printLine(lines_, printableName(report.name.native()) + ": " + describe(preview));
}

}  // namespace htmlbatch

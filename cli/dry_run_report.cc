#include "dry_run_report.h"

#include <filesystem>

#include "line_diff.h"

namespace htmlbatch {
namespace {

std::string fileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string lines(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

}  // namespace

DiffStyle terminalDiffStyle() {
  DiffStyle style;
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

DryRunFileSystem::OutputSink DryRunReport::outputSink() {
  return [this](const std::string& path, std::string source, std::string output) {
    std::lock_guard lock(mutex_);
    outputs_[fileNameOf(path)] = {std::move(source), std::move(output)};
  };
}

void DryRunReport::fileDone(const FileReport& report) {
  Made made;
  bool named = false;
  {
    std::lock_guard lock(mutex_);
    const auto it = outputs_.find(report.name.filename().native());
    if (it != outputs_.end()) {
      named = true;
      made = std::move(it->second);
      outputs_.erase(it);
    }
  }
  std::string line = printableName(report.name.native()) + ": ";
  if (report.outcome == FileOutcome::kConverted && named) {
    line += compare(report, made.source, made.output);
  } else {
    line += describe(report.outcome);
    if (!report.detail.empty()) line += " (" + report.detail + ")";
  }
  console_.fileDone(report);
  console_.printLine(lines_, line);
}

std::string DryRunReport::compare(const FileReport& report, const std::string& source,
                                  const std::string& output) {
  if (source == output) {
    console_.countUnchanged();
    return "unchanged";
  }
  TextCodec& textCodec = codec(report.encoding);
  std::string oldText, newText;
  textCodec.decode(source, oldText);
  textCodec.decode(output, newText);
  const auto oldLines = splitLines(oldText);
  const auto newLines = splitLines(newText);
  const LineDiff diff = diffLines(oldLines, newLines);
  if (diffs_) {
    const std::filesystem::path outputName =
        report.name.parent_path() / outputFolderName_ / report.name.filename();
    writeUnifiedDiff(oldLines, newLines, diff, printableName(report.name.native()),
                     printableName(outputName.native()), style_, [this](std::string_view piece) {
                       std::fwrite(piece.data(), 1, piece.size(), diffs_);
                     });
  }
  const ChangeCount count = countChanges(diff);
  return "differs, " + lines(count.changed) + " changed (-" + std::to_string(count.removed) + " +" +
         std::to_string(count.added) + ")";
}

TextCodec& DryRunReport::codec(const std::string& encoding) {
  auto& slot = codecs_[encoding];
  if (!slot) slot = makeCodec(encoding);
  if (!slot) slot = makeCodec("UTF-8");  // an encoding the converter does not know
  return *slot;
}

}  // namespace htmlbatch

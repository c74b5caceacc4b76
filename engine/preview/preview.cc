#include "preview.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "dry_run_file_system.h"
#include "printable_name.h"
#include "unified_diff.h"

namespace htmlbatch {
namespace {

std::string fileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string lines(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

PreviewVerdict verdictOf(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::kConverted:
      return PreviewVerdict::kUnchanged;
    case FileOutcome::kSkippedMissing:
    case FileOutcome::kSkippedOwnOutput:
      return PreviewVerdict::kSkipped;
    case FileOutcome::kReadFailed:
    case FileOutcome::kWriteFailed:
      return PreviewVerdict::kWouldFail;
    case FileOutcome::kStopped:
      return PreviewVerdict::kStopped;
  }
  return PreviewVerdict::kWouldFail;
}

// The outputs a dry run would write, with their sources, by file name until the name's report
// comes. The batch runs one file at a time, so a name is never made twice before its report.
class MadeOutputs {
 public:
  struct Made {
    std::string source;
    std::string output;
  };

  DryRunFileSystem::OutputSink sink() {
    return [this](const std::string& path, std::string source, std::string output) {
      std::lock_guard lock(mutex_);
      byName_[fileNameOf(path)] = {std::move(source), std::move(output)};
    };
  }

  std::optional<Made> take(const std::filesystem::path& name) {
    std::lock_guard lock(mutex_);
    const auto it = byName_.find(name.filename().native());
    if (it == byName_.end()) return std::nullopt;
    Made made = std::move(it->second);
    byName_.erase(it);
    return made;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Made> byName_;
};

// Turns the tree run's reports into verdicts for the preview's observer.
class VerdictRelay : public TreeObserver {
 public:
  using CodecFor = std::function<TextCodec&(const std::string&)>;

  VerdictRelay(PreviewObserver& observer, MadeOutputs& made, CodecFor codecFor)
      : observer_(observer), made_(made), codecFor_(std::move(codecFor)) {}

  void fileDone(const FileReport& report) override {
    FilePreview preview;
    preview.report = report;
    preview.verdict = verdictOf(report.outcome);
    const std::optional<MadeOutputs::Made> made = made_.take(report.name);
    if (report.outcome != FileOutcome::kConverted || !made || made->source == made->output) {
      observer_.filePreviewed(preview, nullptr);
      return;
    }
    const PreviewTexts texts(codecFor_(report.encoding), made->source, made->output);
    preview.verdict = PreviewVerdict::kWouldChange;
    preview.changes = texts.changes();
    observer_.filePreviewed(preview, &texts);
  }
  void progress(std::uint64_t bytes) override { observer_.progress(bytes); }
  bool stopRequested() override { return observer_.stopRequested(); }
  void folderUnreadable(const std::filesystem::path& relative, const std::string& reason) override {
    observer_.folderUnreadable(relative, reason);
  }
  void outputFolderFailed(const std::string& folder, const std::string& reason) override {
    observer_.outputFolderFailed(folder, reason);
  }

 private:
  PreviewObserver& observer_;
  MadeOutputs& made_;
  CodecFor codecFor_;
};

// Keeps the one report of a single file's conversion.
class LastReport : public RunObserver {
 public:
  void fileDone(const FileReport& report) override { report_ = report; }
  const FileReport& report() const { return report_; }

 private:
  FileReport report_;
};

}  // namespace

std::string describe(const FilePreview& preview) {
  if (preview.verdict == PreviewVerdict::kWouldChange) {
    const ChangeCount& c = preview.changes;
    return "differs, " + lines(c.changed) + " changed (-" + std::to_string(c.removed) + " +" +
           std::to_string(c.added) + ")";
  }
  if (preview.verdict == PreviewVerdict::kUnchanged) return "unchanged";
  std::string text = describe(preview.report.outcome);
  if (!preview.report.detail.empty()) text += " (" + preview.report.detail + ")";
  return text;
}

PreviewTexts::PreviewTexts(TextCodec& codec, std::string_view source, std::string_view output) {
  codec.decode(source, oldText_);
  codec.decode(output, newText_);
  oldLines_ = splitLines(oldText_);
  newLines_ = splitLines(newText_);
  diff_ = diffLines(oldLines_, newLines_);
}

std::size_t PreviewTexts::withFirstChanges(
    std::size_t maxChanges, std::size_t context,
    const std::function<void(const std::vector<std::string_view>&,
                             const std::vector<std::string_view>&, const LineDiff&)>& show) const {
  const std::vector<ChangeBlock> blocks = changeBlocks(diff_);
  if (blocks.size() <= maxChanges) {
    show(oldLines_, newLines_, diff_);
    return 0;
  }
  if (maxChanges == 0) return blocks.size();
  // Both texts are cut where they agree: after the last block shown and the context that
  // follows it, before the next block. What is left is the start of the same diff.
  const ChangeBlock& last = blocks[maxChanges - 1];
  const std::size_t kept = std::min(context, blocks[maxChanges].oldBegin - last.oldEnd);
  const std::size_t oldCut = last.oldEnd + kept;
  const std::size_t newCut = last.newEnd + kept;
  const std::vector<std::string_view> oldLines(oldLines_.begin(), oldLines_.begin() + oldCut);
  const std::vector<std::string_view> newLines(newLines_.begin(), newLines_.begin() + newCut);
  LineDiff cut;
  cut.removed.assign(diff_.removed.begin(), diff_.removed.begin() + oldCut);
  cut.added.assign(diff_.added.begin(), diff_.added.begin() + newCut);
  show(oldLines, newLines, cut);
  return blocks.size() - maxChanges;
}

std::size_t PreviewTexts::writeDiff(std::string_view oldName, std::string_view newName,
                                    const DiffStyle& style, const TextSink& sink,
                                    std::size_t maxChanges, std::size_t context) const {
  return withFirstChanges(maxChanges, context,
                          [&](const std::vector<std::string_view>& oldLines,
                              const std::vector<std::string_view>& newLines, const LineDiff& diff) {
                            writeUnifiedDiff(oldLines, newLines, diff, oldName, newName, style,
                                             sink, context);
                          });
}

std::size_t PreviewTexts::walkDiff(const DiffLineSink& sink, std::size_t maxChanges,
                                   std::size_t context) const {
  return withFirstChanges(maxChanges, context,
                          [&](const std::vector<std::string_view>& oldLines,
                              const std::vector<std::string_view>& newLines, const LineDiff& diff) {
                            walkUnifiedDiff(oldLines, newLines, diff, sink, context);
                          });
}

Preview::Preview(EncodingPolicy policy, FileSystem& fileSystem)
    : policy_(std::move(policy)), fileSystem_(fileSystem) {}

TextCodec& Preview::codec(const std::string& encoding) {
  auto& slot = codecs_[encoding];
  if (!slot) slot = makeCodec(encoding);
  if (!slot) slot = makeCodec("UTF-8");  // an encoding the converter does not know
  return *slot;
}

TreeRunResult Preview::run(const ConversionOptions& options, const std::filesystem::path& top,
                           const std::vector<TreeFolder>& tree, PreviewObserver& observer) {
  MadeOutputs made;
  DryRunFileSystem dryRun(fileSystem_, made.sink());
  // One job: each file's verdict is told as soon as it is done, in list order.
  BatchRun batch(policy_, dryRun, 1);
  VerdictRelay relay(observer, made,
                     [this](const std::string& encoding) -> TextCodec& { return codec(encoding); });
  return TreeRun(batch).run(options, top, tree, relay);
}

bool Preview::compareAgain(
    const ConversionOptions& options, const std::filesystem::path& top,
    const std::filesystem::path& name,
    const std::function<void(const PreviewTexts&, const std::string&)>& compare) {
  MadeOutputs made;
  DryRunFileSystem dryRun(fileSystem_, made.sink());
  BatchRun batch(policy_, dryRun, 1);
  TreeFolder folder;
  folder.relative = name.parent_path();
  const std::string outputFolder = policy_.fileSystemName(options.outputFolderName);
  RunPlacement placement;
  placement.outputFolder = treeOutputFolder(top, folder, outputFolder);
  placement.makeParents = !outputFolder.empty() && outputFolder.front() == '/';
  LastReport last;
  batch.run(options, treeFolderPath(top, folder), {name.filename()}, &last, placement);
  const std::optional<MadeOutputs::Made> texts = made.take(name);
  if (last.report().outcome != FileOutcome::kConverted || !texts ||
      texts->source == texts->output) {
    return false;
  }
  compare(PreviewTexts(codec(last.report().encoding), texts->source, texts->output),
          outputFolder);
  return true;
}

FileDiff Preview::diff(const ConversionOptions& options, const std::filesystem::path& top,
                       const std::filesystem::path& name, const DiffStyle& style,
                       std::size_t maxChanges) {
  FileDiff result;
  compareAgain(options, top, name,
               [&](const PreviewTexts& compared, const std::string& outputFolder) {
                 result.changesLeftOut = compared.writeDiff(
                     printableName(name.native()),
                     printableName(outputName(name, outputFolder).native()), style,
                     [&result](std::string_view piece) { result.text.append(piece); },
                     maxChanges);
                 result.changesShown = compared.changeBlockCount() - result.changesLeftOut;
               });
  return result;
}

FileDiffLines Preview::diffLines(const ConversionOptions& options,
                                 const std::filesystem::path& top,
                                 const std::filesystem::path& name, const DiffBounds& bounds) {
  FileDiffLines result;
  compareAgain(options, top, name, [&](const PreviewTexts& compared, const std::string&) {
    result.changesLeftOut = compared.walkDiff(
        [&](const DiffLine& line) {
          if (result.lines.size() >= bounds.lines) {
            if (line.mark != '@') ++result.linesLeftOut;
            return;
          }
          FileDiffLines::Line shown{line.mark, line.oldNumber, line.newNumber, {}, 0};
          std::string_view content = line.text;
          if (content.ends_with('\n')) {
            content.remove_suffix(1);
            if (content.ends_with('\r')) content.remove_suffix(1);
          }
          shown.text = displayText(content);
          if (shown.text.size() > bounds.lineBytes) {
            std::size_t cut = bounds.lineBytes;
            while (cut > 0 && (static_cast<unsigned char>(shown.text[cut]) & 0xC0) == 0x80) --cut;
            shown.bytesLeftOut = shown.text.size() - cut;
            shown.text.resize(cut);
            shown.text.shrink_to_fit();
          }
          result.lines.push_back(std::move(shown));
        },
        bounds.changes);
    result.changesShown = compared.changeBlockCount() - result.changesLeftOut;
  });
  return result;
}

std::filesystem::path Preview::outputName(const std::filesystem::path& name,
                                          const std::string& outputFolder) {
  if (!outputFolder.empty() && outputFolder.front() == '/') {
    return std::filesystem::path(outputFolder) / name;
  }
  return name.parent_path() / outputFolder / name.filename();
}

}  // namespace htmlbatch

/*
 * Runs conversions in a dry run and turns each file's outcome into a preview verdict that says
 * whether its output would differ from its source. run() keeps either each output's whole texts,
 * in MadeOutputs, when the observer wants texts, or only streamed change counts, in
 * ComparedOutputs. VerdictRelay then takes the file's entry by name when its report comes. diff()
 * and diffLines() convert one file again through convertAlone(). diff() compares whole decoded
 * texts with PreviewTexts, while diffLines() makes two dry runs: one plans the diff by line
 * numbers, the next captures only those lines' bytes. Codecs are cached per encoding name.
 */
#include "preview.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "dry_run_file_system.h"
#include "hunk_planner.h"
#include "line_compare_watch.h"
#include "printable_name.h"
#include "unified_diff.h"

namespace htmlbatch {
namespace {

// A path without '/' gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string fileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string lines(std::size_t count) {
  // For example, 1 gives "1 line" and 3 gives "3 lines".
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

PreviewVerdict verdictOf(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::kConverted:
      // A converted file is unchanged until its comparison shows otherwise; the relay raises it to
      // kWouldChange.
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
  // Reached only for a value outside the listed enumerators.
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
    // A later output with the same file name replaces the earlier entry.
    return [this](const std::string& path, std::string source, std::string output) {
      std::lock_guard lock(mutex_);
      byName_[fileNameOf(path)] = {std::move(source), std::move(output)};
    };
  }

  std::optional<Made> take(const std::filesystem::path& name) {
    std::lock_guard lock(mutex_);
    // Keyed by file name only, the same key fileNameOf() gives the sink's path.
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

// What comparing each output with its source as both streamed gave, by file name until the
// name's report comes: only the counts are kept, never the texts.
class ComparedOutputs {
 public:
  DryRunFileSystem::WatchMaker maker() {
    // Every watch the dry run makes here is a LineCompareWatch, which the sink's cast relies on.
    return [] { return std::make_unique<LineCompareWatch>(); };
  }
  DryRunFileSystem::WatchSink sink() {
    return [this](const std::string& path, std::unique_ptr<DryRunFileSystem::OutputWatch> watch) {
      auto& compared = static_cast<LineCompareWatch&>(*watch);
      // finish() has to run before count() and blocks(), so the texts' last lines are counted.
      compared.finish();
      std::lock_guard lock(mutex_);
      // An output with no change blocks is stored as nothing, so take() cannot tell an equal
      // output from one never made.
      byName_[fileNameOf(path)] =
          compared.blocks() ? compared.count() : std::optional<ChangeCount>();
    };
  }

  // The changes of the named output, nothing when it equals its source or was not made.
  std::optional<ChangeCount> take(const std::filesystem::path& name) {
    std::lock_guard lock(mutex_);
    const auto it = byName_.find(name.filename().native());
    if (it == byName_.end()) return std::nullopt;
    std::optional<ChangeCount> changes = it->second;
    byName_.erase(it);
    return changes;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::optional<ChangeCount>> byName_;
};

// Turns the tree run's reports into verdicts for the preview's observer.
class VerdictRelay : public TreeObserver {
 public:
  using CodecFor = std::function<TextCodec&(const std::string&)>;

  // With made, each changed file's texts are compared whole and shown to the observer; with
  // compared, only its counts are told.
  VerdictRelay(PreviewObserver& observer, MadeOutputs* made, ComparedOutputs* compared,
               CodecFor codecFor)
      : observer_(observer), made_(made), compared_(compared), codecFor_(std::move(codecFor)) {}

  void fileDone(const FileReport& report) override {
    FilePreview preview;
    preview.report = report;
    preview.verdict = verdictOf(report.outcome);
    // Streamed mode: counts only, never texts, so the observer always gets a null texts pointer
    // here.
    if (compared_) {
      const std::optional<ChangeCount> changes = compared_->take(report.name);
      if (report.outcome == FileOutcome::kConverted && changes) {
        preview.verdict = PreviewVerdict::kWouldChange;
        preview.changes = *changes;
      }
      observer_.filePreviewed(preview, nullptr);
      return;
    }
    const std::optional<MadeOutputs::Made> made = made_->take(report.name);
    // Equal bytes mean no change; the verdict stays the one from verdictOf().
    if (report.outcome != FileOutcome::kConverted || !made || made->source == made->output) {
      observer_.filePreviewed(preview, nullptr);
      return;
    }
    // The texts live only for this call; the observer must not keep the pointer.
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
  MadeOutputs* made_;
  ComparedOutputs* compared_;
  CodecFor codecFor_;
};

// Compares an output with its source as both stream and lays out the diff's lines within bounds.
class PlannedWatch : public DryRunFileSystem::OutputWatch {
 public:
  explicit PlannedWatch(const DiffBounds& bounds)
      : planner_(bounds, 3, plan_), compare_(&planner_) {}
  void encoding(const std::string& name) override { compare_.encoding(name); }
  void sourceBytes(std::string_view bytes) override { compare_.sourceBytes(bytes); }
  void outputBytes(std::string_view bytes) override { compare_.outputBytes(bytes); }

  // Both texts have ended: the plan, its lines without their texts.
  FileDiffLines finish() {
    // The comparison ends first so its last lines reach the planner, which then closes its open
    // hunk and sets the counts.
    compare_.finish();
    planner_.finish();
    return std::move(plan_);
  }

 private:
  FileDiffLines plan_;
  HunkPlanner planner_;
  LineCompareWatch compare_;
};

// Keeps the one report of a single file's conversion.
class LastReport : public RunObserver {
 public:
  // Holds the latest report; with one file given, that is its only one.
  void fileDone(const FileReport& report) override { report_ = report; }
  const FileReport& report() const { return report_; }

 private:
  FileReport report_;
};

}  // namespace

std::string describe(const FilePreview& preview) {
  if (preview.verdict == PreviewVerdict::kWouldChange) {
    const ChangeCount& c = preview.changes;
    // For example, changed 2, removed 1, added 2 gives "differs, 2 lines changed (-1 +2)".
    return "differs, " + lines(c.changed) + " changed (-" + std::to_string(c.removed) + " +" +
           std::to_string(c.added) + ")";
  }
  if (preview.verdict == PreviewVerdict::kUnchanged) return "unchanged";
  // Every other verdict is told by the outcome's own description, with its detail in parentheses
  // when there is one.
  std::string text = describe(preview.report.outcome);
  if (!preview.report.detail.empty()) text += " (" + preview.report.detail + ")";
  return text;
}

PreviewTexts::PreviewTexts(TextCodec& codec, std::string_view source, std::string_view output) {
  codec.decode(source, oldText_);
  codec.decode(output, newText_);
  // The lines are views into oldText_ and newText_, so the texts must be decoded first and must
  // outlive the lines.
  oldLines_ = splitLines(oldText_);
  newLines_ = splitLines(newText_);
  diff_ = diffLines(oldLines_, newLines_);
}

std::size_t PreviewTexts::withFirstChanges(
    std::size_t maxChanges, std::size_t context,
    const std::function<void(const std::vector<std::string_view>&,
                             const std::vector<std::string_view>&, const LineDiff&)>& show) const {
  const std::vector<ChangeBlock> blocks = changeBlocks(diff_);
  // Everything fits: the whole diff is shown and none is left out.
  if (blocks.size() <= maxChanges) {
    show(oldLines_, newLines_, diff_);
    return 0;
  }
  // No block is to be shown, so show is not called and every block counts as left out.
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
  // The number of blocks left out of what show was given.
  return blocks.size() - maxChanges;
}

std::size_t PreviewTexts::writeDiff(std::string_view oldName, std::string_view newName,
                                    const DiffStyle& style, const TextSink& sink,
                                    std::size_t maxChanges, std::size_t context) const {
  return withFirstChanges(maxChanges, context,
                          [&](const std::vector<std::string_view>& oldLines,
                              const std::vector<std::string_view>& newLines, const LineDiff& diff) {
                            // The sink receives the unified diff text of what withFirstChanges
                            // kept; the return value counts the blocks left out.
                            writeUnifiedDiff(oldLines, newLines, diff, oldName, newName, style,
                                             sink, context);
                          });
}

std::size_t PreviewTexts::walkDiff(const DiffLineSink& sink, std::size_t maxChanges,
                                   std::size_t context) const {
  return withFirstChanges(maxChanges, context,
                          [&](const std::vector<std::string_view>& oldLines,
                              const std::vector<std::string_view>& newLines, const LineDiff& diff) {
                            // Like writeDiff, but lines go to the sink one by one rather than as
                            // text.
                            walkUnifiedDiff(oldLines, newLines, diff, sink, context);
                          });
}

Preview::Preview(EncodingPolicy policy, FileSystem& fileSystem)
    : policy_(std::move(policy)), fileSystem_(fileSystem) {}

TextCodec& Preview::codec(const std::string& encoding) {
  auto& slot = codecs_[encoding];
  // The slot is keyed by the name asked for, so an unknown name falls back once and then finds its
  // UTF-8 codec cached.
  if (!slot) slot = makeCodec(encoding);
  if (!slot) slot = makeCodec("UTF-8");  // an encoding the converter does not know
  return *slot;
}

TreeRunResult Preview::run(const ConversionOptions& options, const std::filesystem::path& top,
                           const std::vector<TreeFolder>& tree, PreviewObserver& observer) {
  MadeOutputs made;
  ComparedOutputs compared;
  const bool whole = observer.wantsTexts();
  std::optional<DryRunFileSystem> dryRun;
  if (whole) {
    // Whole texts are kept only when the observer asks for them; otherwise each output is compared
    // as it streams and only counts are kept.
    dryRun.emplace(fileSystem_, made.sink());
  } else {
    dryRun.emplace(fileSystem_, compared.maker(), compared.sink());
  }
  // One job: each file's verdict is told as soon as it is done, in list order.
  BatchRun batch(policy_, *dryRun, 1);
  // The relay gets exactly one of the two stores, which selects its mode in fileDone().
  VerdictRelay relay(observer, whole ? &made : nullptr, whole ? nullptr : &compared,
                     [this](const std::string& encoding) -> TextCodec& { return codec(encoding); });
  return TreeRun(batch).run(options, top, tree, relay);
}

FileReport Preview::convertAlone(const ConversionOptions& options, const std::filesystem::path& top,
                                 const std::filesystem::path& name, DryRunFileSystem& dryRun) {
  BatchRun batch(policy_, dryRun, 1);
  TreeFolder folder;
  // The batch runs in the file's own folder with just its file name, as a tree run would place it.
  folder.relative = name.parent_path();
  const std::string outputFolder = policy_.fileSystemName(options.outputFolderName);
  RunPlacement placement;
  placement.outputFolder = treeOutputFolder(top, folder, outputFolder);
  // An output folder starting with '/' is outside the tree, so its parent folders may have to be
  // made.
  placement.makeParents = !outputFolder.empty() && outputFolder.front() == '/';
  LastReport last;
  batch.run(options, treeFolderPath(top, folder), {name.filename()}, &last, placement);
  // When the batch reports nothing, this is a default FileReport.
  return last.report();
}

bool Preview::compareAgain(
    const ConversionOptions& options, const std::filesystem::path& top,
    const std::filesystem::path& name,
    const std::function<void(const PreviewTexts&, const std::string&)>& compare) {
  MadeOutputs made;
  DryRunFileSystem dryRun(fileSystem_, made.sink());
  const FileReport report = convertAlone(options, top, name, dryRun);
  const std::optional<MadeOutputs::Made> texts = made.take(name);
  // No texts are compared when the file would not convert, made no output, or would be written
  // unchanged.
  if (report.outcome != FileOutcome::kConverted || !texts || texts->source == texts->output) {
    return false;
  }
  compare(PreviewTexts(codec(report.encoding), texts->source, texts->output),
          policy_.fileSystemName(options.outputFolderName));
  return true;
}

FileDiff Preview::diff(const ConversionOptions& options, const std::filesystem::path& top,
                       const std::filesystem::path& name, const DiffStyle& style,
                       std::size_t maxChanges) {
  FileDiff result;
  compareAgain(
      options, top, name, [&](const PreviewTexts& compared, const std::string& outputFolder) {
        result.changesLeftOut = compared.writeDiff(
            printableName(name.native()), printableName(outputName(name, outputFolder).native()),
            style, [&result](std::string_view piece) { result.text.append(piece); }, maxChanges);
        // Shown blocks are all blocks minus those writeDiff left out.
        result.changesShown = compared.changeBlockCount() - result.changesLeftOut;
      });
  return result;
}

FileDiffLines Preview::diffLines(const ConversionOptions& options, const std::filesystem::path& top,
                                 const std::filesystem::path& name, const DiffBounds& bounds) {
  // First the plan: the file is converted in a dry run and compared with its source as both
  // stream, and the diff's lines are laid out by their numbers within the bounds.
  std::unique_ptr<PlannedWatch> planned;
  FileReport report;
  {
    DryRunFileSystem dryRun(
        fileSystem_, [&bounds] { return std::make_unique<PlannedWatch>(bounds); },
        [&planned](const std::string&, std::unique_ptr<DryRunFileSystem::OutputWatch> watch) {
          // The sink takes ownership of the watch; the cast holds because the maker above makes
          // only PlannedWatch objects.
          planned.reset(static_cast<PlannedWatch*>(watch.release()));
        });
    report = convertAlone(options, top, name, dryRun);
  }
  // A failed conversion, or one that made no output, has no diff.
  if (report.outcome != FileOutcome::kConverted || !planned) return {};
  FileDiffLines result = planned->finish();
  // The plan is copied out, so the watch is freed before the second dry run.
  planned.reset();
  // No change blocks: the output equals its source.
  if (result.changesShown + result.changesLeftOut == 0) return {};

  // Then the texts of the lines laid out, from a second dry run that keeps only those.
  std::vector<std::size_t> sourceLines, outputLines;
  for (const FileDiffLines::Line& line : result.lines) {
    // Plan numbers count from 1 and capture numbers from 0. Kept lines take their text from the
    // source, and '@' lines take none.
    if (line.mark == ' ' || line.mark == '-') sourceLines.push_back(line.oldNumber - 1);
    if (line.mark == '+') outputLines.push_back(line.newNumber - 1);
  }
  // LineCaptureWatch needs both lists sorted.
  std::sort(sourceLines.begin(), sourceLines.end());
  std::sort(outputLines.begin(), outputLines.end());
  // Enough bytes of each line for bounds.lineBytes of shown text: a byte shows as one or more,
  // and a UTF-16 unit as at least one.
  const std::size_t cap =
      bounds.lineBytes > kAllChanges / 8 ? kAllChanges : 4 * bounds.lineBytes + 16;
  std::unique_ptr<LineCaptureWatch> captured;
  {
    DryRunFileSystem dryRun(
        fileSystem_,
        [&] { return std::make_unique<LineCaptureWatch>(sourceLines, outputLines, cap); },
        [&captured](const std::string&, std::unique_ptr<DryRunFileSystem::OutputWatch> watch) {
          captured.reset(static_cast<LineCaptureWatch*>(watch.release()));
        });
    report = convertAlone(options, top, name, dryRun);
  }
  // The second run converts the same file again and must succeed for texts to be had.
  if (report.outcome != FileOutcome::kConverted || !captured) return {};
  captured->finish();
  TextCodec& lineCodec = codec(report.encoding);
  auto textOf = [&](const std::vector<std::size_t>& numbers,
                    const std::vector<LineCaptureWatch::Captured>& lines, std::size_t number,
                    FileDiffLines::Line& shown) {
    // Captured entries are in the order of the sorted list, so a number's place in it is its
    // entry.
    const auto at = std::lower_bound(numbers.begin(), numbers.end(), number) - numbers.begin();
    const LineCaptureWatch::Captured& line = lines[static_cast<std::size_t>(at)];
    std::string decoded;
    lineCodec.decode(line.bytes, decoded);
    std::string_view content = decoded;
    // One line end is removed: an LF, and a CR just before it.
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
    // Of a line longer than was kept, the rest is counted in its own bytes.
    shown.bytesLeftOut += static_cast<std::size_t>(line.length - line.bytes.size());
  };
  for (FileDiffLines::Line& line : result.lines) {
    if (line.mark == ' ' || line.mark == '-') {
      textOf(sourceLines, captured->sourceCaptured(), line.oldNumber - 1, line);
    } else if (line.mark == '+') {
      // Added lines take their text from the output.
      textOf(outputLines, captured->outputCaptured(), line.newNumber - 1, line);
    }
  }
  return result;
}

std::filesystem::path Preview::outputName(const std::filesystem::path& name,
                                          const std::string& outputFolder) {
  if (!outputFolder.empty() && outputFolder.front() == '/') {
    // An absolute output folder takes the file's whole relative name below it: "a/b.html" under
    // "/tmp/x" gives "/tmp/x/a/b.html".
    return std::filesystem::path(outputFolder) / name;
  }
  // Otherwise the output folder sits beside the file: "a/b.html" with "out" gives "a/out/b.html".
  return name.parent_path() / outputFolder / name.filename();
}

}  // namespace htmlbatch

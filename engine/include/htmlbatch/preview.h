// Preview tells what a run would make of each listed file of a folder or a tree, writing nothing:
// per file its encoding and why, its verdict (would change N lines, unchanged, skipped or would
// fail with the reason) and the lines changed, told as soon as each file is done. Each page is
// compared with its output line by line as both stream, so a page of any size costs bounded
// memory. The unified diff of a file is made only when asked for: while its verdict is told
// (from its texts, held whole for this), or later for one file on its own (converted again),
// with a bound on how many changes of a huge page are written. So a front end can hold the
// verdicts of every file cheaply and show one file's diff at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch_run.h"
#include "conversion_options.h"
#include "dry_run_file_system.h"
#include "encoding_policy.h"
#include "file_system.h"
#include "folder_tree.h"
#include "line_diff.h"
#include "run_observer.h"
#include "text_codec.h"
#include "tree_run.h"
#include "unified_diff.h"

namespace htmlbatch {

enum class PreviewVerdict {
  kWouldChange,  // the output would differ from the source
  kUnchanged,    // the output would equal the source byte for byte
  kSkipped,      // the name would be skipped (gone, or its output would stand on a source)
  kWouldFail,    // the source could not be read or the output not written
  kStopped,      // the preview was stopped while this file was read
};

struct FilePreview {
  // The run's report: the name relative to the top folder, the outcome, the reason as text, and
  // the encoding the file would be read in with why.
  FileReport report;
  PreviewVerdict verdict = PreviewVerdict::kUnchanged;
  ChangeCount changes;  // for kWouldChange: the lines that go, that come, and changed
};

// The verdict as one phrase: "differs, 3 lines changed (-1 +3)", "unchanged", or the outcome
// with its reason, e.g. "skipped: no such file" or "failed: cannot read (Permission denied)".
std::string describe(const FilePreview& preview);

// One file's unified diff, or its first part.
struct FileDiff {
  std::string text;                // the diff (UTF-8); empty when nothing would change
  std::size_t changesShown = 0;    // change blocks written
  std::size_t changesLeftOut = 0;  // change blocks after the bound, counted but not written
};

inline constexpr std::size_t kAllChanges = std::numeric_limits<std::size_t>::max();

// One file's diff as lines for a window to draw, or its first part.
struct FileDiffLines {
  struct Line {
    char mark = ' ';  // '@' a hunk begins, ' ' kept, '-' removed, '+' added
    std::size_t oldNumber = 0, newNumber = 0;  // as DiffLine numbers them
    // The line as shown, without its end: valid UTF-8, a byte that does not decode as "\xNN".
    std::string text;
    // Of the shown text, cut after the bound on a line's length; for a line of many times the
    // bound, what lies past the bytes read for it is counted in the page's own bytes.
    std::size_t bytesLeftOut = 0;
  };
  std::vector<Line> lines;
  std::size_t changesShown = 0;    // change blocks told
  std::size_t changesLeftOut = 0;  // change blocks after the bound, counted but not told
  std::size_t linesLeftOut = 0;    // lines of the blocks told, after the bound on lines
};

// How much of a diff is kept for a window: so much and no more, however large the page.
struct DiffBounds {
  std::size_t changes = kAllChanges;    // change blocks
  std::size_t lines = kAllChanges;      // lines, hunk starts included
  std::size_t lineBytes = kAllChanges;  // bytes of each line's shown text
};

// A file's source and the output a run would write, decoded in the file's encoding and compared
// line by line; what its diff is made from.
class PreviewTexts {
 public:
  PreviewTexts(TextCodec& codec, std::string_view source, std::string_view output);

  ChangeCount changes() const { return countChanges(diff_); }
  // The number of change blocks (stretches of changed lines between kept ones).
  std::size_t changeBlockCount() const { return changeBlocks(diff_).size(); }

  // Writes the diff of the first maxChanges change blocks (each with its context) to sink, as
  // writeUnifiedDiff does; returns the number of change blocks left out after them.
  std::size_t writeDiff(std::string_view oldName, std::string_view newName, const DiffStyle& style,
                        const TextSink& sink, std::size_t maxChanges = kAllChanges,
                        std::size_t context = 3) const;
  // Tells the same first part of the diff line by line, as walkUnifiedDiff does; returns the
  // number of change blocks left out after it.
  std::size_t walkDiff(const DiffLineSink& sink, std::size_t maxChanges = kAllChanges,
                       std::size_t context = 3) const;

 private:
  // Calls show with the lines and the diff of the first maxChanges change blocks and the context
  // after them; returns the number of change blocks left out.
  std::size_t withFirstChanges(
      std::size_t maxChanges, std::size_t context,
      const std::function<void(const std::vector<std::string_view>&,
                               const std::vector<std::string_view>&, const LineDiff&)>& show) const;

  std::string oldText_, newText_;
  std::vector<std::string_view> oldLines_, newLines_;
  LineDiff diff_;
};

// What a preview tells a front end. Every call comes on the thread that called Preview::run().
class PreviewObserver {
 public:
  virtual ~PreviewObserver() = default;
  // Once for every listed name, in list order. texts, for a file that would change when
  // wantsTexts() says so, holds what its diff is made from; it lives only during the call.
  virtual void filePreviewed(const FilePreview& preview, const PreviewTexts* texts) = 0;
  // As the same calls of TreeObserver and RunObserver.
  virtual void folderUnreadable(const std::filesystem::path& /*relative*/,
                                const std::string& /*reason*/) {}
  virtual void outputFolderFailed(const std::string& /*outputFolder*/,
                                  const std::string& /*reason*/) {}
  virtual void progress(std::uint64_t /*bytes*/) {}
  virtual bool stopRequested() { return false; }
  // True when filePreviewed() needs the texts of a changed file (to write its whole diff): each
  // page is then held whole while it is compared. Otherwise a page is compared with its output
  // line by line as both stream, and a page of any size costs bounded memory.
  virtual bool wantsTexts() const { return false; }
};

class Preview {
 public:
  // Sources are read through fileSystem (which must outlive the preview); nothing is ever made,
  // written, renamed or removed on it.
  explicit Preview(EncodingPolicy policy = EncodingPolicy::fromLocale(),
                   FileSystem& fileSystem = defaultFileSystem());

  // Makes every check and decision a TreeRun of the same tree would make, one file at a time,
  // and tells each file's verdict. The result counts as a real run's would.
  TreeRunResult run(const ConversionOptions& options, const std::filesystem::path& top,
                    const std::vector<TreeFolder>& tree, PreviewObserver& observer);

  // The diff of one file (name relative to top) on its own, converted again in memory: at most
  // maxChanges change blocks, the rest counted. Empty when the file would not change or cannot
  // be converted now.
  FileDiff diff(const ConversionOptions& options, const std::filesystem::path& top,
                const std::filesystem::path& name, const DiffStyle& style = {},
                std::size_t maxChanges = kAllChanges);

  // The same first part of the diff (bounds.changes change blocks) as lines to draw: at most
  // bounds.lines of them, the rest counted, each line's shown text cut after bounds.lineBytes
  // bytes (on a character's boundary). The file is converted twice, both times compared as it
  // streams: once to lay the lines out, once to read the texts of those shown. So a page of many
  // megabytes, or a joined one, costs a window no more than it can show. For a page of more
  // than 16,384 lines past its first change, the diff may be longer than the shortest one.
  FileDiffLines diffLines(const ConversionOptions& options, const std::filesystem::path& top,
                          const std::filesystem::path& name, const DiffBounds& bounds = {});

  // The name a file's output is shown under in a diff: relative to top, as its output folder
  // (outputFolder, file-system bytes) places it.
  static std::filesystem::path outputName(const std::filesystem::path& name,
                                          const std::string& outputFolder);

 private:
  TextCodec& codec(const std::string& encoding);
  // Converts the file name (relative to top) alone over dryRun; its report.
  FileReport convertAlone(const ConversionOptions& options, const std::filesystem::path& top,
                          const std::filesystem::path& name, DryRunFileSystem& dryRun);
  // Converts one file again in memory and calls compare with its texts and the output folder's
  // name as file-system bytes; false (compare not called) when the file would not change or
  // cannot be converted now.
  bool compareAgain(const ConversionOptions& options, const std::filesystem::path& top,
                    const std::filesystem::path& name,
                    const std::function<void(const PreviewTexts&, const std::string&)>& compare);

  EncodingPolicy policy_;
  FileSystem& fileSystem_;
  std::map<std::string, std::unique_ptr<TextCodec>> codecs_;
};

}  // namespace htmlbatch

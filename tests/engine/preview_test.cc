// The preview over real folders: each file's verdict with its encoding and the lines changed,
// nothing written; the diff while the verdict is told and the diff asked for later are the same;
// and a bounded diff is the start of the whole one, with the changes after the bound counted.
#include "preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "folder_tree.h"
#include "temp_folder.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;
using testing::entriesOf;
using testing::TempFolder;
using testing::writeFile;

struct Told {
  FilePreview preview;
  std::string diff;  // the diff written from the texts in hand, when there were texts
};

class PreviewRecorder : public PreviewObserver {
 public:
  void filePreviewed(const FilePreview& preview, const PreviewTexts* texts) override {
    Told told{preview, {}};
    if (texts) {
      texts->writeDiff(preview.report.name.native(),
                       Preview::outputName(preview.report.name, "1").native(), {},
                       [&told](std::string_view piece) { told.diff.append(piece); });
    }
    files.push_back(std::move(told));
  }
  void folderUnreadable(const fs::path& relative, const std::string&) override {
    unreadable.push_back(relative.native());
  }
  bool wantsTexts() const override { return withTexts; }
  bool withTexts = true;  // else every page is compared as it streams
  std::vector<Told> files;
  std::vector<std::string> unreadable;
};

ConversionOptions replaceCat() {
  ConversionOptions options;
  options.replaceEnabled = true;
  options.replacePairs[0] = {"cat", "dog"};
  return options;
}

// Lines 0 to count-1, every tenth one holding a cat: changes far enough apart to be hunks of
// their own.
std::string pageWithCats(int count) {
  std::string page;
  for (int i = 0; i < count; ++i) {
    page += (i % 10 == 5 ? "cat " : "line ") + std::to_string(i) + "\r\n";
  }
  return page;
}

TEST(PreviewTest, EachFileHasItsVerdictAndNothingIsWritten) {
  TempFolder site;
  writeFile(site / "a.html", "<p>cat</p>\r\n<p>cat cat</p>\r\nkeep\r\n");
  writeFile(site / "b.html", "nothing to change\r\n");
  fs::create_directories(site / "sub");
  writeFile(site / "sub" / "c.html",
            "\xEF\xBB\xBF"
            "cat\r\n");
  fs::create_directories(site / "1");
  fs::create_symlink(site / "b.html", site / "1" / "b.html");  // its output would be its source
  const auto before = entriesOf(site.path());
  const auto tree = listFolderTree(site.path(), "*.html", "1", true);
  PreviewRecorder recorder;
  const TreeRunResult result =
      Preview(EncodingPolicy{}).run(replaceCat(), site.path(), tree, recorder);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(entriesOf(site.path()), before) << "the preview wrote";
  EXPECT_FALSE(fs::exists(site / "sub" / "1"));

  ASSERT_EQ(recorder.files.size(), 3u);
  const FilePreview& a = recorder.files[0].preview;
  EXPECT_EQ(a.report.name, "a.html");
  EXPECT_EQ(a.verdict, PreviewVerdict::kWouldChange);
  EXPECT_EQ(a.changes.changed, 2u);
  EXPECT_EQ(describe(a), "differs, 2 lines changed (-2 +2)");
  EXPECT_EQ(a.report.encoding, "UTF-8");
  EXPECT_EQ(a.report.encodingReason, EncodingReason::kValidUtf8);
  EXPECT_EQ(recorder.files[0].diff,
            "--- a.html\t\n+++ 1/a.html\t\n@@ -1,3 +1,3 @@\n-<p>cat</p>\r\n-<p>cat cat</p>\r\n"
            "+<p>dog</p>\r\n+<p>dog cat</p>\r\n keep\r\n");

  const FilePreview& b = recorder.files[1].preview;
  EXPECT_EQ(b.verdict, PreviewVerdict::kSkipped);
  EXPECT_EQ(describe(b),
            "skipped: the output would overwrite the source (the output is a source file)");

  const FilePreview& c = recorder.files[2].preview;
  EXPECT_EQ(c.report.name, "sub/c.html");
  EXPECT_EQ(c.verdict, PreviewVerdict::kWouldChange);
  EXPECT_EQ(c.report.encodingReason, EncodingReason::kByteOrderMark);

  // The same diff, asked for later for that one file.
  Preview preview{EncodingPolicy{}};
  const FileDiff later = preview.diff(replaceCat(), site.path(), "a.html");
  EXPECT_EQ(later.text, recorder.files[0].diff);
  EXPECT_EQ(later.changesShown, 1u);
  EXPECT_EQ(later.changesLeftOut, 0u);
  EXPECT_EQ(preview.diff(replaceCat(), site.path(), "b.html").text, "");
  EXPECT_EQ(entriesOf(site.path()), before) << "the diff wrote";
}

TEST(PreviewTest, ABoundedDiffIsTheStartOfTheWholeOneWithTheRestCounted) {
  TempFolder site;
  writeFile(site / "big.html", pageWithCats(100));  // ten changes
  Preview preview{EncodingPolicy{}};
  const FileDiff whole = preview.diff(replaceCat(), site.path(), "big.html");
  EXPECT_EQ(whole.changesShown, 10u);
  EXPECT_EQ(whole.changesLeftOut, 0u);
  for (std::size_t bound : {0u, 1u, 3u, 9u, 10u, 11u}) {
    const FileDiff part = preview.diff(replaceCat(), site.path(), "big.html", {}, bound);
    const std::size_t shown = std::min<std::size_t>(bound, 10);
    EXPECT_EQ(part.changesShown, shown) << bound;
    EXPECT_EQ(part.changesLeftOut, 10 - shown) << bound;
    // Each change is a hunk of its own: the part is the whole diff's first hunks.
    if (shown == 0) {
      EXPECT_EQ(part.text, "") << bound;
      continue;
    }
    std::size_t hunks = 0, at = 0;
    while ((at = whole.text.find("\n@@", at + 1)) != std::string::npos && hunks < shown) ++hunks;
    const std::string start = at == std::string::npos ? whole.text : whole.text.substr(0, at + 1);
    EXPECT_EQ(part.text, start) << bound;
  }
}

// Changes closer together than the context share a hunk; a bound between them still shows only
// the changes within it.
TEST(PreviewTest, ABoundBetweenChangesOfOneHunkShowsOnlyTheChangesWithinIt) {
  TempFolder site;
  writeFile(site / "close.html", "a\r\ncat 1\r\nb\r\ncat 2\r\nc\r\ncat 3\r\nd\r\ne\r\n");
  Preview preview{EncodingPolicy{}};
  for (std::size_t bound : {1u, 2u, 3u}) {
    const FileDiff part = preview.diff(replaceCat(), site.path(), "close.html", {}, bound);
    EXPECT_EQ(part.changesShown, bound);
    EXPECT_EQ(part.changesLeftOut, 3 - bound);
    std::size_t removed = 0;
    for (std::size_t at = part.text.find("\n-"); at != std::string::npos;
         at = part.text.find("\n-", at + 1)) {
      ++removed;
    }
    EXPECT_EQ(removed, bound) << part.text;
  }
  EXPECT_EQ(
      preview.diff(replaceCat(), site.path(), "close.html", {}, 1).text,
      "--- close.html\t\n+++ 1/close.html\t\n@@ -1,3 +1,3 @@\n a\r\n-cat 1\r\n+dog 1\r\n b\r\n");
}

// The lines a window draws are the unified diff's, numbered on both sides, decoded from the page's
// encoding; a long line is cut on a character's boundary with what was cut counted.
TEST(PreviewTest, DiffLinesAreTheDiffsLinesNumberedOnBothSidesAndDecoded) {
  TempFolder site;
  writeFile(site / "a.html", "a\r\ncat 1\r\nb\r\n");
  // Big5: 中文 (A4A4 A4E5), then a byte that does not decode in it.
  writeFile(site / "big5.html", "<meta charset=\"big5\">\r\ncat \xA4\xA4\xA4\xE5 \xFF\r\nend\r\n");
  Preview preview{EncodingPolicy{}};
  const FileDiffLines a = preview.diffLines(replaceCat(), site.path(), "a.html");
  using Line = FileDiffLines::Line;
  const std::vector<std::tuple<char, std::size_t, std::size_t, std::string>> expected = {
      {'@', 1, 1, ""},
      {' ', 1, 1, "a"},
      {'-', 2, 0, "cat 1"},
      {'+', 0, 2, "dog 1"},
      {' ', 3, 3, "b"}};
  ASSERT_EQ(a.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Line& line = a.lines[i];
    EXPECT_EQ(std::tie(line.mark, line.oldNumber, line.newNumber, line.text), expected[i]) << i;
  }
  EXPECT_EQ(a.changesShown, 1u);

  const FileDiffLines big5 = preview.diffLines(replaceCat(), site.path(), "big5.html");
  ASSERT_GE(big5.lines.size(), 4u);
  EXPECT_EQ(big5.lines[2].text, "cat 中文 \\xFF");
  EXPECT_EQ(big5.lines[3].text, "dog 中文 \\xFF");

  // Cut inside 中 (three bytes in UTF-8): the whole character goes.
  const FileDiffLines cut =
      preview.diffLines(replaceCat(), site.path(), "big5.html", {.lineBytes = 5});
  EXPECT_EQ(cut.lines[2].text, "cat ");
  EXPECT_EQ(cut.lines[2].bytesLeftOut, std::string("中文 \\xFF").size());
  const FileDiffLines none = preview.diffLines(replaceCat(), site.path(), "a.html", {.changes = 0});
  EXPECT_TRUE(none.lines.empty());
  EXPECT_EQ(none.changesLeftOut, 1u);
  // An inserted line shifts the new side's numbers of the lines after it.
  writeFile(site / "insert.html", "a\r\n</BODY>\r\nz\r\n");
  ConversionOptions insert;
  insert.insertBefore = true;
  insert.anchor = "</BODY>";
  insert.insertText = "new\r\n";
  const FileDiffLines shifted = preview.diffLines(insert, site.path(), "insert.html");
  ASSERT_FALSE(shifted.lines.empty());
  const Line& last = shifted.lines.back();
  EXPECT_EQ(std::tie(last.mark, last.oldNumber, last.newNumber, last.text),
            std::make_tuple(' ', std::size_t{3}, std::size_t{4}, std::string("z")));

  // Three lines kept of five: the hunk's start, "a" and "cat 1"; "dog 1" and "b" are counted.
  const FileDiffLines few = preview.diffLines(replaceCat(), site.path(), "a.html", {.lines = 3});
  ASSERT_EQ(few.lines.size(), 3u);
  EXPECT_EQ(few.lines[2].text, "cat 1");
  EXPECT_EQ(few.linesLeftOut, 2u);
}

// The diff a window draws, made the plain way: the whole source and output in memory, compared
// whole, then cut to the bounds.
FileDiffLines wholeDiffLines(const ConversionOptions& options, const fs::path& folder,
                             const std::string& name, const DiffBounds& bounds) {
  std::string source, output;
  DryRunFileSystem dryRun(defaultFileSystem(),
                          [&](const std::string&, std::string s, std::string o) {
                            source = std::move(s);
                            output = std::move(o);
                          });
  struct Last : RunObserver {
    void fileDone(const FileReport& r) override { report = r; }
    FileReport report;
  } last;
  BatchRun(EncodingPolicy{}, dryRun, 1).run(options, folder, {name}, &last);
  FileDiffLines result;
  if (source == output) return result;
  const PreviewTexts texts(*makeCodec(last.report.encoding), source, output);
  result.changesLeftOut = texts.walkDiff(
      [&](const DiffLine& line) {
        if (result.lines.size() >= bounds.lines) {
          if (line.mark != '@') ++result.linesLeftOut;
          return;
        }
        std::string_view content = line.text;
        if (content.ends_with('\n')) content.remove_suffix(1);
        if (content.ends_with('\r')) content.remove_suffix(1);
        result.lines.push_back(
            {line.mark, line.oldNumber, line.newNumber, displayText(content), 0});
      },
      bounds.changes);
  result.changesShown = texts.changeBlockCount() - result.changesLeftOut;
  return result;
}

// Pages compared as they stream give the verdicts, the counts and the window's diff that
// comparing them whole gives: edits that change, add, remove and join lines, in UTF-8, Big5 and
// UTF-16, under bounds on changes and lines.
TEST(PreviewTest, ComparingAsThePagesStreamGivesWhatComparingThemWholeGives) {
  TempFolder site;
  writeFile(site / "cats.html", pageWithCats(300));
  writeFile(site / "lf.html", "a\ncat\nb\n<!-- x\ny -->\ncat\n");
  // Changes twice the context apart share a hunk; one line further apart they do not.
  writeFile(site / "gaps.html", "cat\n1\n2\n3\n4\n5\n6\ncat\n1\n2\n3\n4\n5\n6\n7\ncat\n");
  writeFile(site / "big5.html",
            "<meta charset=\"big5\">\r\ncat \xA4\xA4\r\n<!--\r\n\xA4\xE5\r\n-->\r\n");
  // UTF-16LE with a byte-order mark: "上 cat", "x", "</BODY>", each ending CR LF.
  writeFile(site / "utf16.html", std::string("\xFF\xFE\x0A\x4E \0c\0a\0t\0\r\0\n\0x\0\r\0\n\0"
                                             "<\0/\0B\0O\0D\0Y\0>\0\r\0\n\0",
                                             36));
  ConversionOptions all = replaceCat();
  all.removeCommentContent = true;
  all.insertBefore = true;
  all.anchor = "</BODY>";
  all.insertText = "one\r\ntwo\r\n";
  ConversionOptions joined = all;
  joined.trimAndJoin = true;
  const DiffBounds boundsTable[] = {{}, {.changes = 3}, {.lines = 7}, {.changes = 0}};
  for (const ConversionOptions& options : {replaceCat(), all, joined}) {
    PreviewRecorder streamed, whole;
    streamed.withTexts = false;
    const auto tree = listFolderTree(site.path(), "*.html", "1", false);
    Preview(EncodingPolicy{}).run(options, site.path(), tree, streamed);
    Preview(EncodingPolicy{}).run(options, site.path(), tree, whole);
    ASSERT_EQ(streamed.files.size(), 5u);
    ASSERT_EQ(streamed.files.size(), whole.files.size());
    for (std::size_t k = 0; k < whole.files.size(); ++k) {
      const FilePreview& a = streamed.files[k].preview;
      const FilePreview& b = whole.files[k].preview;
      EXPECT_EQ(describe(a), describe(b)) << a.report.name;
    }
    for (const char* name : {"cats.html", "lf.html", "gaps.html", "big5.html", "utf16.html"}) {
      for (const DiffBounds& bounds : boundsTable) {
        const FileDiffLines got =
            Preview(EncodingPolicy{}).diffLines(options, site.path(), name, bounds);
        const FileDiffLines want = wholeDiffLines(options, site.path(), name, bounds);
        const std::string where = std::string(name) + " with bounds " +
                                  std::to_string(bounds.changes) + "/" +
                                  std::to_string(bounds.lines);
        ASSERT_EQ(got.lines.size(), want.lines.size()) << where;
        for (std::size_t i = 0; i < want.lines.size(); ++i) {
          const auto& g = got.lines[i];
          const auto& w = want.lines[i];
          EXPECT_EQ(std::tie(g.mark, g.oldNumber, g.newNumber, g.text),
                    std::tie(w.mark, w.oldNumber, w.newNumber, w.text))
              << where << ", line " << i;
        }
        EXPECT_EQ(got.changesShown, want.changesShown) << where;
        EXPECT_EQ(got.changesLeftOut, want.changesLeftOut) << where;
        EXPECT_EQ(got.linesLeftOut, want.linesLeftOut) << where;
      }
    }
  }
}

TEST(PreviewTest, AnAbsoluteOutputFolderIsShownBelowItself) {
  EXPECT_EQ(Preview::outputName("sub/a.htm", "/srv/out"), "/srv/out/sub/a.htm");
  EXPECT_EQ(Preview::outputName("sub/a.htm", "1"), "sub/1/a.htm");
  EXPECT_EQ(Preview::outputName("a.htm", "1"), "1/a.htm");
}

}  // namespace
}  // namespace htmlbatch

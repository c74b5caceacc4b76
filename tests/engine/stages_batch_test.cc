// Whole files through a batch run with the line edits on: the edits see decoded characters, so
// the bytes of a double-byte character never take part in a match, and the comment states start
// afresh with every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_run.h"
#include "conversion_options.h"
#include "encoding_policy.h"
#include "temp_folder.h"

namespace htmlbatch {
namespace {

using testing::fixturePath;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Files without a byte-order mark are read as UTF-8 when valid, else as Big5 (CP950), whatever
// the locale the tests run in.
BatchRun detectingRun() { return BatchRun(EncodingPolicy{}); }

// Copies a fixture into a fresh folder under the name page.htm, converts it, and returns the
// output file's bytes.
std::string convertFixture(const ConversionOptions& options, const char* fixture) {
  TempFolder folder;
  writeFile(folder / "page.htm", readFile(fixturePath(fixture)));
  detectingRun().run(options, folder.path(), {"page.htm"});
  return readFile(folder.path() / options.outputFolderName / "page.htm");
}

TEST(StagesBatchTest, Utf8PageThroughFourEdits) {
  ConversionOptions options;
  options.restoreEnabled = true;
  options.restoreKeyword = "KEY";
  options.replaceEnabled = true;
  options.replacePairs[0] = {"Old", "New"};
  options.replacePairs[1] = {"   ", "never"};
  options.replacePairs[2] = {"臺", "台"};
  options.insertText = "<p>end</p>\r\n";
  options.insertBefore = true;
  options.removeCommentContent = true;
  EXPECT_EQ(convertFixture(options, "stages/utf8_page.htm"),
            readFile(fixturePath("stages/utf8_page.expected")));
}

TEST(StagesBatchTest, Big5TrailBytesNeverMatchAsciiTexts) {
  // The page holds characters whose second byte is "K", "M" or "\", right before the ASCII
  // letters that would complete the keyword or the anchor, and a byte that does not decode.
  ConversionOptions options;
  options.restoreEnabled = true;
  options.restoreKeyword = "KEY";
  options.replaceEnabled = true;
  options.replacePairs[0] = {"\\", "/"};
  options.anchor = "mark";
  options.insertText = "<b>";
  options.insertAfter = true;
  EXPECT_EQ(convertFixture(options, "stages/big5_page.htm"),
            readFile(fixturePath("stages/big5_page.expected")));
}

TEST(StagesBatchTest, DeclaredPagesAreEditedAndWrittenInTheirDeclaredEncoding) {
  // The pages hold characters whose second byte is "\\" (Shift_JIS 表, ソ, 十, 能; GBK 乗) and a
  // half-width katakana (Shift_JIS ｱ) that Big5 would take as the first byte of a pair. Each line
  // holds one real backslash, which the first pair replaces; the texts put in must come out in the
  // page's own encoding.
  struct Case {
    const char* fixture;
    std::vector<ReplacePair> pairs;
    const char* insertText;
  };
  const Case cases[] = {
      {"encodings/shift_jis_declared", {{"\\", "/"}}, "<p>終わり表</p>"},
      {"encodings/gbk_declared", {{"\\", "/"}, {"中文", "汉字"}}, "<p>简体</p>"},
  };
  for (const auto& c : cases) {
    ConversionOptions options;
    options.replaceEnabled = true;
    std::copy(c.pairs.begin(), c.pairs.end(), options.replacePairs.begin());
    options.insertText = c.insertText;
    options.insertBefore = true;
    EXPECT_EQ(convertFixture(options, (std::string(c.fixture) + ".htm").c_str()),
              readFile(fixturePath(std::string(c.fixture) + ".expected")))
        << c.fixture;
  }
}

TEST(StagesBatchTest, AnAsciiPageDeclaredBig5GetsItsInsertedTextInBig5) {
  ConversionOptions options;
  options.insertText = "中文";
  options.insertAfter = true;
  TempFolder folder;
  writeFile(folder / "page.htm", "<meta charset=\"big5\"><BODY>\r\n</BODY>");
  detectingRun().run(options, folder.path(), {"page.htm"});
  EXPECT_EQ(readFile(folder / "1" / "page.htm"),
            "<meta charset=\"big5\"><BODY>\r\n</BODY>\xA4\xA4\xA4\xE5\r\n");
}

TEST(StagesBatchTest, CommentStatesStartAfreshForEveryFile) {
  TempFolder folder;
  // Both files end inside a comment that is never closed.
  writeFile(folder / "a.htm", "<!-- KEY\r\ntext\r\n<!-- open\r\n");
  writeFile(folder / "b.htm", "one -->\r\n<!-- KEY two\r\n");
  ConversionOptions options;
  options.restoreEnabled = true;
  options.restoreKeyword = "KEY";
  detectingRun().run(options, folder.path(), {"a.htm", "b.htm"});
  EXPECT_EQ(readFile(folder / "1/a.htm"), " KEY\r\ntext\r\n<!-- open\r\n");
  EXPECT_EQ(readFile(folder / "1/b.htm"), "one -->\r\n KEY two\r\n");

  options.restoreEnabled = false;
  options.removeCommentContent = true;
  detectingRun().run(options, folder.path(), {"a.htm", "b.htm"});
  EXPECT_EQ(readFile(folder / "1/a.htm"), "\r\n\r\n\r\n");
  EXPECT_EQ(readFile(folder / "1/b.htm"), "one -->\r\n\r\n");
}

TEST(StagesBatchTest, EveryLineWithTheAnchorGetsTheText) {
  TempFolder folder;
  writeFile(folder / "p.html", "a</BODY>\r\nb\r\n</body></BODY>\r\n</Body>");
  ConversionOptions options;
  options.insertText = "<hr>";
  options.insertBefore = true;
  options.trimAndJoin = true;
  detectingRun().run(options, folder.path(), {"p.html"});
  EXPECT_EQ(readFile(folder / "1/p.html"), "a<hr></BODY> b <hr></body></BODY> <hr></Body> ");
}

}  // namespace
}  // namespace htmlbatch

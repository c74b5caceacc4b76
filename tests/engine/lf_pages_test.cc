// Pages whose lines end in LF, through a batch run with and without LF ending lines: by default
// such a page is one line, edited once and noticed in its report; with LF ending lines every line
// is edited and keeps its own line end. Checked against the plain model of the conversion.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "batch_run.h"
#include "naive_conversion.h"
#include "temp_folder.h"

namespace htmlbatch {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

struct Converted {
  std::string output;
  FileReport report;
};

Converted convert(const std::string& page, const ConversionOptions& options, bool lfEndsLines) {
  TempFolder folder;
  writeFile(folder / "page.htm", page);
  EncodingPolicy policy;
  policy.lfEndsLines = lfEndsLines;
  struct Recorder : RunObserver {
    void fileDone(const FileReport& r) override { report = r; }
    FileReport report;
  } recorder;
  BatchRun(policy).run(options, folder.path(), {"page.htm"}, &recorder);
  return {readFile(folder / options.outputFolderName / "page.htm"), recorder.report};
}

TEST(LfPagesTest, EveryLineIsEditedOnlyWhenLfEndsLines) {
  struct Case {
    const char* what;
    void (*set)(ConversionOptions&);
    std::string page;
    std::string asOneLine;  // the output by default
    std::string asLines;    // the output with LF ending lines
  };
  const Case cases[] = {
      {"replacement",
       [](ConversionOptions& o) {
         o.replaceEnabled = true;
         o.replacePairs[0] = {"a", "x"};
       },
       "a\nb\na\n", "x\nb\na\n\r\n", "x\nb\nx\n"},
      {"comment removal", [](ConversionOptions& o) { o.removeCommentContent = true; },
       "1<!--a-->\n2<!--b-->\n3<!--\nc-->4", "1\n2<!--b-->\n3<!--\nc-->4\r\n", "1\n2\n3\n4"},
      {"insertion: its CR LF becomes the line's LF",
       [](ConversionOptions& o) {
         o.insertText = "<hr>\r\n";
         o.insertBefore = true;
       },
       "<p>\n</BODY>\n</body>", "<p>\n<hr>\r\n</BODY>\n</body>\r\n",
       "<p>\n<hr>\n</BODY>\n<hr>\n</body>"},
      {"mixed line ends, joined", [](ConversionOptions& o) { o.trimAndJoin = true; },
       " a \r\n b \n c \r d", "a b \n c d ", "a b c d "},
  };
  for (const auto& c : cases) {
    ConversionOptions options;
    c.set(options);
    const Converted oneLine = convert(c.page, options, false);
    const Converted lines = convert(c.page, options, true);
    EXPECT_EQ(oneLine.output, c.asOneLine) << c.what;
    EXPECT_EQ(lines.output, c.asLines) << c.what;
    EXPECT_FALSE(lines.report.lfOnlyReadAsOneLine) << c.what;
  }
}

TEST(LfPagesTest, APageWhoseLinesEndInLfAloneIsNamedWhenReadAsOneLine) {
  struct Case {
    std::string page;
    bool named;
  };
  const Case cases[] = {
      {"a\nb\n", true},    {"one line\n", true},
      {"a\r\nb\n", false},  // a CR ends a line: not a page of LF line ends
      {"a\nb\r", false},   {"no line end", false},
      {"", false},
  };
  ConversionOptions options;
  options.trimAndJoin = true;
  for (const auto& c : cases) {
    EXPECT_EQ(convert(c.page, options, false).report.lfOnlyReadAsOneLine, c.named) << c.page;
    EXPECT_FALSE(convert(c.page, options, true).report.lfOnlyReadAsOneLine) << c.page;
  }
}

// Random pages of LF, CR and CR LF ended lines holding comment markers, keywords, anchors and
// Chinese text, in UTF-8, Big5 and UTF-16, with random edits: the output is the plain model's,
// with and without LF ending lines (and through the undecoded path for lines no edit touches).
TEST(LfPagesTest, AgreesWithThePlainModel) {
  // Big5 runs of characters whose trail bytes are the ASCII of "K" and "A" (八, 乙), and texts
  // that hold those letters.
  const std::vector<std::string> pieces = {"\n",   "\r\n",    "\r",  "\n\n",     "a",     " ",
                                           "<!--", "-->",     "KEY", "中文",     "x y",   "</BODY>",
                                           "\t",   "</body>", "ab",  "八乙中文", "文八K", "A"};
  const std::vector<std::string> texts = {"",     "a", "中", "KEY",  "<!--", "b\r\nc",
                                          "x\ny", " ", "K",  "文八", "八乙", "中\xC3\xA9"};
  struct Encoding {
    const char* name;
    std::string bom;
    bool bigEndian;
  };
  const Encoding encodings[] = {
      {"UTF-8", "", false}, {"CP950", "", false}, {"UTF-16LE", "\xFF\xFE", false}};
  std::mt19937 random(4242);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  for (int round = 0; round < 80; ++round) {
    const Encoding& encoding = encodings[random() % 3];
    auto codec = makeCodec(encoding.name);
    ConversionOptions o;
    o.removeCommentContent = random() % 2;
    o.restoreEnabled = random() % 2;
    o.restoreKeyword = pick(texts);
    o.replaceEnabled = random() % 2;
    for (int i = 0; i < 3; ++i) o.replacePairs[i] = {pick(texts), pick(texts)};
    o.insertText = pick(texts);
    o.insertBefore = random() % 2;
    o.insertAfter = !o.insertBefore;
    o.trimAndJoin = random() % 4 == 0;
    std::string text;
    for (int k = random() % 30; k > 0; --k) text += pick(pieces);
    std::string page = encoding.bom;
    codec->encode(text, page);
    // A Big5 page is made not to be UTF-8, so that it is read as Big5.
    if (std::string(encoding.name) == "CP950") page += "\xA4\xA4";
    for (bool lfEndsLines : {false, true}) {
      EXPECT_EQ(convert(page, o, lfEndsLines).output,
                testing::naiveConvert(page, encoding.bom.size(), *codec, encoding.bigEndian, o,
                                      lfEndsLines))
          << encoding.name << " " << ::testing::PrintToString(text) << " lfEndsLines "
          << lfEndsLines;
    }
  }
}

}  // namespace
}  // namespace htmlbatch

// How a batch run ends the lines of a page under each line-end rule: a page that holds an LF and
// no CR is edited line by line and keeps its LFs under kAuto; a page holding any CR is read as
// kCr reads it; kAny ends lines at CR LF, CR and LF alike. Checked against the plain model of the
// conversion, and for a few pages against the bytes themselves.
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

Converted convert(const std::string& page, const ConversionOptions& options) {
  TempFolder folder;
  writeFile(folder / "page.htm", page);
  struct Recorder : RunObserver {
    void fileDone(const FileReport& r) override { report = r; }
    FileReport report;
  } recorder;
  BatchRun(EncodingPolicy{}).run(options, folder.path(), {"page.htm"}, &recorder);
  return {readFile(folder / options.outputFolderName / "page.htm"), recorder.report};
}

const char* ruleName(LineEnds rule) {
  return rule == LineEnds::kAuto ? "auto" : rule == LineEnds::kCr ? "cr" : "any";
}

struct Edit {
  const char* what;
  void (*set)(ConversionOptions&);
};

const Edit kEdits[] = {
    {"replacement",
     [](ConversionOptions& o) {
       o.replaceEnabled = true;
       o.replacePairs[0] = {"cat", "dog"};
     }},
    {"insertion of two lines",
     [](ConversionOptions& o) {
       o.insertText = "<hr>\r\n<hr>\r\n";
       o.insertBefore = true;
     }},
    {"comment removal", [](ConversionOptions& o) { o.removeCommentContent = true; }},
    {"restore",
     [](ConversionOptions& o) {
       o.restoreEnabled = true;
       o.restoreKeyword = "KEY";
     }},
    {"trim and join", [](ConversionOptions& o) { o.trimAndJoin = true; }},
};

// Pages of the same lines with LF, CR, CR LF and mixed ends, each edit, each rule: the output is
// the plain model's.
TEST(LineEndsTest, EveryPageAndEditAgreesWithThePlainModel) {
  const std::vector<std::string> lines = {"<p>cat cat</p>", " <!-- KEY cat", "--> <b>x</b> ",
                                          "</BODY>", "<p>cat</p>"};
  struct Page {
    const char* what;
    std::vector<const char*> ends;  // after each line; the last may be ""
  };
  const Page pages[] = {
      {"LF", {"\n", "\n", "\n", "\n", "\n"}},
      {"LF, none after the last", {"\n", "\n", "\n", "\n", ""}},
      {"CR", {"\r", "\r", "\r", "\r", "\r"}},
      {"CR LF", {"\r\n", "\r\n", "\r\n", "\r\n", "\r\n"}},
      {"LF first, then a CR LF", {"\n", "\n", "\n", "\r\n", "\n"}},
      {"LF first, a CR in the last line", {"\n", "\n", "\n", "\n", "\r"}},
      {"CR LF first, then LF", {"\r\n", "\n", "\n", "\n", "\n"}},
      {"CR and CR LF", {"\r", "\r\n", "\r", "\r\n", ""}},
      {"no line end", {"", "", "", "", ""}},
  };
  auto codec = makeCodec("UTF-8");
  for (const Page& p : pages) {
    std::string page;
    for (std::size_t i = 0; i < lines.size(); ++i) page += lines[i] + p.ends[i];
    for (const Edit& edit : kEdits) {
      for (LineEnds rule : {LineEnds::kAuto, LineEnds::kCr, LineEnds::kAny}) {
        ConversionOptions o;
        edit.set(o);
        o.lineEnds = rule;
        EXPECT_EQ(convert(page, o).output, testing::naiveConvert(page, 0, *codec, false, o))
            << p.what << " page, " << edit.what << ", " << ruleName(rule);
      }
    }
  }
}

// The plain model's rule, told as bytes for a few pages under the default rule.
TEST(LineEndsTest, AnLfPageIsEditedLineByLineAndKeepsItsLfs) {
  struct Case {
    const char* what;
    void (*set)(ConversionOptions&);
    std::string page;
    std::string output;
  };
  const Case cases[] = {
      {"every line is edited, and no CR LF is added",
       [](ConversionOptions& o) {
         o.replaceEnabled = true;
         o.replacePairs[0] = {"cat", "dog"};
       },
       "<p>cat cat</p>\n<p>cat</p>\n", "<p>dog cat</p>\n<p>dog</p>\n"},
      {"a line break in an inserted text becomes LF",
       [](ConversionOptions& o) {
         o.insertText = "<hr>\r\n";
         o.insertBefore = true;
       },
       "<p>\n</BODY>\n</body>", "<p>\n<hr>\n</BODY>\n<hr>\n</body>"},
      {"a comment is followed across lines",
       [](ConversionOptions& o) { o.removeCommentContent = true; }, "1<!--a-->\n2<!--\nb\n-->3\n",
       "1\n2\n\n3\n"},
      {"a page holding a CR keeps its lone LFs in the line, and gets CR LF",
       [](ConversionOptions& o) {
         o.replaceEnabled = true;
         o.replacePairs[0] = {"cat", "dog"};
       },
       "cat\ncat\ncat\r\ncat\n", "dog\ncat\ncat\r\ndog\n\r\n"},
      {"a page without a line end gets CR LF",
       [](ConversionOptions& o) {
         o.insertText = "a\r\nb";
         o.insertAfter = true;
       },
       "x</body>y", "x</body>a\r\nby\r\n"},
  };
  for (const Case& c : cases) {
    ConversionOptions o;
    c.set(o);
    EXPECT_EQ(convert(c.page, o).output, c.output) << c.what;
  }
}

TEST(LineEndsTest, TheReportTellsHowThePageLinesEnded) {
  struct Case {
    std::string page;
    LineEnds rule;
    PageLineEnds lineEnds;
  };
  const Case cases[] = {
      {"a\nb\n", LineEnds::kAuto, PageLineEnds::kLf},
      {"a\nb\n", LineEnds::kCr, PageLineEnds::kNone},
      {"a\r\nb\r\n", LineEnds::kAuto, PageLineEnds::kCrLf},
      {"a\rb", LineEnds::kAuto, PageLineEnds::kCr},
      {"a\nb\r\nc", LineEnds::kAuto, PageLineEnds::kCrLf},  // read again: only CR LF ends lines
      {"a\nb\r\nc", LineEnds::kAny, PageLineEnds::kMixed},
      {"a\rb\r\n", LineEnds::kAuto, PageLineEnds::kMixed},
      {"abc", LineEnds::kAuto, PageLineEnds::kNone},
  };
  for (const Case& c : cases) {
    ConversionOptions o;
    o.trimAndJoin = true;
    o.lineEnds = c.rule;
    const FileReport report = convert(c.page, o).report;
    EXPECT_EQ(report.outcome, FileOutcome::kConverted);
    EXPECT_EQ(report.lineEnds, c.lineEnds) << ::testing::PrintToString(c.page);
    EXPECT_EQ(report.bytesRead, c.page.size());
  }
}

// A page whose lines end at LF for more than a read buffer before a CR shows up is read again
// from its start as a page holding a CR: the output is that of the CR rule, in one piece, and
// progress counts each byte once.
TEST(LineEndsTest, ACrFarIntoAnLfPageGivesTheCrRulesOutput) {
  struct Encoding {
    const char* name;
    std::string bom;
    bool bigEndian;
  };
  const Encoding encodings[] = {
      {"UTF-8", "", false}, {"UTF-16LE", "\xFF\xFE", false}, {"UTF-16BE", "\xFE\xFF", true}};
  for (const Encoding& encoding : encodings) {
    auto codec = makeCodec(encoding.name);
    std::string text;
    while (text.size() < 400 * 1024) text += "<p>cat</p>\n";
    text += "<p>cat</p>\r\n<p>cat</p>\n";
    std::string page = encoding.bom;
    codec->encode(text, page);
    ConversionOptions o;
    o.replaceEnabled = true;
    o.replacePairs[0] = {"cat", "dog"};
    struct Counter : RunObserver {
      void fileDone(const FileReport& r) override { report = r; }
      void progress(std::uint64_t bytes) override { total += bytes; }
      FileReport report;
      std::uint64_t total = 0;
    } counter;
    TempFolder folder;
    writeFile(folder / "page.htm", page);
    BatchRun(EncodingPolicy{}).run(o, folder.path(), {"page.htm"}, &counter);
    const std::string output = readFile(folder / "1" / "page.htm");
    EXPECT_EQ(output,
              testing::naiveConvert(page, encoding.bom.size(), *codec, encoding.bigEndian, o))
        << encoding.name;
    EXPECT_EQ(counter.report.lineEnds, PageLineEnds::kCrLf) << encoding.name;
    EXPECT_EQ(counter.total, page.size()) << encoding.name;
  }
}

// Random pages of LF, CR and CR LF ended lines holding comment markers, keywords, anchors and
// Chinese text, in UTF-8, Big5 and UTF-16, with random edits, under each rule: the output is the
// plain model's (also through the undecoded path for lines no edit touches).
TEST(LineEndsTest, RandomPagesAgreeWithThePlainModel) {
  // Big5 runs of characters whose trail bytes are the ASCII of "K" and "A" (八, 乙), and texts
  // that hold those letters.
  const std::vector<std::string> pieces = {"\n",   "\r\n",    "\r",  "\n\n",     "a",     " ",
                                           "<!--", "-->",     "KEY", "中文",     "x y",   "</BODY>",
                                           "\t",   "</body>", "ab",  "八乙中文", "文八K", "A"};
  const std::vector<std::string> crFree = {"\n",   "\n\n", "a",       "<!--", "-->",      "KEY",
                                           "中文", "x y",  "</BODY>", "ab",   "八乙中文", "A"};
  const std::vector<std::string> texts = {"",     "a", "中", "KEY",  "<!--", "b\r\nc",
                                          "x\ny", " ", "K",  "文八", "八乙", "中\xC3\xA9"};
  struct Encoding {
    const char* name;
    std::string bom;
    bool bigEndian;
  };
  const Encoding encodings[] = {{"UTF-8", "", false},
                                {"CP950", "", false},
                                {"UTF-16LE", "\xFF\xFE", false},
                                {"UTF-16BE", "\xFE\xFF", true}};
  std::mt19937 random(4242);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  for (int round = 0; round < 120; ++round) {
    const Encoding& encoding = encodings[random() % 4];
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
    // Half of the pages hold no CR, as pages saved on Linux.
    const std::vector<std::string>& from = random() % 2 ? pieces : crFree;
    std::string text;
    for (int k = random() % 30; k > 0; --k) text += pick(from);
    std::string page = encoding.bom;
    codec->encode(text, page);
    // A Big5 page is made not to be UTF-8, so that it is read as Big5.
    if (std::string(encoding.name) == "CP950") page += "\xA4\xA4";
    for (LineEnds rule : {LineEnds::kAuto, LineEnds::kCr, LineEnds::kAny}) {
      o.lineEnds = rule;
      EXPECT_EQ(convert(page, o).output,
                testing::naiveConvert(page, encoding.bom.size(), *codec, encoding.bigEndian, o))
          << encoding.name << " " << ::testing::PrintToString(text) << " " << ruleName(rule);
    }
  }
}

}  // namespace
}  // namespace htmlbatch

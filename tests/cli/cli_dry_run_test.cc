// Runs the real htmlbatch-cli with --dry-run and --diff on real folders: a dry run leaves every
// folder as it was, to the modification time, and says of each name what the real run then does,
// with the same exit status; patch turns a copy of each source into exactly what the real run
// writes; a diff is UTF-8 whatever the pages' encoding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_process.h"
#include "console_report.h"
#include "fault_rows.h"
#include "fault_site.h"
#include "file_listing.h"
#include "temp_folder.h"
#include "utf8_text.h"

namespace htmlbatch::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// What the lines of a report say of each listed name: the text after "PREFIX NAME: ". A dry
// run's "differs ..." and "unchanged" count as "converted".
std::map<std::string, std::string> verdicts(const std::string& report,
                                            const std::vector<fs::path>& names,
                                            const std::string& prefix) {
  std::map<std::string, std::string> byShownName;  // as a report shows it -> as listed
  for (const fs::path& name : names) byShownName[printableName(name.native())] = name.native();
  std::map<std::string, std::string> out;
  for (const std::string& line : linesOf(report)) {
    if (!line.starts_with(prefix)) continue;
    // The name ends at the first ": " after which what stands before it is a listed name.
    for (std::size_t colon = line.find(": ", prefix.size()); colon != std::string::npos;
         colon = line.find(": ", colon + 1)) {
      const auto name = byShownName.find(line.substr(prefix.size(), colon - prefix.size()));
      if (name == byShownName.end()) continue;
      std::string verdict = line.substr(colon + 2);
      if (verdict.starts_with("differs") || verdict == "unchanged") verdict = "converted";
      out[name->second] = verdict;
      break;
    }
  }
  return out;
}

// The rows of the fault table that can be staged before the run and need no file system of
// their own, and one more: a source folder in which the output folder may not be made.
std::vector<FaultRow> predictableRows() {
  std::vector<FaultRow> rows;
  for (const FaultRow& row : faultRows()) {
    // An empty output folder name is a usage error: nothing runs, so there is nothing to foretell.
    if (!row.beforeRun && !row.whileReading && !row.smallDisk && !row.outputFolder.empty()) {
      rows.push_back(row);
    }
  }
  rows.push_back({.name = "SourceFolderReadOnly",
                  .make =
                      [](FaultSite& s) {
                        s.write("a.htm", "<cat>");
                        fs::permissions(s.site(), fs::perms::owner_read | fs::perms::owner_exec |
                                                      fs::perms::others_read |
                                                      fs::perms::others_exec);
                      },
                  .permissions = true,
                  .outputFolderFails = true,
                  .listed = 1});
  return rows;
}

class DryRunPredictionTest : public ::testing::TestWithParam<FaultRow> {};

TEST_P(DryRunPredictionTest, ChangesNothingAndSaysWhatTheRunThenDoes) {
  const FaultRow& row = GetParam();
  const bool unprivileged = row.permissions && ::geteuid() == 0;
  FaultSite site;
  if (unprivileged) {
    // The unprivileged user must reach the folders and make the output folder.
    fs::permissions(site.root(),
                    fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    fs::permissions(site.site(), fs::perms::all);
  }
  row.make(site);
  if (HasFatalFailure()) return;
  std::error_code error;
  const std::vector<fs::path> names = listMatchingFiles(site.site(), kFaultPatterns, error);
  ASSERT_FALSE(error) << error.message();
  const std::vector<std::string> run = {"-o",    row.outputFolder, "--replace",
                                        "<cat>", "<dog>",          site.site().native()};

  const auto before = treeListing(site.root());
  const ChildResult dry = runCli(plus({"--dry-run"}, run), unprivileged);
  if (!dry.started) GTEST_SKIP() << "cannot become an unprivileged user here";
  ASSERT_TRUE(dry.exited) << dry.errorText;
  EXPECT_EQ(treeListing(site.root()), before) << "the dry run changed the tree";

  const ChildResult real = runCli(run, unprivileged);
  ASSERT_TRUE(real.exited) << real.errorText;
  EXPECT_EQ(dry.exitCode, real.exitCode) << dry.output << dry.errorText << real.errorText;
  const auto predicted = verdicts(dry.output, names, "");
  const auto happened = verdicts(real.errorText, names, "htmlbatch-cli: ");
  for (const fs::path& name : names) {
    // A real run names only what it did not convert, and nothing when no output folder was made.
    const std::string happenedTo = happened.count(name.native()) ? happened.at(name.native())
                                   : row.outputFolderFails       ? "<not named>"
                                                                 : "converted";
    const std::string foretold =
        predicted.count(name.native()) ? predicted.at(name.native()) : "<not named>";
    EXPECT_EQ(foretold, happenedTo) << printableName(name.native());
  }
  const std::string folderLine = "cannot make the output folder ";
  EXPECT_EQ(dry.errorText.find(folderLine) != std::string::npos, row.outputFolderFails)
      << dry.errorText;
  const auto dryLines = linesOf(dry.output);
  ASSERT_FALSE(dryLines.empty());
  EXPECT_TRUE(dryLines.back().starts_with("would convert ")) << dry.output;
}

INSTANTIATE_TEST_SUITE_P(Faults, DryRunPredictionTest, ::testing::ValuesIn(predictableRows()),
                         [](const auto& param) { return std::string(param.param.name); });

// A small folder of pages with the fixtures of tests/fixtures/diff, and a copy of it to patch.
class DiffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& entry : fs::directory_iterator(fixturePath("diff"))) {
      names.push_back(entry.path().filename().native());
      for (const TempFolder* folder : {&site, &copy}) {
        fs::copy_file(entry.path(), *folder / entry.path().filename().native());
      }
    }
    std::sort(names.begin(), names.end());
  }

  TempFolder site, copy, scratch;
  std::vector<std::string> names;
};

TEST_F(DiffTest, PatchTurnsEachSourceIntoWhatTheRunWrites) {
  const std::vector<std::vector<std::string>> edits = {
      // comments across lines, a replacement, an insertion of several lines
      {"--remove-comments", "--replace", "cat", "dog", "--anchor", "</body>", "--insert-after",
       "\r\n<hr>\r\n<p>end</p>"},
      {"--trim-join"},
      {"--restore", "note", "--insert-before", "<p>first</p>\r\n<p>second</p>\r\n"},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(::testing::PrintToString(edit));
    const std::string outputName = "out" + std::to_string(&edit - edits.data());
    const auto run = plus(plus({"-o", outputName}, edit), {site.path().native()});
    const ChildResult diff = runCli(plus({"--diff"}, run));
    ASSERT_TRUE(diff.exited);
    ASSERT_EQ(diff.exitCode, 0) << diff.errorText;
    ASSERT_FALSE(fs::exists(site / outputName));
    const fs::path patchFile = scratch / (outputName + ".diff");
    writeFile(patchFile, diff.output);
    const std::string patch = "cd '" + copy.path().native() +
                              "' && patch -p0 --batch --quiet -i '" + patchFile.native() + "'";
    ASSERT_EQ(std::system(patch.c_str()), 0) << diff.output;

    const ChildResult real = runCli(run);
    ASSERT_EQ(real.exitCode, 0) << real.errorText;
    for (const std::string& name : names) {
      EXPECT_EQ(readFile(copy / name), readFile(site / outputName / name)) << name;
      writeFile(copy / name, readFile(site / name));  // ready for the next edit
    }
    // A page whose output would equal it is left out of the diff and said to be unchanged.
    const bool untouched =
        readFile(site / outputName / "untouched.htm") == readFile(site / "untouched.htm");
    EXPECT_EQ(diff.output.find("untouched.htm") == std::string::npos, untouched);
    EXPECT_EQ(diff.errorText.find("untouched.htm: unchanged") != std::string::npos, untouched);
  }
}

TEST_F(DiffTest, AJoinedOutputIsOneAddedLine) {
  const ChildResult diff = runCli({"--diff", "--trim-join", site.path().native()});
  ASSERT_EQ(diff.exitCode, 0) << diff.errorText;
  int files = 0, added = 0;
  for (const std::string& line : linesOf(diff.output)) {
    if (line.starts_with("+++ ")) {
      ++files;
    } else if (line.starts_with("+")) {
      ++added;
    }
  }
  EXPECT_EQ(files, static_cast<int>(names.size()));
  EXPECT_EQ(added, files);
}

TEST_F(DiffTest, ColourOnlyWhenAskedOrOnATerminal) {
  const struct {
    std::vector<std::string> options;
    bool coloured;
  } cases[] = {
      {{}, false},  // standard output is a pipe here
      {{"--color=auto"}, false},
      {{"--color=always"}, true},
      {{"--color", "always"}, true},
      {{"--color=never"}, false},
  };
  for (const auto& c : cases) {
    const ChildResult diff = runCli(
        plus(plus({"--diff", "--replace", "cat", "dog"}, c.options), {site.path().native()}));
    ASSERT_EQ(diff.exitCode, 0) << diff.errorText;
    EXPECT_EQ(diff.output.find("\033[31m-") != std::string::npos, c.coloured)
        << ::testing::PrintToString(c.options);
    EXPECT_EQ(diff.errorText.find('\033'), std::string::npos);
  }
}

TEST(DiffEncodingTest, PagesInOtherEncodingsAreShownInUtf8) {
  TempFolder site;
  for (const char* name : {"big5.htm", "big5_invalid.htm", "utf16le_bom.htm"}) {
    fs::copy_file(fixturePath(std::string("encodings/") + name), site / name);
  }
  // Read as Big5 (CP950), bytes that do not decode and all: too short and broken for the
  // encoding detector, which takes big5_invalid.htm for windows-1252.
  const ChildResult diff = runCli({"--diff", "--no-detect", "--trim-join", site.path().native()});
  ASSERT_EQ(diff.exitCode, 0) << diff.errorText;
  EXPECT_EQ(validUtf8Prefix(diff.output), diff.output.size()) << diff.output;
  EXPECT_NE(diff.output.find("中文網頁"), std::string::npos) << diff.output;
  EXPECT_NE(diff.output.find("\\xFF"), std::string::npos) << diff.output;
  EXPECT_NE(diff.output.find("+++ 1/utf16le_bom.htm"), std::string::npos) << diff.output;
}

TEST(DryRunReportTest, ALinePerNameAndASummary) {
  TempFolder site;
  writeFile(site / "a.htm", "x\r\n<cat>\r\ny\r\n");
  writeFile(site / "b.htm", "plain\r\n");
  writeFile(site / "c.htm", "own");
  fs::create_directory(site / "1");
  fs::create_symlink(site / "c.htm", site / "1" / "c.htm");
  const std::vector<std::string> run = {"--replace", "<cat>", "<dog>", site.path().native()};
  const ChildResult dry = runCli(plus({"-n"}, run));
  EXPECT_EQ(dry.exitCode, 1);
  EXPECT_EQ(dry.errorText, "");
  const auto lines = linesOf(dry.output);
  ASSERT_EQ(lines.size(), 4u) << dry.output;
  EXPECT_EQ(lines[0], "a.htm: differs, 1 line changed (-1 +1)");
  EXPECT_EQ(lines[1], "b.htm: unchanged");
  EXPECT_EQ(lines[2],
            "c.htm: skipped: the output would overwrite the source (the output is a source file)");
  EXPECT_TRUE(lines[3].starts_with("would convert 2 of 3 files (1 unchanged), 1 skipped, 0 failed"))
      << lines[3];

  // The real run knows no "unchanged"; it gives its summary with --verbose.
  const ChildResult real = runCli(plus({"-v"}, run));
  EXPECT_EQ(real.exitCode, 1);
  EXPECT_NE(real.errorText.find("\nconverted 2 of 3 files, 1 skipped, 0 failed"), std::string::npos)
      << real.errorText;
}

}  // namespace
}  // namespace htmlbatch::testing

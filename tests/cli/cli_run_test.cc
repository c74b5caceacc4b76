// Runs the real htmlbatch-cli executable on real folders and checks exit status, messages and
// output files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "temp_folder.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

struct Result {
  int status;
  std::string err;
};

Result runCli(const std::string& arguments, const TempFolder& scratch) {
  const fs::path errFile = scratch / "stderr.txt";
  const std::string command =
      std::string(HTMLBATCH_CLI) + " " + arguments + " > /dev/null 2> '" + errFile.string() + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(errFile)};
}

TEST(CliRunTest, ConvertsTheListedFilesAndSaysNothing) {
  TempFolder scratch, site;
  writeFile(site / "a.htm", "<BODY>x</body>\r\n<!-- note -->y");
  writeFile(site / "B.HTML", "  b  ");
  writeFile(site / "c.txt", "not listed");
  writeFile(site / ".hidden.htm", "not listed");
  const Result r =
      runCli("--remove-comments --insert-before '<hr>' --trim-join '" + site.path().string() + "'",
             scratch);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(site / "1" / "a.htm"), "<BODY>x<hr></body> y ");
  EXPECT_EQ(readFile(site / "1" / "B.HTML"), "b ");
  EXPECT_FALSE(fs::exists(site / "1" / "c.txt"));
  EXPECT_FALSE(fs::exists(site / "1" / ".hidden.htm"));
}

TEST(CliRunTest, NamesWhatItSkippedAndExitsWithOne) {
  TempFolder scratch, site;
  writeFile(site / "a.htm", "a");
  writeFile(site / "b.htm", "b");
  fs::create_directory(site / "out");
  fs::create_symlink(site / "a.htm", site / "out" / "a.htm");
  const Result r = runCli("-o out --trim-join '" + site.path().string() + "'", scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "htmlbatch-cli: a.htm: skipped: the output would overwrite the source (the "
            "output is a source file)\n");
  EXPECT_EQ(readFile(site / "a.htm"), "a");
  EXPECT_EQ(readFile(site / "out" / "b.htm"), "b ");
}

TEST(CliRunTest, ANameWithALineBreakStaysOnOneMessageLine) {
  TempFolder scratch, site;
  writeFile(site / "two\nlines.htm", "a");
  fs::create_directory(site / "out");
  fs::create_symlink(site / "two\nlines.htm", site / "out" / "two\nlines.htm");
  const Result r = runCli("-o out --trim-join '" + site.path().string() + "'", scratch);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("htmlbatch-cli: two\\nlines.htm: skipped", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

TEST(CliRunTest, UsageErrorsExitWithTwo) {
  TempFolder scratch, site;
  writeFile(site / "a.htm", "a");
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"'" + site.path().string() + "'", "no edit chosen"},
      {"--trim-join '" + (site / "missing").string() + "'", "No such file or directory"},
      {"--frobnicate '" + site.path().string() + "'", "unknown option --frobnicate"},
      {"--jobs 0 --trim-join '" + site.path().string() + "'", "--jobs needs a number"},
  };
  for (const auto& c : cases) {
    const Result r = runCli(c.arguments, scratch);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(site / "1"));
}

TEST(CliRunTest, ProgressOrVerboseEndsWithASummary) {
  TempFolder scratch, site;
  writeFile(site / "a.htm", "a");
  writeFile(site / "b.htm", "b");
  fs::create_directory(site / "1");
  fs::create_symlink(site / "b.htm", site / "1" / "b.htm");
  for (const char* option : {"--progress", "-v", "--verbose"}) {
    const Result r =
        runCli(std::string(option) + " --trim-join '" + site.path().string() + "'", scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("converted 1 of 2 files, 1 skipped, 0 failed, "), std::string::npos)
        << option << ": " << r.err;
  }
  EXPECT_EQ(runCli("--trim-join '" + site.path().string() + "'", scratch).err.find("converted"),
            std::string::npos);
}

TEST(CliRunTest, HelpAndVersion) {
  TempFolder scratch;
  EXPECT_EQ(runCli("--help", scratch).status, 0);
  EXPECT_EQ(runCli("--version", scratch).status, 0);
}

}  // namespace
}  // namespace htmlbatch

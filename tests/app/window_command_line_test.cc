/*
 * Checks that parseWindowCommandLine turns an argument list into a WindowCommandLine record
 * holding the folder, the help and version switches, the kept edits file and an error message, and
 * that startFolderProblem describes a folder that cannot be opened in one line. Each test walks a
 * table of cases and prints the arguments, or the folder, with every failed expectation, so the
 * failing row can be told from the others.
 */
#include "window_command_line.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace htmlbatch {
namespace {

using testing::TempFolder;
using testing::writeFile;

// The rows expect switches and the folder in any order, "-" to count as a folder, everything after
// "--" to be a folder even when it looks like an option, and an unknown option to be named in the
// error with its newline written as backslash-n, so the message stays on one line. A second folder
// is refused while the first is still kept.
TEST(WindowCommandLineTest, ReadsTheFolderAndTheSwitches) {
  const struct {
    std::vector<std::string> args;
    std::string folder;
    bool help;
    bool version;
    std::string error;
  } cases[] = {
      {{}, "", false, false, ""},
      {{"site"}, "site", false, false, ""},
      {{"--help"}, "", true, false, ""},
      {{"-h", "site"}, "site", true, false, ""},
      {{"--version"}, "", false, true, ""},
      {{"-"}, "-", false, false, ""},
      {{"--", "-site"}, "-site", false, false, ""},
      {{"--", "--help"}, "--help", false, false, ""},
      {{"--bogus"}, "", false, false, "unknown option --bogus"},
      {{"--version=2"}, "", false, false, "unknown option --version=2"},
      {{"-platform", "xcb"}, "", false, false, "unknown option -platform"},
      {{"--bad\noption"}, "", false, false, "unknown option --bad\\noption"},
      {{"a", "b"}, "a", false, false, "only one FOLDER may be given"},
  };
  for (const auto& c : cases) {
    const std::string shown = ::testing::PrintToString(c.args);
    const WindowCommandLine line = parseWindowCommandLine(c.args);
    EXPECT_EQ(line.error, c.error) << shown;
    EXPECT_EQ(line.folder, c.folder) << shown;
    EXPECT_EQ(line.help, c.help) << shown;
    EXPECT_EQ(line.version, c.version) << shown;
  }
}

// "--edits" takes the next argument as its FILE even when it looks like an option. An empty value,
// in either spelling, is an error. After "--" it is only a folder, so "x" becomes a second one.
TEST(WindowCommandLineTest, ReadsTheKeptEditsFile) {
  const struct {
    std::vector<std::string> args;
    std::string edits;
    std::string folder;
    std::string error;
  } cases[] = {
      {{"--edits", "run.toml", "site"}, "run.toml", "site", ""},
      {{"site", "--edits=run.toml"}, "run.toml", "site", ""},
      {{"--edits", "--help"}, "--help", "", ""},  // a FILE may look like an option
      {{"--edits"}, "", "", "--edits needs a FILE"},
      {{"--edits="}, "", "", "--edits needs a FILE"},
      {{"--", "--edits", "x"}, "", "--edits", "only one FOLDER may be given"},
  };
  for (const auto& c : cases) {
    const std::string shown = ::testing::PrintToString(c.args);
    const WindowCommandLine line = parseWindowCommandLine(c.args);
    EXPECT_EQ(line.error, c.error) << shown;
    EXPECT_EQ(line.editsFile, c.edits) << shown;
    EXPECT_EQ(line.folder, c.folder) << shown;
  }
}

// A trailing slash still opens the folder. A problem pairs the path with the system's error text,
// and a newline in the path is escaped so the message stays one line.
TEST(WindowCommandLineTest, StartFolderProblemIsOneLineNamingTheFolder) {
  TempFolder site;
  writeFile(site / "page.htm", "x");
  const std::string at = site.path().string();
  const struct {
    std::string folder;
    std::string problem;
  } cases[] = {
      {at, ""},
      {at + "/", ""},
      {at + "/nowhere", "cannot open " + at + "/nowhere: No such file or directory"},
      {at + "/page.htm", "cannot open " + at + "/page.htm: Not a directory"},
      {at + "/two\nlines", "cannot open " + at + "/two\\nlines: No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(startFolderProblem(c.folder), c.problem) << c.folder;
}

}  // namespace
}  // namespace htmlbatch

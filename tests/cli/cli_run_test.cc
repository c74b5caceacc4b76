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

// Exit status, standard error and standard output of one run, in that order, as runCli fills them.
struct Result {
  int status;
  std::string err;
  std::string out;
};

// Runs htmlbatch-cli in the C locale, which names no legacy character set.
Result runCli(const std::string& arguments, const TempFolder& scratch) {
  // Both streams go to files in scratch, and each call overwrites them. Runs that share one
  // scratch folder therefore each read only their own output.
  const fs::path errFile = scratch / "stderr.txt";
  const fs::path outFile = scratch / "stdout.txt";
  // The arguments are pasted into a shell command unquoted. Callers wrap each path in single
  // quotes themselves, and a space or quote in an argument is read by the shell.
  const std::string command = "LC_ALL=C " + std::string(HTMLBATCH_CLI) + " " + arguments + " > '" +
                              outFile.string() + "' 2> '" + errFile.string() + "'";
  const int raw = std::system(command.c_str());
  // A child that did not exit normally, for example one killed by a signal, gets status -1. No
  // real exit code can be -1, so such a run fails every status check.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(errFile), readFile(outFile)};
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
  // The comment line is removed and <hr> goes before </body>, though the tag is written in
  // capitals. Each line is then trimmed and followed by one space: "<BODY>x<hr></body>" and "y"
  // give "<BODY>x<hr></body> y ".
  EXPECT_EQ(readFile(site / "1" / "a.htm"), "<BODY>x<hr></body> y ");
  EXPECT_EQ(readFile(site / "1" / "B.HTML"), "b ");
  // Only .htm and .HTML names are listed, whatever their case. A name starting with a dot is not
  // listed even when it ends in .htm.
  EXPECT_FALSE(fs::exists(site / "1" / "c.txt"));
  EXPECT_FALSE(fs::exists(site / "1" / ".hidden.htm"));
}

TEST(CliRunTest, NamesWhatItSkippedAndExitsWithOne) {
  TempFolder scratch, site;
  writeFile(site / "a.htm", "a");
  writeFile(site / "b.htm", "b");
  fs::create_directory(site / "out");
  // The link makes out/a.htm resolve to a.htm itself, so a.htm is skipped and named. b.htm is
  // still converted, and one skip alone turns the status into 1.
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
      {"--encoding klingon --trim-join '" + site.path().string() + "'", "unknown encoding klingon"},
  };
  for (const auto& c : cases) {
    const Result r = runCli(c.arguments, scratch);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // No case got past its usage check, so no default output folder "1" was made.
  EXPECT_FALSE(fs::exists(site / "1"));
}

TEST(CliRunTest, VerboseSaysWhatTheDetectorReadInAnUndeclaredPage) {
  TempFolder scratch, site;
  writeFile(site / "a.htm", readFile(testing::fixturePath("detection/gbk.htm")));
  const std::string folder = " '" + site.path().string() + "'";
  Result r = runCli("-v --replace 中文 汉语" + folder, scratch);
  EXPECT_EQ(r.status, 0);
  // The detector reads the fixture as GB18030 and reports it as GBK. With --no-detect the same
  // page falls back to the default CP950.
  EXPECT_TRUE(r.out.starts_with("a.htm: GBK (detected: GB18030, confidence ")) << r.out;
  EXPECT_EQ(readFile(site / "1" / "a.htm"),
            readFile(testing::fixturePath("detection/gbk.expected")));
  r = runCli("-v --no-detect --replace 中文 汉语" + folder, scratch);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("a.htm: CP950 (default), line ends: ")) << r.out;
}

TEST(CliRunTest, VerboseNamesHowEachPagesLinesEnd) {
  TempFolder scratch, site;
  writeFile(site / "cr.htm", "a\rb\r");
  writeFile(site / "crlf.htm", "a\r\nb\r\n");
  writeFile(site / "lf.htm", "a\nb\n");
  writeFile(site / "mixed.htm", "a\r\nb\rc\n");
  const Result r = runCli("-v --replace a b '" + site.path().string() + "'", scratch);
  EXPECT_EQ(r.status, 0);
  // The ends are named per page: a page with more than one kind of line end is "mixed".
  EXPECT_EQ(r.out,
            "cr.htm: UTF-8 (valid UTF-8), line ends: CR\n"
            "crlf.htm: UTF-8 (valid UTF-8), line ends: CR LF\n"
            "lf.htm: UTF-8 (valid UTF-8), line ends: LF\n"
            "mixed.htm: UTF-8 (valid UTF-8), line ends: mixed\n");
}

TEST(CliRunTest, VerboseNamesEachFilesEncodingAndWhy) {
  TempFolder scratch, site;
  writeFile(site / "a.htm", "\xEF\xBB\xBF<meta charset=big5>");
  writeFile(site / "b.htm", "<meta charset=big5>\xA4\xA4");
  writeFile(site / "c.htm", "\xE4\xB8\xAD");
  writeFile(site / "d.htm", "\xA4\xA4");
  fs::create_directory(site / "out");
  fs::create_symlink(site / "d.htm", site / "out" / "d.htm");
  const std::string folder = " '" + site.path().string() + "'";
  Result r = runCli("-v -o out --trim-join" + folder, scratch);
  EXPECT_EQ(r.status, 1);
  // a.htm shows that a byte-order mark wins over its Big5 declaration. b.htm is read as declared,
  // and c.htm as valid UTF-8. d.htm is skipped through its link, so it is "not read".
  EXPECT_EQ(r.out,
            "a.htm: UTF-8 (byte-order mark), line ends: none\n"
            "b.htm: CP950 (declared), line ends: none\n"
            "c.htm: UTF-8 (valid UTF-8), line ends: none\n"
            "d.htm: not read\n");
  fs::remove(site / "out" / "d.htm");
  r = runCli("--verbose --encoding gbk --trim-join" + folder, scratch);
  EXPECT_EQ(r.status, 0);
  // --encoding overrides the declaration and the detector, but not a byte-order mark.
  EXPECT_EQ(r.out,
            "a.htm: UTF-8 (byte-order mark), line ends: none\n"
            "b.htm: GBK (given), line ends: none\n"
            "c.htm: GBK (given), line ends: none\n"
            "d.htm: GBK (given), line ends: none\n");
  r = runCli("--trim-join" + folder, scratch);
  // Without -v, a run that skips nothing writes nothing at all to either stream.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(CliRunTest, APageWhoseLinesEndInLfIsReadByLinesAndLfEndsLinesReadsEveryPageSo) {
  TempFolder scratch, site;
  writeFile(site / "crlf.htm", "a\r\nb\r\na\r\n");
  writeFile(site / "lf.htm", "a\nb\na\n");
  writeFile(site / "mixed.htm", "a\nb\r\na\n");
  const std::string folder = " '" + site.path().string() + "'";
  Result r = runCli("--replace a x" + folder, scratch);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(site / "1" / "lf.htm"), "x\nb\nx\n");
  EXPECT_EQ(readFile(site / "1" / "crlf.htm"), "x\r\nb\r\nx\r\n");
  // Without --lf-ends-lines, mixed.htm comes back with an extra CR LF at its end. With the option,
  // its ends stay as they were.
  EXPECT_EQ(readFile(site / "1" / "mixed.htm"), "x\nb\r\nx\n\r\n");  // holds a CR
  r = runCli("--lf-ends-lines --replace a x" + folder, scratch);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(site / "1" / "lf.htm"), "x\nb\nx\n");
  EXPECT_EQ(readFile(site / "1" / "crlf.htm"), "x\r\nb\r\nx\r\n");
  EXPECT_EQ(readFile(site / "1" / "mixed.htm"), "x\nb\r\nx\n");
}

TEST(CliRunTest, ProgressOrVerboseEndsWithASummary) {
  TempFolder scratch, site;
  writeFile(site / "a.htm", "a");
  writeFile(site / "b.htm", "b");
  fs::create_directory(site / "1");
  // The link in the default output folder makes b.htm's output its own source, so exactly 1 of the
  // 2 files is skipped.
  fs::create_symlink(site / "b.htm", site / "1" / "b.htm");
  for (const char* option : {"--progress", "-v", "--verbose"}) {
    const Result r =
        runCli(std::string(option) + " --trim-join '" + site.path().string() + "'", scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("converted 1 of 2 files, 1 skipped, 0 failed, "), std::string::npos)
        << option << ": " << r.err;
  }
  // Without --progress or -v, the summary is not written at all.
  EXPECT_EQ(runCli("--trim-join '" + site.path().string() + "'", scratch).err.find("converted"),
            std::string::npos);
}

// Only the exit status is checked, not what the two options print.
TEST(CliRunTest, HelpAndVersion) {
  TempFolder scratch;
  EXPECT_EQ(runCli("--help", scratch).status, 0);
  EXPECT_EQ(runCli("--version", scratch).status, 0);
}

}  // namespace
}  // namespace htmlbatch

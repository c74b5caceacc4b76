/*
 * Checks parseCliArguments: how a command line fills the CliParse record (the ConversionOptions
 * for the edits plus the run's settings), the defaults, the refusals and their reasons, the
 * conversion of texts typed in a legacy locale, the merging of a kept edits file, and the
 * spellings getopt_long allows. Every test goes through parse, so a test that gives no
 * EncodingPolicy runs with a default one.
 */
#include "cli_arguments.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace htmlbatch {
namespace {

using testing::TempFolder;
using testing::writeFile;

// With the default policy, a text whose bytes are not valid in the locale's encoding is refused
// (the "\xA4\xA4" row below). Passing a legacy character set makes the same bytes acceptable.
CliParse parse(std::vector<std::string> args, EncodingPolicy policy = {}) {
  return parseCliArguments(args, policy);
}

// One run uses every option at once. "--replace=x" shows that the first value of a pair may be
// attached while the second still comes from the next argument.
TEST(CliArgumentsTest, EveryOptionReachesTheRecord) {
  const CliParse p = parse({"--remove-comments",
                            "--trim-join",
                            "--restore",
                            "KEY",
                            "--replace",
                            "a",
                            "b",
                            "--replace=x",
                            "y",
                            "--anchor",
                            "</body>",
                            "--insert-before",
                            "<hr>",
                            "--case-sensitive",
                            "-p",
                            "*.txt",
                            "-o",
                            "out",
                            "--progress",
                            "-v",
                            "-r",
                            "--color=never",
                            "-j",
                            "7",
                            "--encoding",
                            " Shift_JIS",
                            "--lf-ends-lines",
                            "--no-detect",
                            "site"});
  ASSERT_EQ(p.error, "");
  const ConversionOptions& o = p.arguments.options;
  EXPECT_TRUE(o.removeCommentContent);
  EXPECT_TRUE(o.trimAndJoin);
  // restoreActive is expected to be true once the restore switch has a non-empty keyword, because
  // an empty keyword counts as no edit.
  EXPECT_TRUE(o.restoreActive());
  EXPECT_EQ(o.restoreKeyword, "KEY");
  EXPECT_TRUE(o.replaceEnabled);
  EXPECT_EQ(o.replacePairs[0].search, "a");
  EXPECT_EQ(o.replacePairs[0].replacement, "b");
  EXPECT_EQ(o.replacePairs[1].search, "x");
  EXPECT_EQ(o.replacePairs[1].replacement, "y");
  EXPECT_EQ(o.anchor, "</body>");
  EXPECT_TRUE(o.insertBefore);
  EXPECT_EQ(o.insertText, "<hr>");
  EXPECT_TRUE(o.anchorCaseSensitive);
  EXPECT_EQ(o.outputFolderName, "out");
  EXPECT_EQ(p.arguments.patterns, "*.txt");
  EXPECT_EQ(p.arguments.folder, "site");
  EXPECT_TRUE(p.arguments.progress);
  EXPECT_TRUE(p.arguments.verbose);
  EXPECT_TRUE(p.arguments.recursive);
  EXPECT_EQ(p.arguments.color, ColorChoice::kNever);
  EXPECT_FALSE(p.arguments.dryRun);
  EXPECT_EQ(p.arguments.jobs, 7);
  // The encoding is given as " Shift_JIS", with a leading space, and is expected to come back as
  // "CP932".
  EXPECT_EQ(p.arguments.encoding, "CP932");
  // --lf-ends-lines is expected to set the same rule as --line-ends=any.
  EXPECT_EQ(p.arguments.options.lineEnds, LineEnds::kAny);
  EXPECT_TRUE(p.arguments.noDetect);
}

// --diff implies a dry run, while -n and --dry-run give a dry run without a diff.
TEST(CliArgumentsTest, ADiffIsADryRun) {
  const struct {
    std::vector<std::string> args;
    bool dryRun, diff;
  } cases[] = {
      {{"--trim-join", "site"}, false, false},
      {{"-n", "--trim-join", "site"}, true, false},
      {{"--dry-run", "--trim-join", "site"}, true, false},
      {{"--diff", "--trim-join", "site"}, true, true},
  };
  for (const auto& c : cases) {
    const CliParse p = parse(c.args);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.arguments.dryRun, c.dryRun) << ::testing::PrintToString(c.args);
    EXPECT_EQ(p.arguments.diff, c.diff) << ::testing::PrintToString(c.args);
  }
  // Colour defaults to auto unless --color picks another choice.
  EXPECT_EQ(parse({"--trim-join", "site"}).arguments.color, ColorChoice::kAuto);
  EXPECT_EQ(parse({"--color", "always", "--trim-join", "site"}).arguments.color,
            ColorChoice::kAlways);
}

TEST(CliArgumentsTest, DefaultsAreTheWindowsDefaults) {
  // --trim-join is here only so that the line is accepted, because a line with no edit is refused.
  const CliParse p = parse({"--trim-join", "site"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.arguments.patterns, "*.htm;*.html");
  EXPECT_EQ(p.arguments.options.outputFolderName, "1");
  // The default anchor is the upper-case tag "</BODY>".
  EXPECT_EQ(p.arguments.options.anchor, "</BODY>");
  EXPECT_EQ(p.arguments.jobs, 0) << "one job per core";
}

// Errors are matched by substring, so a message may carry more context around the expected reason.
TEST(CliArgumentsTest, BadCommandLinesAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Eleven --replace pairs, one more than the limit of 10, followed by a folder.
  std::vector<std::string> elevenPairs;
  for (int i = 0; i < 11; ++i) elevenPairs.insert(elevenPairs.end(), {"--replace", "a", "b"});
  elevenPairs.push_back("site");
  // --case-sensitive, an empty restore keyword and --anchor alone are not edits, so each gives "no
  // edit chosen". --jobs accepts only 1 to 256, so 0, which in the record means one job per core,
  // cannot be typed. A trailing option with no value is reported as such.
  const Case cases[] = {
      {{"site"}, "no edit chosen"},
      {{"--case-sensitive", "site"}, "no edit chosen"},
      {{"--restore", "", "site"}, "no edit chosen"},
      {{"--anchor", "x", "site"}, "no edit chosen"},
      {{"--trim-join"}, "no FOLDER given"},
      {{"--trim-join", "a", "b"}, "only one FOLDER may be given"},
      {{"--bogus", "site"}, "unknown option --bogus"},
      {{"--replace", "a"}, "--replace needs two values"},
      {{"site", "--restore"}, "--restore needs a value"},
      {{"--insert-before", "x", "--insert-after", "y", "site"}, "choose one of"},
      {elevenPairs, "at most 10 --replace pairs"},
      {{"--replace", "\xA4\xA4", "x", "site"}, "is not text in the locale's encoding"},
      {{"--color=sometimes", "--trim-join", "site"}, "--color takes auto, always or never"},
      {{"--jobs", "0", "--trim-join", "site"}, "--jobs needs a number from 1 to 256"},
      {{"--jobs", "257", "--trim-join", "site"}, "--jobs needs a number from 1 to 256"},
      {{"-j", "-1", "--trim-join", "site"}, "--jobs needs a number from 1 to 256"},
      {{"--jobs=2x", "--trim-join", "site"}, "--jobs needs a number from 1 to 256"},
      {{"--jobs", "", "--trim-join", "site"}, "--jobs needs a number from 1 to 256"},
      {{"--trim-join", "site", "--jobs"}, "--jobs needs a value"},
      {{"--encoding", "klingon", "--trim-join", "site"}, "unknown encoding klingon"},
      {{"--encoding=utf-8//IGNORE", "--trim-join", "site"}, "unknown encoding utf-8//IGNORE"},
      {{"-x", "--trim-join", "site"}, "unknown option -x"},
      {{"--bogus=1", "--trim-join", "site"}, "unknown option --bogus"},
      {{"--trim-join", "site", "-o"}, "-o needs a value"},
      {{"--line-ends=lf", "--trim-join", "site"}, "--line-ends takes auto, cr or any"},
      {{"-o", "", "--trim-join", "site"}, "the output folder name is empty"},
      {{"--output=", "-r", "--trim-join", "site"}, "the output folder name is empty"},
      {{"--anchor", "", "--insert-before", "X", "site"},
       "--insert-before has no anchor: --anchor is empty"},
      {{"--insert-after", "", "site"}, "--insert-after has no text to insert"},
      {{"--trim-join", "--insert-before", "", "site"}, "--insert-before has no text to insert"},
  };
  for (const auto& c : cases) {
    const CliParse p = parse(c.args);
    // The parse's own message is printed on failure, so a reworded error shows what was produced
    // instead.
    EXPECT_NE(p.error.find(c.error), std::string::npos)
        << ::testing::PrintToString(c.args) << " gave: " << p.error;
  }
}

// In a BIG5 locale, the bytes that were refused above are converted to the UTF-8 text the record
// holds.
TEST(CliArgumentsTest, TextsInALegacyLocaleAreConvertedToUtf8) {
  EncodingPolicy big5Locale;
  big5Locale.legacyCharset = "BIG5";
  const CliParse p = parse({"--replace", "\xA4\xA4", "x", "site"}, big5Locale);
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.arguments.options.replacePairs[0].search, "中");
}

// -h, --help and --version are accepted without an edit or a folder. The usage text must name each
// option listed.
TEST(CliArgumentsTest, HelpAndVersionNeedNothingElse) {
  EXPECT_TRUE(parse({"-h"}).arguments.help);
  EXPECT_EQ(parse({"--help"}).error, "");
  EXPECT_TRUE(parse({"--version"}).arguments.version);
  for (const char* option : {"--insert-after", "--dry-run", "--diff", "--recursive", "--color",
                             "--encoding", "--lf-ends-lines", "--line-ends", "--verbose"}) {
    EXPECT_NE(cliUsage().find(option), std::string::npos) << option;
  }
}

// Every way getopt_long lets an option be spelled reaches the same record.
TEST(CliArgumentsTest, FileListsKeptEditsAndChecks) {
  // "-0q" bundles -0 and -q into one argument, and "--files-from=-" names standard input.
  const CliParse listed = parse({"-0q", "--files-from=-", "--exit-code", "-n", "--trim-join", "s"});
  ASSERT_EQ(listed.error, "");
  EXPECT_EQ(listed.arguments.filesFrom, "-");
  EXPECT_TRUE(listed.arguments.nulSeparated);
  EXPECT_TRUE(listed.arguments.quiet);
  EXPECT_TRUE(listed.arguments.exitCode);
  // --print-edits needs neither a folder nor the other run settings.
  const CliParse printing = parse({"--print-edits", "--replace", "a", "b"});
  EXPECT_EQ(printing.error, "") << "no FOLDER needed";
  EXPECT_TRUE(printing.arguments.printEdits);

  // Unlike the table above, these errors are compared whole. Some switches only make sense with
  // another: --exit-code needs a dry run or diff, and -0 needs --files-from. --files-from and
  // --recursive exclude each other.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"--exit-code", "--trim-join", "s"}, "--exit-code goes with --dry-run or --diff"},
      {{"-0", "--trim-join", "s"}, "-0 goes with --files-from"},
      {{"--files-from", "l", "-r", "--trim-join", "s"},
       "choose one of --files-from and --recursive"},
      {{"--edits", "/nonexistent/e.toml", "s"}, "/nonexistent/e.toml: cannot be read"},
      {{"--edits=", "--trim-join", "s"}, "--edits needs a FILE"},
      {{"--files-from=", "--trim-join", "s"}, "--files-from needs a LIST (- for standard input)"},
  };
  for (const auto& [args, error] : refused) {
    EXPECT_EQ(parse(args).error, error) << ::testing::PrintToString(args);
  }
}

// The edits file is TOML with two [[replace]] tables. The first parse shows that the file alone
// supplies the edits, the insert side and the pattern.
TEST(CliArgumentsTest, TheCommandLineOverridesTheEditsFile) {
  TempFolder scratch;
  const std::string file = (scratch.path() / "e.toml").native();
  writeFile(file,
            "trim-join = true\nanchor = \"</p>\"\ninsert-after = \"x\"\npattern = \"*.txt\"\n"
            "[[replace]]\nsearch = \"a\"\nreplacement = \"b\"\n"
            "[[replace]]\nsearch = \"c\"\nreplacement = \"d\"\n");
  const CliParse kept = parse({"site", "--edits", file});
  ASSERT_EQ(kept.error, "");
  EXPECT_TRUE(kept.arguments.options.trimAndJoin);
  EXPECT_TRUE(kept.arguments.options.insertAfter);
  EXPECT_EQ(kept.arguments.patterns, "*.txt");
  EXPECT_EQ(kept.arguments.options.replacePairs[1].search, "c");

  // The command-line options win over the file field by field, whichever side of --edits they
  // stand on: the --replace before it still takes effect.
  const CliParse over = parse({"--replace", "e", "f", "--edits=" + file, "--insert-before", "y",
                               "-p", "*.htm", "--anchor", "</b>", "site"});
  ASSERT_EQ(over.error, "");
  const ConversionOptions& o = over.arguments.options;
  EXPECT_TRUE(o.trimAndJoin) << "what the command line leaves alone stays";
  EXPECT_TRUE(o.insertBefore);
  EXPECT_FALSE(o.insertAfter) << "the command line's side replaces the file's";
  EXPECT_EQ(o.insertText, "y");
  EXPECT_EQ(o.anchor, "</b>");
  EXPECT_EQ(over.arguments.patterns, "*.htm");
  EXPECT_EQ(o.replacePairs[0].search, "e");
  // The pairs are replaced as a whole list, so the command line's single pair leaves the file's
  // second pair empty.
  EXPECT_EQ(o.replacePairs[1].search, "") << "the command line's pairs replace the file's";
}

// The rows cover bundled short flags, values attached to or following the option, abbreviated long
// names, options after the folder, and -o taking "-v" as its value rather than as a switch.
TEST(CliArgumentsTest, OptionSpellings) {
  struct Case {
    std::vector<std::string> args;
    bool dryRun, verbose, recursive;
    int jobs;
    std::string output, folder;
  };
  const std::vector<Case> cases = {
      {{"-n", "-v", "site"}, true, true, false, 0, "1", "site"},
      {{"-nv", "site"}, true, true, false, 0, "1", "site"},
      {{"-nvr", "site"}, true, true, true, 0, "1", "site"},
      {{"-j2", "site"}, false, false, false, 2, "1", "site"},
      {{"-j", "2", "site"}, false, false, false, 2, "1", "site"},
      {{"--jobs=2", "site"}, false, false, false, 2, "1", "site"},
      {{"--jobs", "2", "site"}, false, false, false, 2, "1", "site"},
      {{"-nj2", "site"}, true, false, false, 2, "1", "site"},
      {{"-oout", "site"}, false, false, false, 0, "out", "site"},
      {{"-o", "out", "site"}, false, false, false, 0, "out", "site"},
      {{"--output=out", "site"}, false, false, false, 0, "out", "site"},
      {{"--output", "out", "site"}, false, false, false, 0, "out", "site"},
      {{"-vo", "out", "site"}, false, true, false, 0, "out", "site"},
      {{"--dry", "--verb", "site"}, true, true, false, 0, "1", "site"},
      {{"site", "-nv"}, true, true, false, 0, "1", "site"},
      {{"--", "-nv"}, false, false, false, 0, "1", "-nv"},
      {{"-v", "--", "-site"}, false, true, false, 0, "1", "-site"},
      {{"-o", "-v", "site"}, false, false, false, 0, "-v", "site"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // --trim-join is put first in every row, so the no-edit refusal never hides the spelling under
    // test.
    args.insert(args.begin(), "--trim-join");
    const CliParse p = parse(args);
    const std::string label = ::testing::PrintToString(c.args);
    ASSERT_EQ(p.error, "") << label;
    EXPECT_EQ(p.arguments.dryRun, c.dryRun) << label;
    EXPECT_EQ(p.arguments.verbose, c.verbose) << label;
    EXPECT_EQ(p.arguments.recursive, c.recursive) << label;
    EXPECT_EQ(p.arguments.jobs, c.jobs) << label;
    EXPECT_EQ(p.arguments.options.outputFolderName, c.output) << label;
    EXPECT_EQ(p.arguments.folder, c.folder) << label;
  }
}

// --replace takes two values wherever it stands, also after FOLDER and with its first attached.
TEST(CliArgumentsTest, ReplaceTakesTwoValuesInEverySpelling) {
  // The second value "-dog" is taken as the replacement and not read as an option, even when
  // FOLDER or other flags come first.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--replace", "cat", "-dog", "site"},
                                             {"site", "--replace", "cat", "-dog"},
                                             {"--replace=cat", "-dog", "site"},
                                             {"-v", "site", "--replace=cat", "-dog", "-n"}}) {
    const CliParse p = parse(args);
    ASSERT_EQ(p.error, "") << ::testing::PrintToString(args);
    EXPECT_EQ(p.arguments.folder, "site") << ::testing::PrintToString(args);
    EXPECT_EQ(p.arguments.options.replacePairs[0].search, "cat");
    EXPECT_EQ(p.arguments.options.replacePairs[0].replacement, "-dog");
  }
}

// The default is auto, and --lf-ends-lines is the same as --line-ends=any.
TEST(CliArgumentsTest, LineEndsTakesAutoCrOrAny) {
  const std::vector<std::pair<std::vector<std::string>, LineEnds>> cases = {
      {{"--trim-join", "site"}, LineEnds::kAuto},
      {{"--line-ends=auto", "--trim-join", "site"}, LineEnds::kAuto},
      {{"--line-ends", "cr", "--trim-join", "site"}, LineEnds::kCr},
      {{"--line-ends=any", "--trim-join", "site"}, LineEnds::kAny},
      {{"--lf-ends-lines", "--trim-join", "site"}, LineEnds::kAny},
  };
  for (const auto& [args, choice] : cases) {
    const CliParse p = parse(args);
    ASSERT_EQ(p.error, "") << ::testing::PrintToString(args);
    EXPECT_EQ(p.arguments.options.lineEnds, choice) << ::testing::PrintToString(args);
  }
}

TEST(CliArgumentsTest, ADoubleDashEndsTheOptions) {
  // After "--", an argument that looks like a long option becomes the folder.
  const CliParse p = parse({"--trim-join", "--", "--odd-folder"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.arguments.folder, "--odd-folder");
}

}  // namespace
}  // namespace htmlbatch

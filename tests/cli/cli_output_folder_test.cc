// Runs the real htmlbatch-cli over a real tree with output folders that lead back into it: every
// source stays byte for byte, whatever -o names and whatever links stand in the tree; output
// folders that would lead into the tree with -r are usage errors; an absolute output folder
// mirrors the tree. Also the messages for a pattern that matches nothing, and the diff of a page
// whose name holds a space applied with patch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_process.h"
#include "temp_folder.h"

namespace htmlbatch::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPages[] = {"a.html", "sub/a.html", "sub/deeper/b.html", "my page.html"};

// Each page holds its own name, so an output written over another source shows.
void makeSite(const fs::path& top) {
  for (const char* page : kPages) {
    fs::create_directories((top / page).parent_path());
    writeFile(top / page, std::string("<p>cat ") + page + "</p>\r\n<p>keep</p>\r\n");
  }
}

TEST(CliOutputFolderTest, EverySourceStaysByteForByte) {
  struct Case {
    const char* label;
    std::vector<std::string> options;  // "@" stands for the scratch folder's path
    std::function<void(const fs::path& top)> prepare;
    int exitCode;
    std::set<std::string> made;  // files made below the scratch folder, besides the sources
  };
  const std::vector<Case> cases = {
      {"-r -o ..", {"-r", "-o", ".."}, nullptr, 2, {}},
      {"-r -o ../sub", {"-r", "-o", "../sub"}, nullptr, 2, {}},
      {"-r -o .", {"-r", "-o", "."}, nullptr, 2, {}},
      {"-r -o a/b", {"-r", "-o", "a/b"}, nullptr, 2, {}},
      {"-o ''", {"-o", ""}, nullptr, 2, {}},
      {"-r -o ''", {"-r", "-o", ""}, nullptr, 2, {}},
      {"-r, absolute -o inside the tree", {"-r", "-o", "@/t/sub/out"}, nullptr, 2, {}},
      {"absolute -o inside FOLDER", {"-o", "@/t/out"}, nullptr, 2, {}},
      {"-r, absolute -o that is FOLDER", {"-r", "-o", "@/t"}, nullptr, 2, {}},
      {"-r, absolute -o into the tree through a link",
       {"-r", "-o", "@/link/out"},
       [](const fs::path& top) { fs::create_directory_symlink(top / "sub", top.parent_path() / "link"); },
       2,
       {}},
      {"-r, a link named like the output folder leads up",
       {"-r"},
       [](const fs::path& top) { fs::create_directory_symlink("..", top / "sub" / "1"); },
       1,
       {"t/1/a.html", "t/1/my page.html", "t/sub/deeper/1/b.html"}},
      {"-r, a link named like the output folder leads to a source folder",
       {"-r"},
       [](const fs::path& top) { fs::create_directory_symlink("..", top / "sub" / "deeper" / "1"); },
       0,  // b.html is written as sub/b.html, where no source stands
       {"t/1/a.html", "t/1/my page.html", "t/sub/1/a.html", "t/sub/b.html"}},
      {"-o .. in one folder writes beside it",
       {"-o", ".."},
       nullptr,
       0,
       {"a.html", "my page.html"}},
      {"-r, absolute -o outside mirrors the tree",
       {"-r", "-o", "@/out/deep"},
       nullptr,
       0,
       {"out/deep/a.html", "out/deep/my page.html", "out/deep/sub/a.html",
        "out/deep/sub/deeper/b.html"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder scratch;
    const fs::path top = scratch / "t";
    makeSite(top);
    if (c.prepare) c.prepare(top);
    std::vector<std::string> args;
    for (std::string option : c.options) {
      if (option.starts_with("@")) option = scratch.path().native() + option.substr(1);
      args.push_back(option);
    }
    args.insert(args.end(), {"--replace", "cat", "dog", top.native()});
    const ChildResult result = runCli(args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errorText;
    if (c.exitCode == 2) {
      EXPECT_NE(result.errorText.find("Try 'htmlbatch-cli --help'"), std::string::npos)
          << result.errorText;
    }
    std::set<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
      if (!entry.is_regular_file() || entry.is_symlink()) continue;
      const std::string relative = fs::relative(entry.path(), scratch.path()).native();
      bool isSource = false;
      for (const char* page : kPages) isSource = isSource || relative == std::string("t/") + page;
      if (!isSource) made.insert(relative);
    }
    EXPECT_EQ(made, c.made);
    for (const char* page : kPages) {
      EXPECT_EQ(readFile(top / page), std::string("<p>cat ") + page + "</p>\r\n<p>keep</p>\r\n")
          << page;
    }
  }
}

TEST(CliOutputFolderTest, APatternThatMatchesNothingIsSaidAndIsNoFailure) {
  TempFolder scratch;
  makeSite(scratch / "t");
  const ChildResult result =
      runCli({"-p", "*.nomatch", "--trim-join", (scratch / "t").native()});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errorText,
            "htmlbatch-cli: no file in " + (scratch / "t").native() + " matches *.nomatch\n");
  EXPECT_FALSE(fs::exists(scratch / "t" / "1")) << "an output folder for nothing";
}

// patch -p0 applies the diff of a page whose name holds a space and gives what the run writes.
TEST(CliOutputFolderTest, ADiffAppliesWithPatchToANameWithASpace) {
  TempFolder site, copy, scratch;
  writeFile(site / "my page.html", "<p>cat</p>\n<p>keep</p>\n<p>cat</p>\n");
  writeFile(copy / "my page.html", "<p>cat</p>\n<p>keep</p>\n<p>cat</p>\n");
  const ChildResult diff =
      runCli({"--diff", "--line-ends=any", "--replace", "cat", "dog", site.path().native()});
  ASSERT_EQ(diff.exitCode, 0) << diff.errorText;
  EXPECT_TRUE(diff.output.starts_with("--- my page.html\t\n+++ 1/my page.html\t\n")) << diff.output;
  writeFile(scratch / "changes.diff", diff.output);
  const std::string patch = "cd '" + copy.path().native() + "' && patch -p0 --batch --quiet -i '" +
                            (scratch / "changes.diff").native() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(patch.c_str()), 0) << diff.output;

  const ChildResult run =
      runCli({"--line-ends=any", "--replace", "cat", "dog", site.path().native()});
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  // patch turns the copy's source into what the run wrote.
  EXPECT_EQ(readFile(copy / "my page.html"), readFile(site / "1" / "my page.html"));
  EXPECT_EQ(readFile(site / "1" / "my page.html"), "<p>dog</p>\n<p>keep</p>\n<p>dog</p>\n");
}

}  // namespace
}  // namespace htmlbatch::testing

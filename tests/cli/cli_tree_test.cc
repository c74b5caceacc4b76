// Runs the real htmlbatch-cli with --recursive over a real tree of three levels, with the output
// folders of an earlier run at two of them, a link loop and a folder that cannot be read: each
// folder's files go into that folder's own output folder, outputs are never read as sources, the
// names are relative to the top folder, and the folder that cannot be read is named while the rest
// goes on. The dry run and the diff of the same tree come first and leave it as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "temp_folder.h"

namespace htmlbatch::testing {
namespace {

namespace fs = std::filesystem;

class CliTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"1", "a/b/1/deep", "c", "empty", "locked"}) {
      fs::create_directories(site / folder);
    }
    for (const char* page : {"top.htm", "a/a.htm", "a/b/b.htm", "c/c.htm", "locked/l.htm"}) {
      writeFile(site / page, std::string("<p>") + page + " <cat></p>\r\n");
    }
    // Outputs of an earlier run, at the top and two levels below, and a page below one of them.
    for (const char* output : {"1/top.htm", "a/b/1/b.htm", "a/b/1/deep/x.htm"}) {
      writeFile(site / output, "<cat> an earlier output\r\n");
    }
    writeFile(site / "empty" / "notes.txt", "<cat>");
    fs::create_directory_symlink(".", site / "loop");
    fs::create_directory_symlink("../..", site / "a" / "b" / "up");
    fs::copy(site.path(), copy.path(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                 fs::copy_options::overwrite_existing);
    openToEveryone(site.path());
    fs::permissions(site / "locked", fs::perms::none);
  }

  // As an unprivileged user where the tests run as root, so that "locked" cannot be read.
  ChildResult run(const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-r", "--replace", "<cat>", "<dog>", site.path().native()});
    return runCli(args, ::geteuid() == 0);
  }

  TempFolder site, copy, scratch;
};

TEST_F(CliTreeTest, EveryFolderIntoItsOwnOutputFolder) {
  const auto before = treeListing(site.path());
  const ChildResult dry = run({"--dry-run"});
  if (!dry.started) GTEST_SKIP() << "cannot become an unprivileged user here";
  EXPECT_EQ(treeListing(site.path()), before) << "the dry run changed the tree";
  EXPECT_EQ(dry.exitCode, 1);
  const std::string unreadable =
      "htmlbatch-cli: locked: cannot read the folder (Permission denied)\n";
  EXPECT_EQ(dry.errorText, unreadable);
  EXPECT_EQ(dry.output.substr(0, dry.output.rfind(", ")),
            "top.htm: differs, 1 line changed (-1 +1)\n"
            "a/a.htm: differs, 1 line changed (-1 +1)\n"
            "a/b/b.htm: differs, 1 line changed (-1 +1)\n"
            "c/c.htm: differs, 1 line changed (-1 +1)\n"
            "would convert 4 of 4 files (0 unchanged), 0 skipped, 0 failed, 1 folder unreadable, "
            "4 folders left out");

  const ChildResult diff = run({"--diff"});
  EXPECT_EQ(diff.exitCode, 1);
  EXPECT_NE(diff.output.find("--- a/b/b.htm\t\n+++ a/b/1/b.htm\t\n"), std::string::npos) << diff.output;
  EXPECT_EQ(treeListing(site.path()), before) << "the diff changed the tree";
  const fs::path patchFile = scratch / "tree.diff";
  writeFile(patchFile, diff.output);
  const std::string patch = "cd '" + copy.path().native() + "' && patch -p0 --batch --quiet -i '" +
                            patchFile.native() + "'";
  ASSERT_EQ(std::system(patch.c_str()), 0);

  const ChildResult real = run({"--verbose"});
  EXPECT_EQ(real.exitCode, 1);
  EXPECT_TRUE(real.errorText.starts_with(unreadable)) << real.errorText;
  EXPECT_NE(real.errorText.find("converted 4 of 4 files, 0 skipped, 0 failed, 1 folder unreadable, "
                                "4 folders left out"),
            std::string::npos)
      << real.errorText;
  // Every folder left out is named with the reason.
  for (const char* line : {"1/: left out (named like the output folder)\n",
                           "a/b/1/: left out (named like the output folder)\n",
                           "a/b/up/: left out (a link)\n", "loop/: left out (a link)\n"}) {
    EXPECT_NE(real.output.find(line), std::string::npos) << line << " in:\n" << real.output;
  }
  for (const char* page : {"top.htm", "a/a.htm", "a/b/b.htm", "c/c.htm"}) {
    const fs::path source = site / page;
    const fs::path output = source.parent_path() / "1" / source.filename();
    EXPECT_EQ(readFile(output), std::string("<p>") + page + " <dog></p>\r\n") << page;
    EXPECT_EQ(readFile(copy / page), readFile(output)) << "patch gave another " << page;
  }
  // Outputs are never sources, folders without pages get no output folder, links are not taken.
  for (const char* absent : {"1/1", "a/b/1/1", "a/b/1/deep/1", "empty/1", "locked/1"}) {
    EXPECT_FALSE(fs::exists(site / absent)) << absent;
  }
  EXPECT_EQ(readFile(site / "a/b/1/deep/x.htm"), "<cat> an earlier output\r\n");
}

}  // namespace
}  // namespace htmlbatch::testing

#include "folder_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::writeFile;

// Each listed folder as "RELATIVE: NAME NAME", or "RELATIVE: error".
std::vector<std::string> describe(const std::vector<TreeFolder>& tree) {
  std::vector<std::string> out;
  for (const TreeFolder& folder : tree) {
    std::string line = folder.relative.native() + ":";
    if (folder.error) line += " error";
    for (const auto& name : folder.names) line += " " + name.native();
    out.push_back(line);
  }
  return out;
}

// A tree of three levels with output folders of an earlier run at two of them, a hidden folder,
// a link back to the top and a link to a folder outside.
class FolderTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"1", "b/1", "b/deeper", "a", ".hidden", "empty"}) {
      fs::create_directories(top / folder);
    }
    for (const char* file : {"top.htm", "1/old.htm", "b/b.htm", "b/1/old.htm", "b/deeper/d.html",
                             "a/A.htm", "a/notes.txt", ".hidden/h.htm"}) {
      writeFile(top / file, "x");
    }
    fs::create_directory_symlink(top.path(), top / "b" / "loop");
    fs::create_directory(outside / "elsewhere");
    writeFile(outside / "elsewhere" / "e.htm", "x");
    fs::create_directory_symlink(outside / "elsewhere", top / "linked");
  }

  TempFolder top, outside;
};

TEST_F(FolderTreeTest, DepthFirstInNameOrderWithoutOutputsLinksOrHiddenFolders) {
  EXPECT_EQ(describe(listFolderTree(top.path(), "*.htm;*.html", "1", true)),
            (std::vector<std::string>{": top.htm", "a: A.htm", "b: b.htm", "b/deeper: d.html",
                                      "empty:"}));
}

TEST_F(FolderTreeTest, OnlyTheTopFolderWhenNotRecursive) {
  EXPECT_EQ(describe(listFolderTree(top.path(), "*.htm", "1", false)),
            (std::vector<std::string>{": top.htm"}));
}

TEST_F(FolderTreeTest, AnOutputFolderBelowASourceFolderIsLeftOutWithAllBelowIt) {
  // "b/deeper" is the output folder of "b" here; "1" is a source folder like any other.
  EXPECT_EQ(describe(listFolderTree(top.path(), "*.htm;*.html", "deeper", true)),
            (std::vector<std::string>{": top.htm", "1: old.htm", "a: A.htm", "b: b.htm",
                                      "b/1: old.htm", "empty:"}));
  // An output folder name of two levels leaves out just the folder it names.
  EXPECT_EQ(describe(listFolderTree(top.path(), "*.html", "b/deeper", true)),
            (std::vector<std::string>{":", "1:", "a:", "b:", "b/1:", "empty:"}));
}

TEST_F(FolderTreeTest, AFolderThatCannotBeReadIsListedWithItsError) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  fs::permissions(top / "b", fs::perms::none);
  EXPECT_EQ(describe(listFolderTree(top.path(), "*.htm", "1", true)),
            (std::vector<std::string>{": top.htm", "a: A.htm", "b: error", "empty:"}));
  fs::permissions(top / "b", fs::perms::owner_all);
}

TEST(FolderTreeTopTest, AMissingTopFolderIsListedWithItsError) {
  TempFolder scratch;
  const auto tree = listFolderTree(scratch / "missing", "*", "1", true);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_TRUE(tree.front().error);
  EXPECT_EQ(treeFolderPath(scratch / "x", TreeFolder{"a/b", {}, {}}),
            (scratch / "x").native() + "/a/b");
}

}  // namespace
}  // namespace htmlbatch

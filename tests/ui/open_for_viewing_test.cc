// Opening a listed file for viewing with a double-click: EDIT.EXE from the current folder when it
// is there, the desktop's opener otherwise.
#include "open_for_viewing.h"

#include <gtest/gtest.h>

#include <QTest>

#include "control_lookup.h"
#include "fake_platform.h"
#include "file_list.h"
#include "folder_list.h"
#include "main_window.h"
#include "window_test_support.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;

// Every test browses web, holding a.htm and "b c.htm", a name with a space.
class OpenForViewingTest : public ::testing::Test {
 protected:
  OpenForViewingTest() {
    tree_.file("web/a.htm");
    tree_.file("web/b c.htm");
  }
  // Starts the window in the current folder, opens "web" and double-clicks name.
  void doubleClickInWeb(const char* name) {
    // Built here, not in the constructor, so each test can first place EDIT.EXE, a folder of that
    // name, or a failing program start.
    window_ = std::make_unique<MainWindow>(platform_);
    window_->show();
    auto* dir1 = findControl<FolderList>(window_.get(), "Dir1");
    ASSERT_TRUE(dir1->setPath(tree_.path() / "web"));
    auto* file1 = findControl<FileList>(window_.get(), "File1");
    const auto items = file1->findItems(name, Qt::MatchExactly);
    // An ASSERT here returns from this helper only; the calling test then goes on to check a
    // platform that saw no double-click.
    ASSERT_EQ(items.size(), 1);
    doubleClick(file1, items.front());
  }

  ScopedFolder tree_;
  CurrentFolder cwd_{tree_.path()};
  FakePlatform platform_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(OpenForViewingTest, DesktopOpensTheFileWithoutEditExe) {
  doubleClickInWeb("a.htm");
  EXPECT_TRUE(platform_.programStarts.empty());
  EXPECT_EQ(platform_.desktopOpens, std::vector<fs::path>{tree_.path() / "web" / "a.htm"});
}

// The space in "b c.htm" must not split the path: EDIT.EXE gets it whole as one argument.
TEST_F(OpenForViewingTest, EditExeInTheCurrentFolderGetsThePathAsOneArgument) {
  tree_.file("EDIT.EXE");
  doubleClickInWeb("b c.htm");
  ASSERT_EQ(platform_.programStarts.size(), 1u);
  EXPECT_EQ(platform_.programStarts[0].program, tree_.path() / "EDIT.EXE");
  EXPECT_EQ(platform_.programStarts[0].arguments,
            std::vector<std::string>{(tree_.path() / "web" / "b c.htm").native()});
  EXPECT_TRUE(platform_.desktopOpens.empty());
}

TEST_F(OpenForViewingTest, EditExeThatCannotStartFallsBackToTheDesktop) {
  tree_.file("EDIT.EXE");
  platform_.programStartSucceeds = false;
  doubleClickInWeb("a.htm");
  // The order shows the start is tried first, and its failure alone leads to the desktop open.
  EXPECT_EQ(platform_.events, (std::vector<std::string>{"program start", "desktop open"}));
  EXPECT_EQ(platform_.desktopOpens, std::vector<fs::path>{tree_.path() / "web" / "a.htm"});
}

TEST_F(OpenForViewingTest, EditExeIsLookedForInTheCurrentFolderOnly) {
  // Neither EDIT.EXE in the browsed folder nor a current-folder entry whose name merely begins
  // with EDIT.EXE counts.
  tree_.file("web/EDIT.EXE");  // in the browsed folder, not the current one
  tree_.folder("EDIT.EXE.d");
  doubleClickInWeb("a.htm");
  EXPECT_TRUE(platform_.programStarts.empty());
  EXPECT_EQ(platform_.desktopOpens.size(), 1u);
}

TEST_F(OpenForViewingTest, FolderNamedEditExeIsNoEditor) {
  tree_.folder("EDIT.EXE");
  doubleClickInWeb("a.htm");
  EXPECT_TRUE(platform_.programStarts.empty());
  EXPECT_EQ(platform_.desktopOpens.size(), 1u);
}

TEST_F(OpenForViewingTest, PathsAreJoinedWithOneSeparator) {
  EXPECT_EQ(viewingPath("/web", "a.htm").native(), "/web/a.htm");
  // The separator is added even after "/", giving "//a.htm".
  EXPECT_EQ(viewingPath("/", "a.htm").native(), "//a.htm");
  FakePlatform platform;
  openForViewing(platform, "/", "a.htm");
  EXPECT_EQ(platform.desktopOpens.at(0).native(), "//a.htm");
  // tree_ is the current folder, so once EDIT.EXE is put there the same call starts it with that
  // joined path.
  tree_.file("EDIT.EXE");
  openForViewing(platform, "/", "a.htm");
  EXPECT_EQ(platform.programStarts.at(0).arguments, std::vector<std::string>{"//a.htm"});
}

}  // namespace
}  // namespace htmlbatch

// Browsing on a real folder tree: start-up (on the current folder or a start folder), the pattern
// typed keystroke by keystroke, opening folders, when OK is enabled, and folders or drives that
// cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "control_lookup.h"
#include "drive_list.h"
#include "fake_platform.h"
#include "file_list.h"
#include "folder_list.h"
#include "main_window.h"
#include "window_fixture.h"
#include "window_test_support.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The tree mixes names that match the default pattern (including the upper-case A.HTML), a text
// file, a hidden .htm and nested folders. The expected lists show that hidden files are never
// listed and that entries sort without regard to case.
class BrowsingTest : public WindowFixture {
 protected:
  BrowsingTest() {
    for (const char* name : {"b.htm", "A.HTML", "a.htm", "notes.txt", ".hidden.htm", "sub/c.htm",
                             "sub/deeper/d.htm", "other/e.html"}) {
      tree_.file(name);
    }
  }

  FolderList* dir1() { return control<FolderList>("Dir1"); }
  FileList* file1() { return control<FileList>("File1"); }
  DriveList* drive1() { return control<DriveList>("Drive1"); }
  QPushButton* ok() { return control<QPushButton>("OK"); }

  // Opens the folder list entry showing text (ignoring its indentation) with the keyboard.
  void openFolderEntry(const QString& text) {
    // Entries carry indentation before their text, so an exact match would fail. The first match
    // is the one opened.
    const auto items = dir1()->findItems(text, Qt::MatchEndsWith);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    dir1()->setCurrentItem(items.front());
    // Return opens the current entry in the same way a double-click does.
    QTest::keyClick(dir1(), Qt::Key_Return);
  }
};

TEST_F(BrowsingTest, StartsOnTheCurrentFolder) {
  EXPECT_EQ(window().windowTitle(), qs(tree_.path()));
  EXPECT_EQ(dir1()->path(), tree_.path());
  EXPECT_EQ(file1()->path(), tree_.path());
  EXPECT_EQ(file1()->pattern(), "*.htm;*.html");
  // notes.txt fails the default pattern and .hidden.htm is hidden, so only three names appear,
  // with a.htm before A.HTML.
  EXPECT_EQ(entryNames(*file1()), (Names{"a.htm", "A.HTML", "b.htm"}));
  // driveOf picks the longest root that holds the folder, as DriveOfTest below checks.
  EXPECT_EQ(drive1()->drive(), driveOf(tree_.path(), drive1()->roots()));
  EXPECT_EQ(drive1()->currentText(), qs(drive1()->drive()));
  EXPECT_TRUE(ok()->isEnabled());
  // The folder list shows the chain down to the open folder, then its subfolders.
  ASSERT_GE(dir1()->count(), 3);
  // Entry 0 is the root. The chain runs down to the open folder, which is the current entry. After
  // it come only its direct subfolders, sorted, so "other" and "sub" are last and "deeper" does
  // not appear.
  EXPECT_EQ(dir1()->item(0)->text().trimmed(), "/");
  EXPECT_EQ(dir1()->currentItem()->text().trimmed(), qs(tree_.path().filename()));
  EXPECT_EQ(dir1()->item(dir1()->count() - 2)->text().trimmed(), "other");
  EXPECT_EQ(dir1()->item(dir1()->count() - 1)->text().trimmed(), "sub");
}

// Relative starts, including one with a trailing slash or "..", resolve against the current folder
// and are normalised. A missing path, or a file, falls back to the current folder.
TEST_F(BrowsingTest, StartsOnTheStartFolderAsIfBrowsedThere) {
  const struct {
    fs::path start;
    fs::path opened;
    Names listed;
  } cases[] = {
      {tree_.path() / "sub", tree_.path() / "sub", {"c.htm"}},
      {"sub/deeper/", tree_.path() / "sub" / "deeper", {"d.htm"}},
      {"other/../sub", tree_.path() / "sub", {"c.htm"}},
      // What cannot be opened leaves the window on the process's current folder.
      {"nowhere", tree_.path(), {"a.htm", "A.HTML", "b.htm"}},
      {"notes.txt", tree_.path(), {"a.htm", "A.HTML", "b.htm"}},
  };
  for (const auto& c : cases) {
    // Resetting the window before setting startFolder_ lets each case start a fresh window on its
    // own start folder.
    window_.reset();
    startFolder_ = c.start;
    EXPECT_EQ(dir1()->path(), c.opened) << c.start;
    EXPECT_EQ(dir1()->currentItem()->text().trimmed(), qs(c.opened.filename())) << c.start;
    EXPECT_EQ(file1()->path(), c.opened) << c.start;
    EXPECT_EQ(entryNames(*file1()), c.listed) << c.start;
    EXPECT_EQ(window().windowTitle(), qs(c.opened)) << c.start;
    EXPECT_EQ(drive1()->drive(), driveOf(c.opened, drive1()->roots())) << c.start;
  }
}

TEST_F(BrowsingTest, PatternNarrowsAndWidensKeystrokeByKeystroke) {
  QLineEdit* text1 = control<QLineEdit>("Text1");
  // Selecting everything makes the first keystroke replace the default pattern rather than add to
  // it.
  text1->selectAll();
  // Worked trace: "*." wants a name ending in a dot, so nothing lists. The empty part after ";"
  // adds nothing. "a" alone matches only a name that is exactly "a". "a*" matches a.htm and A.HTML
  // because case is ignored. "a*L" keeps only A.HTML, the one name ending in l.
  struct Step {
    std::function<void()> key;
    const char* pattern;
    Names listed;
  } const steps[] = {
      {[&] { QTest::keyClick(text1, '*'); }, "*", {"a.htm", "A.HTML", "b.htm", "notes.txt"}},
      {[&] { QTest::keyClick(text1, '.'); }, "*.", {}},
      {[&] { QTest::keyClicks(text1, "txt"); }, "*.txt", {"notes.txt"}},
      {[&] { QTest::keyClick(text1, ';'); }, "*.txt;", {"notes.txt"}},
      {[&] { QTest::keyClick(text1, 'a'); }, "*.txt;a", {"notes.txt"}},
      {[&] { QTest::keyClick(text1, '*'); }, "*.txt;a*", {"a.htm", "A.HTML", "notes.txt"}},
      {[&] { QTest::keyClick(text1, 'L'); }, "*.txt;a*L", {"A.HTML", "notes.txt"}},
      {[&] { QTest::keyClick(text1, Qt::Key_Backspace); },
       "*.txt;a*",
       {"a.htm", "A.HTML", "notes.txt"}},
      {[&] { QTest::keyClick(text1, Qt::Key_Backspace); }, "*.txt;a", {"notes.txt"}},
  };
  for (const auto& step : steps) {
    step.key();
    EXPECT_EQ(text1->text().toStdString(), step.pattern);
    EXPECT_EQ(entryNames(*file1()), step.listed) << "pattern " << step.pattern;
  }
  // Typing a pattern never changes the open folder.
  EXPECT_EQ(dir1()->path(), tree_.path());
}

TEST_F(BrowsingTest, OpeningASubfolderMovesTitleAndFileList) {
  openFolderEntry("sub");
  EXPECT_EQ(dir1()->path(), tree_.path() / "sub");
  EXPECT_EQ(window().windowTitle(), qs(tree_.path() / "sub"));
  EXPECT_EQ(entryNames(*file1()), (Names{"c.htm"}));
  EXPECT_EQ(dir1()->item(dir1()->count() - 1)->text().trimmed(), "deeper");

  // Back up through the chain with a double-click.
  const auto items = dir1()->findItems(qs(tree_.path().filename()), Qt::MatchEndsWith);
  ASSERT_EQ(items.size(), 1);
  doubleClick(dir1(), items.front());
  EXPECT_EQ(dir1()->path(), tree_.path());
  EXPECT_EQ(window().windowTitle(), qs(tree_.path()));
  EXPECT_EQ(entryNames(*file1()), (Names{"a.htm", "A.HTML", "b.htm"}));
}

TEST_F(BrowsingTest, OkIsEnabledByCheckBoxClicksAndFolderChangesOnly) {
  struct Action {
    const char* what;
    std::function<void()> act;
    bool enables;
  } const actions[] = {
      {"typing in Text6(0)", [&] { QTest::keyClicks(control("Text6", 0), "abc"); }, false},
      {"typing in Text5", [&] { QTest::keyClicks(control("Text5"), "x"); }, false},
      {"typing the pattern", [&] { QTest::keyClick(control("Text1"), 'x'); }, false},
      {"typing the output folder", [&] { QTest::keyClick(control("Text2"), '2'); }, false},
      {"choosing an option", [&] { QTest::mouseClick(control("Option1", 1), Qt::LeftButton); },
       false},
      {"clicking a file",
       [&] {
         file1()->setCurrentRow(0);
         QTest::mouseClick(file1()->viewport(), Qt::LeftButton, {},
                           file1()->visualItemRect(file1()->item(0)).center());
       },
       false},
      {"choosing the drive already shown", [&] { drive1()->setDrive(drive1()->drive()); }, false},
      {"clicking Check1(3)", [&] { QTest::mouseClick(control("Check1", 3), Qt::LeftButton); },
       true},
      {"clicking Check1(0) off again",
       [&] {
         // setChecked can fire the handler on its own, so OK is disabled again afterwards. That
         // way the click that unticks the box is the only thing measured.
         auto* box = control<QCheckBox>("Check1", 0);
         box->setChecked(true);
         ok()->setEnabled(false);
         QTest::mouseClick(box, Qt::LeftButton);
       },
       true},
      {"opening a subfolder", [&] { openFolderEntry("other"); }, true},
  };
  for (const auto& a : actions) {
    // Each action starts from a disabled OK, so its own effect shows.
    ok()->setEnabled(false);  // as a finished run leaves it
    a.act();
    EXPECT_EQ(ok()->isEnabled(), a.enables) << a.what;
  }
}

TEST_F(BrowsingTest, VanishedFolderLeavesTheListsOnTheLastReadableFolder) {
  // The window is built before sub is removed, so the list still holds the "sub" entry that
  // openFolderEntry needs.
  window();
  fs::remove_all(tree_.path() / "sub");
  // The count shows that the list was not rebuilt after the failed open.
  const int entries = dir1()->count();
  // A folder change would enable OK, so OK staying disabled proves that no change happened.
  ok()->setEnabled(false);
  openFolderEntry("sub");
  EXPECT_EQ(dir1()->path(), tree_.path());
  EXPECT_EQ(dir1()->count(), entries);
  EXPECT_EQ(file1()->path(), tree_.path());
  EXPECT_EQ(window().windowTitle(), qs(tree_.path()));
  EXPECT_FALSE(ok()->isEnabled()) << "no folder change happened";
}

TEST_F(BrowsingTest, UnreadableFolderLeavesTheListsOnTheLastReadableFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
  window();
  // Permissions are restored right after the open, before any expectation, so the folder can still
  // be read and removed later.
  fs::permissions(tree_.path() / "sub", fs::perms::none);
  openFolderEntry("sub");
  fs::permissions(tree_.path() / "sub", fs::perms::owner_all);
  EXPECT_EQ(dir1()->path(), tree_.path());
  EXPECT_EQ(window().windowTitle(), qs(tree_.path()));
}

TEST_F(BrowsingTest, DriveThatCannotBeReadLeavesTheListsOnTheLastReadableFolder) {
  window();
  const fs::path drive = drive1()->drive();
  // This path does not exist, and the drive box must fall back to the drive it showed before.
  drive1()->setDrive(tree_.path() / "no medium");
  EXPECT_EQ(dir1()->path(), tree_.path());
  EXPECT_EQ(file1()->path(), tree_.path());
  EXPECT_EQ(drive1()->drive(), drive);
  EXPECT_EQ(drive1()->currentText(), qs(drive));
}

TEST_F(BrowsingTest, AnotherDriveOpensAtItsRoot) {
  window();
  ScopedFolder otherDrive;  // stands for the root of another volume
  otherDrive.file("x.htm");
  drive1()->setDrive(otherDrive.path());
  EXPECT_EQ(dir1()->path(), otherDrive.path());
  EXPECT_EQ(entryNames(*file1()), (Names{"x.htm"}));
  EXPECT_EQ(window().windowTitle(), qs(otherDrive.path()));
  // Back on the drive of the current folder, the lists return to the current folder.
  drive1()->setDrive(driveOf(tree_.path(), {"/"}));
  EXPECT_EQ(dir1()->path(), tree_.path());
}

TEST_F(BrowsingTest, StartsOnTheNearestReadableFolderWhenTheCurrentOneCannotBeListed) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
  tree_.folder("locked");
  // Execute-only rights let the folder be entered but not listed. The window must climb to the
  // parent, the nearest folder it can read.
  fs::permissions(tree_.path() / "locked", fs::perms::owner_exec);
  CurrentFolder inLocked(tree_.path() / "locked");
  EXPECT_EQ(dir1()->path(), tree_.path());
  fs::permissions(tree_.path() / "locked", fs::perms::owner_all);
}

// Roots match by whole path components: "/homework" falls to "/" rather than "/home", and
// "/media/usb2/site" picks "/media/usb2" over the shorter "/media/usb".
TEST(DriveOfTest, LongestRootThatHoldsTheFolder) {
  const std::vector<fs::path> roots = {"/", "/home", "/media/usb", "/media/usb2"};
  struct Case {
    const char* folder;
    const char* drive;
  } const cases[] = {
      {"/", "/"},
      {"/etc", "/"},
      {"/home", "/home"},
      {"/home/user/web", "/home"},
      {"/homework", "/"},
      {"/media/usb2/site", "/media/usb2"},
      {"/media/usb", "/media/usb"},
      {"/media", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(driveOf(c.folder, roots), c.drive) << c.folder;
}

// The root comes first, and pseudo filesystems such as /proc and /sys are never offered as drives.
TEST(DriveOfTest, BrowsableDrivesStartAtTheRootAndAreFolders) {
  const auto roots = browsableDriveRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots.front(), "/");
  for (const auto& root : roots) {
    EXPECT_TRUE(fs::is_directory(root)) << root;
    EXPECT_NE(root, "/proc");
    EXPECT_NE(root, "/sys");
  }
}

}  // namespace
}  // namespace htmlbatch

// The window and its dialogs as a screen reader meets them, on the offscreen platform: every
// interactive element, found through QAccessible::queryAccessibleInterface, has a name; the
// window's controls have the names of the table below; captions are tied to their boxes; and every
// function can be reached and used with the keyboard alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "accessible_walk.h"
#include "control_lookup.h"
#include "file_list.h"
#include "folder_list.h"
#include "held_file_system.h"
#include "qt_platform.h"
#include "run_command.h"
#include "run_progress_dialog.h"
#include "window_fixture.h"

// Names in a failure message as text, not as code units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace htmlbatch {
namespace {

struct ExpectedName {
  const char* control;
  int index;
  const char* name;
};

// What a screen reader says for each control of the window, in the design's tab order.
// clang-format off
const ExpectedName kExpectedNames[] = {
  {"Drive1",  kNoIndex, "磁碟機"},
  {"Dir1",    kNoIndex, "資料夾"},
  {"File1",   kNoIndex, "檔案清單"},
  {"Text1",   kNoIndex, "檔案類型"},
  {"OK",      kNoIndex, "OK"},
  {"Text2",   kNoIndex, "輸出目錄"},
  {"Check1",  0,        "去除註解內容"},
  {"Text3",   kNoIndex, "關鍵字"},
  {"Check1",  1,        "去除前後空白及不分行"},
  {"Check1",  2,        "去除符號<!--,恢復文字"},
  {"Option1", 0,        "前"},
  {"Text4",   kNoIndex, "定位文字"},
  {"Text5",   kNoIndex, "要插入的文字"},
  {"Option1", 1,        "後"},
  {"Check1",  3,        "分大小寫"},
  {"Text6",   0,        "第 1 組搜尋文字"},
  {"Text7",   0,        "第 1 組取代為"},
  {"Text7",   1,        "第 2 組取代為"},   {"Text6",   1,        "第 2 組搜尋文字"},
  {"Text7",   2,        "第 3 組取代為"},   {"Text6",   2,        "第 3 組搜尋文字"},
  {"Text7",   3,        "第 4 組取代為"},   {"Text6",   3,        "第 4 組搜尋文字"},
  {"Text7",   4,        "第 5 組取代為"},   {"Text6",   4,        "第 5 組搜尋文字"},
  {"Text7",   5,        "第 6 組取代為"},   {"Text6",   5,        "第 6 組搜尋文字"},
  {"Text7",   6,        "第 7 組取代為"},   {"Text6",   6,        "第 7 組搜尋文字"},
  {"Text7",   7,        "第 8 組取代為"},   {"Text6",   7,        "第 8 組搜尋文字"},
  {"Text7",   8,        "第 9 組取代為"},   {"Text6",   8,        "第 9 組搜尋文字"},
  {"Text7",   9,        "第 10 組取代為"},  {"Text6",   9,        "第 10 組搜尋文字"},
  {"Check1",  4,        "取代文字"},
};
// clang-format on

std::string describe(const ExpectedName& e) {
  return std::string(e.control) + (e.index == kNoIndex ? "" : "(" + std::to_string(e.index) + ")");
}

QString accessibleName(QWidget* w) {
  return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

class AccessibleNamesTest : public WindowFixture {
 protected:
  void SetUp() override {
    tree_.file("a.htm");
    tree_.file("b.htm");
    tree_.folder("sub");
  }

  // Gives the window the keyboard focus, as the user's click on its title bar does.
  void activate() {
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  }
};

TEST_F(AccessibleNamesTest, EveryControlOfTheWindowHasItsName) {
  for (const ExpectedName& e : kExpectedNames) {
    QWidget* w = control(e.control, e.index);
    ASSERT_NE(w, nullptr) << describe(e);
    EXPECT_EQ(accessibleName(w), QString::fromUtf8(e.name)) << describe(e);
  }
}

TEST_F(AccessibleNamesTest, WalkOfTheWindowFindsNoInteractiveElementWithoutAName) {
  const std::vector<AccessibleElement> elements = interactiveElements(&window());
  EXPECT_EQ(namelessElements(elements), QStringList{});
  // The walk reaches every control of the table, under the name the table gives it.
  for (const ExpectedName& e : kExpectedNames) {
    QWidget* w = control(e.control, e.index);
    const bool found = std::any_of(elements.begin(), elements.end(), [&](const auto& element) {
      return element.object == w && element.name == QString::fromUtf8(e.name);
    });
    EXPECT_TRUE(found) << describe(e);
  }
  // And the entries of the lists, each under its text.
  const bool entry = std::any_of(elements.begin(), elements.end(), [](const auto& element) {
    return element.role == QAccessible::ListItem && element.name == "a.htm";
  });
  EXPECT_TRUE(entry);
}

TEST_F(AccessibleNamesTest, CaptionOfTheOutputFolderLabelsItsBox) {
  auto* caption = control<QLabel>("Label1");
  QWidget* box = control("Text2");
  EXPECT_EQ(caption->buddy(), box);
  QAccessibleInterface* boxElement = QAccessible::queryAccessibleInterface(box);
  bool labelled = false;
  for (const auto& [other, relation] : boxElement->relations(QAccessible::Label)) {
    labelled = labelled || other->object() == caption;
  }
  EXPECT_TRUE(labelled) << "目錄 is reported as the label of the output folder box";
}

TEST_F(AccessibleNamesTest, BoxesThatNeedMoreThanANameAreDescribed) {
  const char* const described[] = {"Dir1", "File1", "Text1", "Text2", "Text3", "Text4", "Text5"};
  for (const char* name : described) {
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(control(name))
                     ->text(QAccessible::Description)
                     .isEmpty())
        << name;
  }
  // The multi-line box says that its line breaks follow the page's line ends.
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(control("Text5"))
                  ->text(QAccessible::Description)
                  .contains("行尾"));
}

// Tab stops at each control in the design's order. The two option buttons form one group, as
// option buttons do on every desktop: Tab stops at one of them (the chosen one, or 前 while neither
// is), the arrow keys move within the group and Space chooses.
TEST_F(AccessibleNamesTest, TabReachesEveryControlInTheDesignsOrder) {
  activate();
  QStringList expected;
  for (const ExpectedName& e : kExpectedNames) {
    if (std::string(e.control) != "Option1" || e.index == 0) expected << QString::fromUtf8(e.name);
  }
  QWidget* first = control("Drive1");
  first->setFocus(Qt::TabFocusReason);
  QStringList reached;
  for (int i = 0; i < expected.size(); ++i) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    reached << accessibleName(focus);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  EXPECT_EQ(reached, expected);
  EXPECT_EQ(QApplication::focusWidget(), first) << "Tab after the last control starts again";

  // From 前 the arrow key reaches 後, and Space chooses it.
  auto* before = control<QRadioButton>("Option1", 0);
  auto* after = control<QRadioButton>("Option1", 1);
  before->setFocus(Qt::TabFocusReason);
  QTest::keyClick(before, Qt::Key_Right);
  ASSERT_EQ(QApplication::focusWidget(), after);
  QTest::keyClick(after, Qt::Key_Space);
  EXPECT_TRUE(after->isChecked());
  control("Check1", 0)->setFocus(Qt::TabFocusReason);
  QStringList reachedNow;
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reachedNow << accessibleName(QApplication::focusWidget());
  }
  // Tab now stops at 後 in its own place of the order, and passes 前.
  EXPECT_EQ(reachedNow, (QStringList{"關鍵字", "去除前後空白及不分行", "去除符號<!--,恢復文字",
                                     "定位文字", "要插入的文字", "後"}));
  // Once one is chosen, the arrow key moves the choice with the focus.
  QTest::keyClick(after, Qt::Key_Left);
  EXPECT_TRUE(before->isChecked());
  EXPECT_FALSE(after->isChecked());
}

TEST_F(AccessibleNamesTest, EnterOpensTheSelectedEntryOfEitherList) {
  activate();
  auto* files = control<FileList>("File1");
  files->setFocus();
  QTest::keyClick(files, Qt::Key_End);
  QTest::keyClick(files, Qt::Key_Home);  // the first entry, a.htm, is selected
  ASSERT_EQ(files->selectedEntry(), std::filesystem::path("a.htm"));
  QTest::keyClick(files, Qt::Key_Return);
  ASSERT_EQ(platform_.desktopOpens.size(), 1u);
  EXPECT_EQ(platform_.desktopOpens[0].filename(), "a.htm");

  auto* folders = control<FolderList>("Dir1");
  folders->setFocus();
  QTest::keyClick(folders, Qt::Key_Down);  // from the open folder to its first subfolder
  QTest::keyClick(folders, Qt::Key_Enter);
  EXPECT_EQ(folders->path(), tree_.path() / "sub");
}

TEST_F(AccessibleNamesTest, EnterOnTheFileListWithNothingSelectedOpensNothing) {
  activate();
  auto* files = control<FileList>("File1");
  files->setFocus();
  files->clearSelection();
  QTest::keyClick(files, Qt::Key_Return);
  EXPECT_TRUE(platform_.desktopOpens.empty());
  EXPECT_TRUE(platform_.programStarts.empty());
}

// A screen reader presses a button through its accessibility action, which no event filter sees:
// pressed so while a run goes, OK starts no second run.
TEST_F(AccessibleNamesTest, OkPressedByAssistiveTechnologyDuringARunStartsNothing) {
  testing::HeldFileSystem disk(defaultFileSystem(), (tree_.path() / "b.htm").native());
  fileSystem_ = &disk;
  runJobs_ = 1;
  tick("Check1", 0);
  bool pressed = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!disk.reached() || pressed) return;
    pressed = true;
    QAccessibleInterface* ok = QAccessible::queryAccessibleInterface(control("OK"));
    ASSERT_NE(ok->actionInterface(), nullptr);
    ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(300);  // long enough for a button's animated click to land
    disk.release();
  });
  poll.start(1);
  pressOk();
  ASSERT_TRUE(pressed);
  EXPECT_EQ(platform_.events, (std::vector<std::string>{"message", "busy", "default pointer"}))
      << "one confirmation, one run";
  EXPECT_FALSE(okEnabled());
}

// Runs inspect on the modal box the platform shows once it is up; inspect closes it.
void whileModal(const std::function<void(QWidget&)>& inspect) {
  QTimer::singleShot(0, [inspect] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    inspect(*box);
  });
}

// The names of the interactive elements of a dialog, in the order of the tree.
QStringList names(const std::vector<AccessibleElement>& elements) {
  QStringList all;
  for (const AccessibleElement& e : elements) all << e.name;
  return all;
}

TEST(AccessibleDialogsTest, ConfirmationAndItsButtonsHaveNames) {
  QtPlatform platform;
  std::vector<AccessibleElement> elements;
  QString dialogName;
  whileModal([&](QWidget& box) {
    elements = interactiveElements(&box);
    dialogName = accessibleName(&box);
    qobject_cast<QMessageBox*>(&box)->reject();
  });
  platform.messageBox("轉換 a\r到 b", MessageButtons::kOkPreviewCancel, MessageIcon::kNone,
                      "轉換 2 個檔案");
  EXPECT_EQ(dialogName, "轉換 2 個檔案");
  EXPECT_EQ(namelessElements(elements), QStringList{});
  EXPECT_TRUE(names(elements).contains("確定")) << names(elements).join(", ").toStdString();
  EXPECT_TRUE(names(elements).contains("取消")) << names(elements).join(", ").toStdString();
  EXPECT_TRUE(names(elements).contains("預覽")) << names(elements).join(", ").toStdString();
}

TEST(AccessibleDialogsTest, RefusalHasNames) {
  QtPlatform platform;
  std::vector<AccessibleElement> elements;
  whileModal([&](QWidget& box) {
    elements = interactiveElements(&box);
    qobject_cast<QMessageBox*>(&box)->reject();
  });
  platform.messageBox("請選擇作用", MessageButtons::kOk, MessageIcon::kStop, "轉換 2 個檔案");
  EXPECT_EQ(namelessElements(elements), QStringList{});
  EXPECT_TRUE(names(elements).contains("確定"));
}

TEST(AccessibleDialogsTest, ProgressDialogNamesItsBarAndItsButton) {
  QWidget window;
  RunCommand run(ConversionOptions{}, "/nonexistent", {"a.htm"});
  RunProgressDialog dialog(run, "轉換 1 個檔案", &window);
  dialog.show();
  const std::vector<AccessibleElement> elements = interactiveElements(&dialog);
  EXPECT_EQ(namelessElements(elements), QStringList{});
  EXPECT_EQ(accessibleName(&dialog), "轉換 1 個檔案");
  EXPECT_EQ(names(elements), (QStringList{"轉換進度", "取消"}));
  // The bar's value is what assistive technology reads and announces as it changes.
  auto* bar = dialog.findChild<QProgressBar*>("bar");
  ASSERT_NE(bar, nullptr);
  QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(bar)->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toInt(), bar->value());
  EXPECT_GT(value->maximumValue().toInt(), value->minimumValue().toInt());
}

TEST(AccessibleDialogsTest, ReportHasNamesAndItsDetailsAreReachedWithTheKeyboard) {
  QWidget owner;
  QtPlatform platform;
  platform.setOwner(&owner);
  std::vector<AccessibleElement> elements;
  QWidget* focusAfterTab = nullptr;
  QTextEdit* area = nullptr;
  QString selected;
  bool escapeClosed = false;
  whileModal([&](QWidget& box) {
    elements = interactiveElements(&box);
    area = box.findChild<QTextEdit*>();
    QApplication::setActiveWindow(&box);
    if (QTest::qWaitForWindowActive(&box)) {
      qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Ok)->setFocus();
      // Tab passes 隱藏詳情 on its way from 確定 to the details.
      for (int i = 0; i < 4 && QApplication::focusWidget() != area; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      }
      focusAfterTab = QApplication::focusWidget();
      // The keyboard selects in the details, as a screen reader's reading of a line does.
      QTest::keyClick(focusAfterTab, Qt::Key_End, Qt::ShiftModifier);
      if (area) selected = area->textCursor().selectedText();
    }
    // Escape, not the mouse, closes the report (and should it not, the test must not hang).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    escapeClosed = !box.isVisible();
    if (!escapeClosed) qobject_cast<QMessageBox*>(&box)->reject();
  });
  platform.messageBoxWithDetails("部分檔案沒有轉換。\r已轉換 1 個檔案",
                                 "b.htm: 無法讀取\rc.htm: 無法寫入", MessageIcon::kWarning,
                                 "轉換 3 個檔案");
  EXPECT_TRUE(escapeClosed);
  EXPECT_EQ(namelessElements(elements), QStringList{});
  EXPECT_TRUE(names(elements).contains("確定"));
  EXPECT_TRUE(names(elements).contains("詳細資料"));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(focusAfterTab, area) << "Tab reaches the details";
  EXPECT_EQ(selected, "b.htm: 無法讀取");
}

}  // namespace
}  // namespace htmlbatch

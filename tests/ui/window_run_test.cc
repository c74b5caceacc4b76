// The window while a run goes and after it: no input taken meanwhile, the progress dialog and its
// 取消, closing the window, the report after a run that did not convert every name (and silence
// after one that did), and the lists read again. Faults come from the engine's file-system seam.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <functional>
#include <set>

#include "faulty_file_system.h"
#include "folder_list.h"
#include "held_file_system.h"
#include "temp_folder.h"
#include "window_fixture.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;
using testing::FsCall;

class WindowRunTest : public WindowFixture {
 public:
  // Pages a.htm, b.htm and c.htm with one line each; the comment removal chosen.
  void threePages() {
    for (const char* name : {"a.htm", "b.htm", "c.htm"}) tree_.file(name, "<p><!--x--></p>\r\n");
    tick("Check1", 0);
  }

  QDialog* progressDialog() { return window().findChild<QDialog*>("RunProgress"); }

  // Once the run waits at the held source, runs action on the window's thread (the run still
  // going) and then lets the run go on; heldActionRan_ tells that it did.
  void whileHeld(testing::HeldFileSystem& disk, std::function<void()> action) {
    auto* poll = new QTimer(&window());
    QObject::connect(poll, &QTimer::timeout, [this, poll, &disk, action] {
      if (!disk.reached()) return;
      poll->stop();
      action();
      heldActionRan_ = true;
      disk.release();
      poll->deleteLater();
    });
    poll->start(1);
  }

  bool heldActionRan_ = false;

  std::set<std::string> outputs() const { return testing::entriesOf(tree_.path() / "1"); }
  const FakePlatform::Message& lastMessage() const { return platform_.messages.back(); }
};

const std::vector<std::string> kSilentRun = {"message", "busy", "default pointer"};
const std::vector<std::string> kReportedRun = {"message", "busy", "default pointer", "message"};

TEST_F(WindowRunTest, NothingIsShownAfterACleanRun) {
  threePages();
  pressOk();
  EXPECT_EQ(platform_.events, kSilentRun);
  EXPECT_EQ(outputs(), (std::set<std::string>{"a.htm", "b.htm", "c.htm"}));
}

// A run over a.htm, b.htm and c.htm with a fault, and the report it ends with.
struct FaultCase {
  const char* what;
  std::function<void(WindowRunTest&, testing::FaultyFileSystem&, const fs::path& tree)> fault;
  const char* text;     // the report's text; "{tree}" stands for the folder of the pages
  const char* details;  // the report's details
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

class WindowRunFaultTest : public WindowRunTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WindowRunFaultTest, ReportSaysWhatWasNotConvertedAndWhy) {
  testing::FaultyFileSystem disk(defaultFileSystem());
  fileSystem_ = &disk;
  threePages();
  GetParam().fault(*this, disk, tree_.path());
  std::vector<std::string> sources;  // the pages the fault left
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
    if (fs::exists(tree_.path() / name)) sources.push_back(name);
  }
  pressOk();

  ASSERT_EQ(platform_.events, kReportedRun);
  const FakePlatform::Message& report = lastMessage();
  EXPECT_EQ(report.icon, MessageIcon::kWarning);
  EXPECT_EQ(report.buttons, MessageButtons::kOk);
  EXPECT_EQ(report.title, "轉換 3 個檔案");
  EXPECT_EQ(report.text, QString::fromUtf8(GetParam().text).replace("{tree}", qs(tree_.path())));
  EXPECT_EQ(report.details, QString::fromUtf8(GetParam().details));
  EXPECT_FALSE(okEnabled());
  for (const std::string& name : sources) {
    EXPECT_EQ(testing::readFile(tree_.path() / name), "<p><!--x--></p>\r\n") << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowRunFaultTest,
    ::testing::Values(
        FaultCase{"PageThatCannotBeRead",
                  [](auto&, auto& disk, auto&) { disk.failCall(FsCall::kOpenSource, 2, EACCES); },
                  "部分檔案沒有轉換。\r已轉換 2 個檔案，略過 0 個，失敗 1 個。",
                  "b.htm: 無法讀取 (權限不足)"},
        FaultCase{"OutputFolderWithoutWritePermission",
                  [](auto&, auto& disk, auto&) { disk.failCall(FsCall::kCreateOutput, 0, EACCES); },
                  "部分檔案沒有轉換。\r已轉換 0 個檔案，略過 0 個，失敗 3 個。",
                  "a.htm: 無法寫入 (權限不足)\r"
                  "b.htm: 無法寫入 (權限不足)\r"
                  "c.htm: 無法寫入 (權限不足)"},
        FaultCase{"PageDeletedAfterItWasListed",
                  [](auto& test, auto&, auto& tree) {
                    test.window();
                    fs::remove(tree / "b.htm");
                  },
                  "部分檔案沒有轉換。\r已轉換 2 個檔案，略過 1 個，失敗 0 個。",
                  "b.htm: 找不到檔案"},
        FaultCase{"OutputFolderWhoseParentIsMissing",
                  [](auto& test, auto&, auto&) { test.replaceText("Text2", "out/nested"); },
                  "無法建立輸出目錄: {tree}/out/nested (找不到檔案或目錄)\r"
                  "已轉換 0 個檔案，略過 0 個，失敗 0 個，未處理 3 個。",
                  ""},
        FaultCase{"FolderDeletedAfterItWasListed",
                  [](auto& test, auto&, auto& tree) {
                    test.window();
                    for (const char* name : {"a.htm", "b.htm", "c.htm"}) fs::remove(tree / name);
                    fs::remove(tree);
                  },
                  "無法建立輸出目錄: {tree}/1 (找不到檔案或目錄)\r"
                  "已轉換 0 個檔案，略過 0 個，失敗 0 個，未處理 3 個。",
                  ""}),
    [](const auto& param) { return std::string(param.param.what); });

// With two jobs, the pages after a held first one finish while it waits: the dialog counts them as
// they finish, while the name in progress is still the first one.
TEST_F(WindowRunTest, TheProgressDialogCountsFilesAsTheyFinish) {
  testing::HeldFileSystem disk(defaultFileSystem(), (tree_.path() / "a.htm").native());
  fileSystem_ = &disk;
  runJobs_ = 2;
  // Pages big enough that a run gives each its own job.
  const std::string page = "<p><!--x--></p>\r\n" + std::string(100 * 1024, 'x') + "\r\n";
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) tree_.file(name, page);
  tick("Check1", 0);
  whileHeld(disk, [&] {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return progressDialog() && progressDialog()->isVisible() &&
                 progressDialog()->findChild<QLabel*>("files")->text() == "檔案: 2 / 3";
        },
        60000))
        << (progressDialog() ? progressDialog()->findChild<QLabel*>("files")->text().toStdString()
                             : "no dialog");
    EXPECT_EQ(progressDialog()->findChild<QLabel*>("name")->text(), "正在轉換: a.htm");
  });
  pressOk();
  ASSERT_TRUE(heldActionRan_);
  EXPECT_EQ(platform_.events, kSilentRun);
  EXPECT_EQ(outputs(), (std::set<std::string>{"a.htm", "b.htm", "c.htm"}));
}

TEST_F(WindowRunTest, CancelInTheProgressDialogStopsTheRunAtOnce) {
  testing::HeldFileSystem disk(defaultFileSystem(), (tree_.path() / "b.htm").native());
  fileSystem_ = &disk;
  runJobs_ = 1;  // one file at a time: the held one is the last one started
  threePages();
  whileHeld(disk, [&] {
    // The dialog comes up after a moment, with the run as it stands: a.htm done, b.htm going.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return progressDialog() && progressDialog()->isVisible(); }, 60000));
    QDialog* dialog = progressDialog();
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), "轉換 3 個檔案");
    EXPECT_EQ(dialog->findChild<QLabel*>("files")->text(), "檔案: 1 / 3");
    EXPECT_EQ(dialog->findChild<QLabel*>("name")->text(), "正在轉換: b.htm");
    EXPECT_TRUE(dialog->findChild<QLabel*>("bytes")->text().startsWith("資料: 17 byte / "));
    EXPECT_GT(dialog->findChild<QProgressBar*>("bar")->value(), 0);
    auto* cancel = dialog->findChild<QPushButton*>("cancel");
    EXPECT_EQ(cancel->text(), "取消");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(dialog->findChild<QLabel*>("name")->text(), "正在停止…");
  });
  pressOk();
  ASSERT_TRUE(heldActionRan_);

  ASSERT_EQ(platform_.events, kReportedRun);
  EXPECT_EQ(lastMessage().text,
            "轉換已停止。\r已轉換 1 個檔案，略過 0 個，失敗 0 個，未處理 2 個。");
  EXPECT_EQ(lastMessage().details, "b.htm: 已停止");
  EXPECT_EQ(outputs(), std::set<std::string>{"a.htm"}) << "the file in progress leaves nothing";
  EXPECT_EQ(testing::readFile(tree_.path() / "1/a.htm"), "<p></p>\r\n");
  EXPECT_EQ(progressDialog(), nullptr) << "the dialog goes with the run";
  EXPECT_FALSE(okEnabled());
}

TEST_F(WindowRunTest, ClosingTheWindowStopsTheRunAndThenCloses) {
  testing::HeldFileSystem disk(defaultFileSystem(), (tree_.path() / "b.htm").native());
  fileSystem_ = &disk;
  runJobs_ = 1;  // one file at a time: the held one is the last one started
  threePages();
  whileHeld(disk, [&] {
    window().close();
    EXPECT_TRUE(window().isVisible()) << "the window waits for the run to end";
  });
  pressOk();
  ASSERT_TRUE(heldActionRan_);

  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(platform_.events, kSilentRun) << "no report for a window the user closed";
  EXPECT_EQ(outputs(), std::set<std::string>{"a.htm"});
}

TEST_F(WindowRunTest, InputDuringARunIsDroppedNotReplayed) {
  testing::HeldFileSystem disk(defaultFileSystem(), (tree_.path() / "a.htm").native());
  fileSystem_ = &disk;
  threePages();
  whileHeld(disk, [&] {
    tick("Check1", 1);
    replaceText("Text2", "other");
    QTest::keyClick(control("Text5"), Qt::Key_A);
    pressOk();
  });
  pressOk();
  ASSERT_TRUE(heldActionRan_);

  EXPECT_FALSE(control<QCheckBox>("Check1", 1)->isChecked());
  EXPECT_EQ(control<QLineEdit>("Text2")->text(), "1");
  EXPECT_EQ(platform_.events, kSilentRun) << "the OK pressed during the run did nothing";
  // Afterwards every control takes input as before, but OK, disabled by the run.
  EXPECT_FALSE(okEnabled());
  for (QWidget* w : window().findChildren<QWidget*>()) {
    if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_") && w != control("OK")) {
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }
  }
  tick("Check1", 1);
  EXPECT_TRUE(control<QCheckBox>("Check1", 1)->isChecked());
  EXPECT_TRUE(okEnabled());
}

TEST_F(WindowRunTest, ListsAreReadAgainAfterTheRun) {
  testing::HeldFileSystem disk(defaultFileSystem(), (tree_.path() / "a.htm").native());
  fileSystem_ = &disk;
  threePages();
  whileHeld(disk, [&] { tree_.file("late.htm"); });
  pressOk();

  EXPECT_EQ(entryNames(window().fileList()),
            (std::vector<std::string>{"a.htm", "b.htm", "c.htm", "late.htm"}));
  EXPECT_FALSE(control<FolderList>("Dir1")->findItems("1", Qt::MatchEndsWith).isEmpty())
      << "the new output folder is listed";
  EXPECT_EQ(outputs(), (std::set<std::string>{"a.htm", "b.htm", "c.htm"}))
      << "the run converted the list as shown when OK was pressed";
}

}  // namespace
}  // namespace htmlbatch

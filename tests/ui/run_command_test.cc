// Pressing OK on a real folder: the refusal, the confirmation and its texts, Cancel, the converted
// pages compared byte for byte with expected files, and the state OK and the pointer are left in.
// And the run command's engine side on its own thread: what it relays, in which order, and a stop.
#include "run_command.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cerrno>
#include <functional>
#include <iterator>
#include <set>

#include "control_lookup.h"
#include "fake_platform.h"
#include "file_list.h"
#include "folder_list.h"
#include "held_file_system.h"
#include "main_window.h"
#include "run_report.h"
#include "temp_folder.h"
#include "window_fixture.h"
#include "window_test_support.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only direct entries are listed, by file name, so nested folders add just their own name.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().native());
  return names;
}

// Output goes to the folder "1" inside the source folder, which is the output path the
// confirmation header shows by default.
class RunCommandTest : public WindowFixture {
 public:
  fs::path output() const { return tree_.path() / "1"; }
};

// fixture names a folder under HTMLBATCH_UI_FIXTURES holding source and expected. choose sets the
// window's controls before OK is pressed.
struct Scenario {
  const char* fixture;
  std::function<void(RunCommandTest&)> choose;
  // What the report after the run says in its details; empty: no report at all.
  QString notices{};
};

// Lets gtest print a parameter by its fixture name.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.fixture; }

class RunFixtureTest : public RunCommandTest, public ::testing::WithParamInterface<Scenario> {};

// Copies the fixture's sources into the source folder, runs with the confirmation answered OK,
// then checks output and sources.
TEST_P(RunFixtureTest, ConvertsTheListedPagesIntoTheOutputFolder) {
  const fs::path fixture = fs::path(HTMLBATCH_UI_FIXTURES) / GetParam().fixture;
  for (const auto& e : fs::directory_iterator(fixture / "source")) {
    fs::copy_file(e.path(), tree_.path() / e.path().filename());
  }
  GetParam().choose(*this);
  platform_.answers = {MessageAnswer::kOk};
  pressOk();

  const QString& notices = GetParam().notices;
  // One message is the confirmation alone; a second is the report that follows the run.
  ASSERT_EQ(platform_.messages.size(), notices.isEmpty() ? 1u : 2u);
  EXPECT_EQ(platform_.messages[0].buttons, MessageButtons::kOkPreviewCancel);
  if (!notices.isEmpty()) {
    EXPECT_EQ(platform_.messages[1].details, notices);
  }
  ASSERT_TRUE(fs::is_directory(output()));
  // The same names on both sides: no extra or missing output files, before the byte-by-byte
  // comparison.
  EXPECT_EQ(namesIn(output()), namesIn(fixture / "expected"));
  for (const auto& e : fs::directory_iterator(fixture / "expected")) {
    EXPECT_EQ(readBytes(output() / e.path().filename()), readBytes(e.path())) << e.path();
  }
  // The run must leave every source file exactly as it was copied in.
  for (const auto& e : fs::directory_iterator(fixture / "source")) {
    EXPECT_EQ(readBytes(tree_.path() / e.path().filename()), readBytes(e.path()))
        << "source changed: " << e.path().filename();
  }
}

// Each instance is named after its fixture string.
INSTANTIATE_TEST_SUITE_P(Fixtures, RunFixtureTest,
                         ::testing::Values(Scenario{"edit_lines",
                                                    [](RunCommandTest& test) {
                                                      // Comment removal, two replacement pairs, the second
                                                      // option of Option1 and a two-part insertion text
                                                      // with Return pressed between the parts. The
                                                      // fixture's expected files hold the result.
                                                      test.tick("Check1", 0);
                                                      test.tick("Check1", 4);
                                                      test.type("Text6", 0, "Hello");
                                                      test.type("Text7", 0, "Hi");
                                                      test.type("Text6", 1, "Hi");
                                                      test.type("Text7", 1, "Hey");
                                                      test.tick("Option1", 1);
                                                      test.type("Text5", kNoIndex, "<hr>");
                                                      QTest::keyClick(test.control("Text5"),
                                                                      Qt::Key_Return);
                                                      test.type("Text5", kNoIndex, "<p>end</p>");
                                                    }},
                                           Scenario{"restore_and_join",
                                                    [](RunCommandTest& test) {
                                                      // Restoring with keyword KEEP, combined with
                                                      // trimming and joining.
                                                      test.tick("Check1", 2);
                                                      test.type("Text3", kNoIndex, "KEEP");
                                                      test.tick("Check1", 1);
                                                    }}),
                         [](const auto& param) { return std::string(param.param.fixture); });

// The confirmation reads: title, source folder, output folder, then the edit list joined by \r.
// The first slot of that list is empty when comment removal is off, as "\r取代文字" shows. Restoring
// without a keyword and inserting without a chosen side are left out of the list.
TEST_F(RunCommandTest, SummaryTextsOfTheConfirmation) {
  for (const char* name : {"a.htm", "b.htm", "c.html"}) tree_.file(name);
  struct Case {
    const char* what;
    std::function<void()> choose;
    QString editList;
  } const cases[] = {
      {"trim and join only", [&] { tick("Check1", 1); }, "\r去除前後空白及不分行"},
      {"comments and replacement",
       [&] {
         tick("Check1", 0);
         tick("Check1", 4);
       },
       "去除註解內容\r取代文字"},
      {"every edit",
       [&] {
         for (int i : {0, 1, 2, 3, 4}) tick("Check1", i);
         type("Text3", kNoIndex, "K");
         type("Text5", kNoIndex, "x");
         tick("Option1", 0);
       },
       "去除註解內容\r去除前後空白及不分行\r去除符號<!--,恢復文字\r插入文字\r取代文字"},
      {"restore without keyword, insertion without side",
       [&] {
         tick("Check1", 2);
         tick("Check1", 4);
         type("Text5", kNoIndex, "x");
       },
       "\r取代文字"},
  };
  const QString folder = qs(tree_.path());
  for (const auto& c : cases) {
    // A new window for each case, so ticks from the previous case do not carry over. The recorded
    // messages are cleared too.
    window_.reset();
    platform_.messages.clear();
    c.choose();
    // Cancelling keeps these cases from running a conversion.
    platform_.answers = {MessageAnswer::kCancel};
    pressOk();
    ASSERT_EQ(platform_.messages.size(), 1u) << c.what;
    const auto& m = platform_.messages[0];
    EXPECT_EQ(m.title, "轉換 3 個檔案") << c.what;
    EXPECT_EQ(m.text,
              "轉換 3 個檔案\r由目錄: " + folder + "\r到目錄: " + folder + "/1\r" + c.editList)
        << c.what;
    EXPECT_EQ(m.icon, MessageIcon::kNone) << c.what;
    EXPECT_EQ(m.buttons, MessageButtons::kOkPreviewCancel) << c.what;
  }
}

// The output folder is named as typed, space included, and joined to the source path.
TEST_F(RunCommandTest, HeaderNamesTheOutputFolderAsTyped) {
  tree_.file("a.htm");
  replaceText("Text2", "out put");
  tick("Check1", 0);
  platform_.answers = {MessageAnswer::kCancel};
  pressOk();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_TRUE(platform_.messages[0].text.contains("\r到目錄: " + qs(tree_.path()) + "/out put\r"));
}

// A case-sensitive search alone, restoring without a keyword and inserting without a text are all
// no edit. OK is refused with a stop icon and only an OK button. Nothing is made, and OK stays
// enabled.
TEST_F(RunCommandTest, NoEditChosenIsRefused) {
  tree_.file("a.htm");
  tick("Check1", 3);   // the case-sensitive search alone is no edit
  tick("Check1", 2);   // restoring needs a keyword
  tick("Option1", 0);  // inserting needs a text
  pressOk();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "請選擇作用");
  EXPECT_EQ(platform_.messages[0].title, "轉換 1 個檔案");
  EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kStop);
  EXPECT_EQ(platform_.messages[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(platform_.events, std::vector<std::string>{"message"});
  EXPECT_FALSE(fs::exists(output()));
  EXPECT_TRUE(okEnabled());
}

// A cancelled confirmation shows only the message: no busy pointer, no output folder.
TEST_F(RunCommandTest, CancelChangesNothing) {
  tree_.file("a.htm", "Hello\r\n");
  tick("Check1", 0);
  platform_.answers = {MessageAnswer::kCancel};
  pressOk();
  EXPECT_EQ(platform_.events, std::vector<std::string>{"message"});
  EXPECT_FALSE(fs::exists(output()));
  EXPECT_TRUE(okEnabled());
}

// A run shows the busy pointer, then restores it. Afterwards only a check-box click or a folder
// change enables OK again.
TEST_F(RunCommandTest, OkIsDisabledAfterARunUntilACheckBoxClickOrAFolderChange) {
  tree_.file("a.htm", "a\r\n");
  tree_.folder("sub");
  tick("Check1", 0);
  pressOk();
  EXPECT_EQ(platform_.events, (std::vector<std::string>{"message", "busy", "default pointer"}));
  EXPECT_TRUE(fs::exists(output() / "a.htm"));
  EXPECT_FALSE(okEnabled());

  type("Text6", 0, "a");
  tick("Option1", 1);
  type("Text1", kNoIndex, ";*.txt");
  EXPECT_FALSE(okEnabled()) << "edits of the texts and options do not enable OK";
  pressOk();
  // Still the single confirmation from the first run: the disabled OK added nothing.
  EXPECT_EQ(platform_.messages.size(), 1u) << "a disabled OK runs nothing";

  tick("Check1", 3);
  EXPECT_TRUE(okEnabled()) << "a check-box click enables OK";

  // Runs again, so OK is disabled before the folder-change check.
  pressOk();
  EXPECT_FALSE(okEnabled());
  auto* dir1 = control<FolderList>("Dir1");
  dir1->setCurrentItem(dir1->findItems("sub", Qt::MatchEndsWith).front());
  QTest::keyClick(dir1, Qt::Key_Return);
  EXPECT_TRUE(okEnabled()) << "a folder change enables OK";
}

TEST_F(RunCommandTest, RunConvertsTheListAsShownWhenOkWasPressed) {
  tree_.file("a.htm", "a\r\n");
  tick("Check1", 0);
  // Building the window here reads the file list before late.htm exists.
  window();
  tree_.file("late.htm", "late\r\n");  // not in the list: the list is not refreshed
  pressOk();
  EXPECT_EQ(platform_.messages.at(0).title, "轉換 1 個檔案");
  EXPECT_EQ(namesIn(output()), std::set<std::string>{"a.htm"});
}

// "*.none" matches nothing, yet the run still confirms "轉換 0 個檔案" and makes an empty output
// folder. It still disables OK.
TEST_F(RunCommandTest, EmptyListCreatesTheOutputFolderAndNothingElse) {
  tree_.file("a.txt");
  tick("Check1", 1);
  replaceText("Text1", "*.none");
  pressOk();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "轉換 0 個檔案");
  EXPECT_TRUE(platform_.messages[0].text.startsWith("轉換 0 個檔案\r"));
  ASSERT_TRUE(fs::is_directory(output()));
  EXPECT_TRUE(fs::is_empty(output()));
  EXPECT_FALSE(okEnabled());
}

// The parent folder is missing, so making the output folder fails. The busy pointer is restored
// before the failure message, no folder is left behind and the source is untouched.
TEST_F(RunCommandTest, PointerIsRestoredWhenTheOutputFolderCannotBeCreated) {
  tree_.file("a.htm", "a\r\n");
  tick("Check1", 0);
  replaceText("Text2", "missing/out");  // its parent does not exist
  pressOk();
  EXPECT_EQ(platform_.events,
            (std::vector<std::string>{"message", "busy", "default pointer", "message"}))
      << "the pointer is restored before the report";
  EXPECT_FALSE(fs::exists(tree_.path() / "missing"));
  EXPECT_FALSE(okEnabled());
  EXPECT_EQ(readBytes(tree_.path() / "a.htm"), "a\r\n");
}

// "." names the source folder itself as output. The source must still hold its comment afterwards.
TEST_F(RunCommandTest, OutputFolderNamingTheSourceFolderLeavesSourcesWhole) {
  tree_.file("a.htm", "a<!--x-->b\r\n");
  tick("Check1", 0);
  replaceText("Text2", ".");
  pressOk();
  EXPECT_EQ(readBytes(tree_.path() / "a.htm"), "a<!--x-->b\r\n");
  EXPECT_FALSE(okEnabled());
}

// Everything a run command emits, in the order it came.
struct RunLog {
  // sized and progressed keep only the latest value. fileDone and finished are appended, so events
  // keeps their order.
  explicit RunLog(RunCommand& run) {
    QObject::connect(&run, &RunCommand::sized, [this](quint64 total) { sized = total; });
    QObject::connect(&run, &RunCommand::progressed, [this](quint64 done) { bytesDone = done; });
    QObject::connect(&run, &RunCommand::fileDone, [this](const FileReport& r) {
      events.push_back(r.name.native() + ": " + describe(r.outcome));
    });
    QObject::connect(&run, &RunCommand::finished, [this] { events.push_back("finished"); });
  }
  quint64 sized = 0;
  quint64 bytesDone = 0;
  std::vector<std::string> events;
};

// b.htm does not exist and is reported skipped in its list position. The total is 10 bytes for
// "<p>a</p>\r\n" plus 600 × 1024 for c.htm, and b adds nothing.
TEST(RunCommandThreadTest, RelaysEveryOutcomeInListOrderThenTheEnd) {
  testing::TempFolder folder;
  testing::writeFile(folder / "a.htm", "<p>a</p>\r\n");
  testing::writeFile(folder / "c.htm", std::string(600 * 1024, 'c'));  // several reads
  ConversionOptions options;
  options.removeCommentContent = true;
  // Output goes into folder/1, as the entries check below shows.
  RunCommand run(options, folder.path(), {"a.htm", "b.htm", "c.htm"});
  RunLog log(run);
  run.start();
  run.waitForFinished();

  EXPECT_EQ(log.events,
            (std::vector<std::string>{"a.htm: converted", "b.htm: skipped: no such file",
                                      "c.htm: converted", "finished"}));
  EXPECT_TRUE(run.isFinished());
  EXPECT_FALSE(run.result().stopped);
  EXPECT_EQ(log.sized, 10u + 600 * 1024);
  EXPECT_EQ(log.bytesDone, log.sized) << "the last progress counts every byte read";
  EXPECT_EQ(testing::entriesOf(folder / "1"), (std::set<std::string>{"a.htm", "c.htm"}));
}

// With one worker, the run blocks on b.htm while a.htm is done and c.htm has not started. Stopping
// then yields b as stopped, no event at all for c, and only a.htm written, "x\r\n" trimmed and
// joined into "x ".
TEST(RunCommandThreadTest, StopLeavesTheFileInProgressAndTheRestUndone) {
  testing::TempFolder folder;
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) testing::writeFile(folder / name, "x\r\n");
  testing::HeldFileSystem disk(defaultFileSystem(), (folder / "b.htm").native());
  ConversionOptions options;
  options.trimAndJoin = true;
  // One file at a time: the held one is the last one started.
  RunCommand run(options, folder.path(), {"a.htm", "b.htm", "c.htm"}, disk, 1);
  RunLog log(run);
  run.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return disk.reached(); }, 60000));
  // Stop comes before release, so the held read cannot let b.htm finish first.
  run.stop();
  disk.release();
  run.waitForFinished();

  EXPECT_EQ(log.events, (std::vector<std::string>{"a.htm: converted",
                                                  "b.htm: stopped: not converted", "finished"}));
  EXPECT_TRUE(run.result().stopped);
  EXPECT_EQ(testing::entriesOf(folder / "1"), std::set<std::string>{"a.htm"});
  EXPECT_EQ(testing::readFile(folder / "1/a.htm"), "x ");
}

// The first make-folder call fails with EROFS. The run ends with no file event: the error sits in
// the result, and no output folder exists.
TEST(RunCommandThreadTest, OutputFolderThatCannotBeMadeEndsTheRunAtOnce) {
  testing::TempFolder folder;
  testing::writeFile(folder / "a.htm", "x\r\n");
  testing::FaultyFileSystem disk(defaultFileSystem());
  disk.failCall(testing::FsCall::kMakeFolder, 1, EROFS);
  ConversionOptions options;
  options.trimAndJoin = true;
  RunCommand run(options, folder.path(), {"a.htm"}, disk);
  RunLog log(run);
  run.start();
  run.waitForFinished();
  EXPECT_EQ(log.events, std::vector<std::string>{"finished"});
  EXPECT_EQ(run.result().outputFolderError, EROFS);
  EXPECT_FALSE(fs::exists(folder / "1"));
}

}  // namespace
}  // namespace htmlbatch

// The preview window through the real window on real folders: OK, then 預覽(&P)… in the
// confirmation (the fake platform answers kPreview), then the preview window as a user meets it.
// Each file's verdict, encoding and coloured diff; the arrows, Escape and 關閉; 開始轉換 running
// exactly what was previewed, byte for byte as htmlbatch-cli does; nothing written before it,
// mtimes included; a long preview's 取消; and every control with a name for a screen reader.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "accessible_walk.h"
#include "child_process.h"
#include "held_file_system.h"
#include "preview_text.h"
#include "preview_window.h"
#include "window_fixture.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;

// Everything under root as it stands: each entry's kind, size, bytes (of files), link target and
// modification time in nanoseconds. Two equal listings mean nothing was made, changed or touched.
std::map<std::string, std::string> treeState(const fs::path& root) {
  std::map<std::string, std::string> state;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    struct stat st{};
    ::lstat(it->path().c_str(), &st);
    std::string entry = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                        std::to_string(st.st_mtim.tv_sec) + "." +
                        std::to_string(st.st_mtim.tv_nsec);
    if (it->is_symlink()) {
      entry += " -> " + fs::read_symlink(it->path()).native();
    } else if (it->is_regular_file()) {
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      entry += " " + bytes.str();
    }
    state[fs::relative(it->path(), root).native()] = entry;
  }
  return state;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class PreviewWindowTest : public WindowFixture {
 protected:
  // The edit every test previews: the first "cat" of each line becomes "dog".
  void chooseReplaceCat() {
    tick("Check1", 4);
    type("Text6", 0, "cat");
    type("Text7", 0, "dog");
  }

  // Runs action on the preview window once it is up (OK must be pressed after this).
  void onPreview(std::function<void(PreviewWindow&)> action) {
    auto* poll = new QTimer(&window());
    QObject::connect(poll, &QTimer::timeout, [this, poll, action] {
      auto* preview = window().findChild<PreviewWindow*>();
      if (preview == nullptr || !preview->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      previewSeen_ = true;
      action(*preview);
    });
    poll->start(1);
  }

  // Presses OK and answers the confirmation with 預覽.
  void pressOkForPreview() {
    platform_.answers = {MessageAnswer::kPreview};
    pressOk();
  }

  static QListWidget* files(PreviewWindow& w) { return w.findChild<QListWidget*>("previewFiles"); }

  // Waits until the selected file's diff is on display.
  static void waitForDiff(PreviewWindow& w) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.shownDiff().startsWith("正在比較"); }, 60000));
  }

  // Four pages: UTF-8 that changes, Big5 that changes, one unchanged, one skipped (its output
  // would stand on its source).
  void fourPages() {
    tree_.file("a.htm", "<p>貓 cat</p>\r\nkeep\r\n<p>cat</p>\r\n");
    tree_.file("b.htm",
               "<meta charset=\"big5\">\r\n<p>\xA4\xA4\xA4\xE5 cat</p>\r\n");  // 中文 in Big5
    tree_.file("c.htm", "<p>nothing to change</p>\r\n");
    tree_.file("d.htm", "<p>cat</p>\r\n");
    tree_.folder("1");
    fs::create_symlink(tree_.path() / "d.htm", tree_.path() / "1" / "d.htm");
  }

  bool previewSeen_ = false;
};

// The encoding's reason names what the detector read, whether its pick was taken or not.
TEST(PreviewTextTest, TheEncodingSaysWhatTheDetectorRead) {
  FilePreview taken;
  taken.report.encoding = "GBK";
  taken.report.encodingReason = EncodingReason::kDetected;
  taken.report.detection = {"GB18030", 62};
  EXPECT_EQ(encodingText(taken), "GBK，依編碼偵測（偵測為 GB18030，信心 62）");
  FilePreview kept;
  kept.report.encoding = "CP950";
  kept.report.encodingReason = EncodingReason::kDefault;
  kept.report.detection = {"ISO-8859-1", 45};
  EXPECT_EQ(encodingText(kept), "CP950，用預設字元集（偵測為 ISO-8859-1，信心 45，未採用）");
}

TEST_F(PreviewWindowTest, ShowsEachVerdictAndAColouredDecodedDiffAndEscapeWritesNothing) {
  fourPages();
  chooseReplaceCat();
  const auto before = treeState(tree_.path());
  onPreview([&](PreviewWindow& w) {
    EXPECT_EQ(w.windowTitle(), "預覽變更 — " + qs(tree_.path()));
    EXPECT_EQ(w.windowModality(), Qt::WindowModal);
    EXPECT_EQ(w.findChild<QLabel*>("previewCounts")->text(),
              "2 個檔案會變更，1 個不變，1 個略過");
    QListWidget* list = files(w);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), "a.htm\n會變更 2 行\nUTF-8，內容是有效的 UTF-8");
    EXPECT_EQ(list->item(1)->text(), "b.htm\n會變更 1 行\nCP950，依網頁的宣告");
    EXPECT_EQ(list->item(2)->text(), "c.htm\n不變\nUTF-8，內容是有效的 UTF-8");
    EXPECT_TRUE(list->item(3)->text().startsWith("d.htm\n略過: 輸出會覆蓋來源檔"))
        << list->item(3)->text().toStdString();
    EXPECT_EQ(w.focusWidget(), list) << "the arrows move through the files at once";
    EXPECT_TRUE(w.findChild<QPushButton*>("previewStart")->isDefault());

    // The first file's diff: both sides' line numbers, removed then added, context kept.
    waitForDiff(w);
    const QString a = w.shownDiff();
    EXPECT_TRUE(a.contains("1\t\t-<p>貓 cat</p>")) << a.toStdString();
    EXPECT_TRUE(a.contains("\t1\t+<p>貓 dog</p>")) << a.toStdString();
    EXPECT_TRUE(a.contains("2\t2\t keep")) << a.toStdString();
    const QString html = w.findChild<QTextEdit*>("previewDiff")->toHtml();
    EXPECT_TRUE(html.contains("#a40000") && html.contains("#11620f") && html.contains("#6e6e6e"))
        << "removed red, added green, kept grey";

    // Down: the Big5 page, its Chinese text decoded.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    waitForDiff(w);
    EXPECT_TRUE(w.shownDiff().contains("-<p>中文 cat</p>")) << w.shownDiff().toStdString();
    EXPECT_TRUE(w.shownDiff().contains("+<p>中文 dog</p>")) << w.shownDiff().toStdString();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(w.shownDiff(), "這個檔案轉換後和原檔相同。");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(w.shownDiff().startsWith("略過: 輸出會覆蓋來源檔")) << w.shownDiff().toStdString();
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 2);

    // Every control has a name a screen reader speaks.
    const auto elements = interactiveElements(&w);
    EXPECT_EQ(namelessElements(elements), QStringList{});
    QStringList names;
    for (const AccessibleElement& e : elements) names << e.name;
    for (const char* name : {"檔案", "變更內容", "開始轉換", "關閉"}) {
      EXPECT_TRUE(names.contains(name)) << name << " in " << names.join(", ").toStdString();
    }

    QTest::keyClick(list, Qt::Key_Escape);
  });
  pressOkForPreview();
  EXPECT_TRUE(previewSeen_);
  EXPECT_EQ(platform_.events, std::vector<std::string>{"message"}) << "no run, no report";
  EXPECT_EQ(platform_.messages[0].buttons, MessageButtons::kOkPreviewCancel);
  EXPECT_EQ(treeState(tree_.path()), before) << "the preview wrote";
  EXPECT_FALSE(window().findChild<PreviewWindow*>()) << "the window is gone";
  EXPECT_TRUE(okEnabled()) << "nothing ran";
}

// 關閉 and Escape both return to the window with nothing written; the window stays usable.
TEST_F(PreviewWindowTest, CloseAndEscapeReturnWithNothingWritten) {
  fourPages();
  chooseReplaceCat();
  const auto before = treeState(tree_.path());
  const std::function<void(PreviewWindow&)> ways[] = {
      [](PreviewWindow& w) { QTest::mouseClick(w.findChild<QPushButton*>("previewClose"), Qt::LeftButton); },
      [](PreviewWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); },
  };
  for (const auto& leave : ways) {
    onPreview(leave);
    previewSeen_ = false;
    pressOkForPreview();
    EXPECT_TRUE(previewSeen_);
    EXPECT_EQ(treeState(tree_.path()), before) << "the preview wrote";
  }
}

// Closing the main window while the preview is shown closes both, with nothing written.
TEST_F(PreviewWindowTest, ClosingTheWindowDuringThePreviewClosesBothWithNothingWritten) {
  fourPages();
  chooseReplaceCat();
  const auto before = treeState(tree_.path());
  onPreview([&](PreviewWindow&) { window().close(); });
  pressOkForPreview();
  EXPECT_TRUE(previewSeen_);
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(platform_.events, std::vector<std::string>{"message"}) << "no run, no report";
  EXPECT_EQ(treeState(tree_.path()), before);
}

// Return presses 開始轉換: the run writes exactly what htmlbatch-cli writes for the same edit, and
// reports as a run does (here the skipped page).
TEST_F(PreviewWindowTest, StartWritesWhatTheCliWrites) {
  fourPages();
  ScopedFolder copy;
  for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm"}) {
    fs::copy_file(tree_.path() / name, copy.path() / name);
  }
  chooseReplaceCat();
  onPreview([&](PreviewWindow& w) { QTest::keyClick(files(w), Qt::Key_Return); });
  pressOkForPreview();
  EXPECT_TRUE(previewSeen_);
  const testing::ChildResult cli = testing::runProgram(
      HTMLBATCH_CLI, {"--replace", "cat", "dog", copy.path().native()}, false);
  ASSERT_TRUE(cli.exited) << cli.errorText;
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
    ASSERT_TRUE(fs::exists(tree_.path() / "1" / name)) << name;
    EXPECT_EQ(readFile(tree_.path() / "1" / name), readFile(copy.path() / "1" / name)) << name;
  }
  EXPECT_TRUE(fs::is_symlink(tree_.path() / "1" / "d.htm")) << "the skipped page stays skipped";
  ASSERT_EQ(platform_.messages.size(), 2u) << "the run's report";
  EXPECT_TRUE(platform_.messages[1].details.contains("d.htm: 輸出會覆蓋來源檔"));
  EXPECT_FALSE(okEnabled()) << "OK ends disabled, as after every run";
}

// A huge page shows its verdict and its first changes, with a line saying how many more; a
// joined output is one added line.
TEST_F(PreviewWindowTest, AHugePageShowsItsFirstChangesAndAJoinedOutputIsOneLine) {
  std::string page;
  const int changes = 3 * static_cast<int>(kShownDiff.changes);
  for (int i = 0; i < 10 * changes; ++i) page += (i % 10 == 5 ? "cat " : "line ") + std::to_string(i) + "\r\n";
  tree_.file("big.htm", page);
  chooseReplaceCat();
  onPreview([&](PreviewWindow& w) {
    EXPECT_EQ(files(w)->item(0)->text().section('\n', 1, 1), QString("會變更 %1 行").arg(changes));
    waitForDiff(w);
    EXPECT_TRUE(w.shownDiff().contains(
        QString("還有 %1 處變更未顯示").arg(changes - static_cast<int>(kShownDiff.changes))))
        << w.shownDiff().right(200).toStdString();
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  pressOkForPreview();
  EXPECT_TRUE(previewSeen_);

  tick("Check1", 4);  // off again
  tick("Check1", 1);  // trim and join
  tree_.file("big.htm", "  <p>a</p>  \r\n  <p>b</p>\r\n");
  previewSeen_ = false;
  onPreview([&](PreviewWindow& w) {
    waitForDiff(w);
    const QStringList lines = w.shownDiff().split('\n');
    EXPECT_EQ(lines.filter(QRegularExpression("^\\t\\d+\\t\\+")).size(), 1) << w.shownDiff().toStdString();
    EXPECT_TRUE(w.shownDiff().contains("\t1\t+<p>a</p>")) << w.shownDiff().toStdString();
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  pressOkForPreview();
  EXPECT_TRUE(previewSeen_);
}

// A preview that lasts shows its progress; 取消 returns to the window with nothing written and no
// preview window.
TEST_F(PreviewWindowTest, CancelOfALongPreviewReturnsWithNothingWritten) {
  testing::HeldFileSystem disk(defaultFileSystem(), (tree_.path() / "b.htm").native());
  fileSystem_ = &disk;
  fourPages();
  chooseReplaceCat();
  const auto before = treeState(tree_.path());
  bool cancelled = false;
  auto* poll = new QTimer(&window());
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    if (!disk.reached()) return;
    auto* progress = window().findChild<QProgressDialog*>("PreviewProgress");
    if (progress == nullptr || !progress->isVisible()) return;  // shown after a moment
    poll->stop();
    EXPECT_EQ(progress->windowTitle(), "預覽變更 — " + qs(tree_.path()));
    EXPECT_EQ(namelessElements(interactiveElements(progress)), QStringList{});
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "取消");
    QTest::mouseClick(cancel, Qt::LeftButton);
    cancelled = true;
    disk.release();
  });
  poll->start(1);
  onPreview([](PreviewWindow& w) { w.reject(); });
  pressOkForPreview();
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(previewSeen_) << "a cancelled preview shows no window";
  EXPECT_EQ(treeState(tree_.path()), before);
  EXPECT_TRUE(okEnabled());
}

}  // namespace
}  // namespace htmlbatch

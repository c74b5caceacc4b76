// A run over a 1.5 GB page through the real window on a real X11 server (live_run_check.sh starts
// it under xvfb-run): the window is repainted while the run goes, the progress dialog's 取消 stops
// the run, the report says so, and every output is whole or absent. When HTMLBATCH_SHOT_DIR is set,
// screenshots of the progress dialog and of the report are saved there.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <string>

#include "control_lookup.h"
#include "fault_site.h"
#include "interface_language.h"
#include "main_window.h"
#include "preview_window.h"
#include "qt_platform.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kLargePageBytes = 1536ull * 1024 * 1024;

void writeLargePage(const fs::path& path) {
  const std::string line = "<p>a line of a large page, <cat> in it</p>\r\n";
  std::string block;
  while (block.size() < (1 << 20)) block += line;
  std::ofstream out(path, std::ios::binary);
  for (std::uint64_t written = 0; written < kLargePageBytes; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  ASSERT_TRUE(out.good());
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

QImage screenImage() {
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
      QImage::Format_RGB32);
}

void saveScreen(const char* name) {
  const QByteArray folder = qgetenv("HTMLBATCH_SHOT_DIR");
  if (!folder.isEmpty()) screenImage().save(QString::fromLocal8Bit(folder) + "/" + name);
}

// The share of the window's pixels outside the dialog that the screen shows otherwise than the
// window draws itself: near 0 when the window was repainted after the confirmation went away.
double shareUnlikeTheWindow(QWidget& window, const QDialog& dialog) {
  const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage screen = screenImage();
  const QPoint origin = window.mapToGlobal(QPoint(0, 0));
  int compared = 0, unlike = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QPoint at = origin + QPoint(x, y);
      if (dialog.frameGeometry().contains(at) || !screen.rect().contains(at)) continue;
      ++compared;
      if (drawn.pixel(x, y) != screen.pixel(at)) ++unlike;
    }
  }
  return compared == 0 ? 1.0 : static_cast<double>(unlike) / compared;
}

TEST(LiveRunTest, WindowRepaintsAndCancelStopsARunOverALargePage) {
  testing::FaultSite site;  // in memory where the machine has it
  site.write("a.htm", "<p>small <cat></p>\r\n");
  writeLargePage(site.site() / "big.htm");
  if (HasFatalFailure()) return;
  const std::uintmax_t largePageBytes = fs::file_size(site.site() / "big.htm");
  CurrentFolder cwd(site.site());

  QtPlatform platform;
  MainWindow window(platform);
  platform.setOwner(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* replace = findControl<QCheckBox>(&window, "Check1", 4);
  QTest::mouseClick(replace, Qt::LeftButton, {}, QPoint(6, replace->height() / 2));
  QTest::keyClicks(findControl<QLineEdit>(&window, "Text6", 0), "<cat>");
  QTest::keyClicks(findControl<QLineEdit>(&window, "Text7", 0), "<dog>");
  PaintCounter painted(&window);

  // The user, step by step: confirms, watches the progress, presses 取消, reads the report.
  enum class Step { kConfirm, kProgress, kReport, kDone } step = Step::kConfirm;
  QString reportText;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    auto* dialog = window.findChild<QDialog*>("RunProgress");
    if (step == Step::kConfirm && box) {
      EXPECT_EQ(box->button(QMessageBox::Ok)->text(), "確定");
      EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), "取消");
      step = Step::kProgress;
      box->button(QMessageBox::Ok)->click();
    } else if (step == Step::kProgress && dialog && dialog->isVisible()) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      const int before = painted.paints;
      window.update();
      EXPECT_TRUE(QTest::qWaitFor([&] { return painted.paints > before; }, 5000))
          << "the window paints while the run goes";
      QTest::qWait(200);  // for the X server to show what was painted
      EXPECT_LT(shareUnlikeTheWindow(window, *dialog), 0.02)
          << "the screen shows the window, not what stood over it";
      saveScreen("progress_dialog.png");
      EXPECT_TRUE(dialog->isVisible()) << "the run went on all the while";
      step = Step::kReport;
      QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    } else if (step == Step::kReport && box) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
      QTest::qWait(200);
      saveScreen("report.png");
      reportText = box->text();
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      step = Step::kDone;
      box->button(QMessageBox::Ok)->click();
    }
  });
  user.start(20);
  QTest::mouseClick(findControl<QPushButton>(&window, "OK"), Qt::LeftButton);
  user.stop();

  ASSERT_EQ(step, Step::kDone) << "the run ended before its progress dialog could be used";
  EXPECT_TRUE(reportText.startsWith("轉換已停止。\n已轉換 1 個檔案")) << reportText.toStdString();
  EXPECT_EQ(testing::entriesOf(site.site() / "1"), std::set<std::string>{"a.htm"})
      << "the page in progress leaves nothing";
  EXPECT_EQ(testing::readFile(site.site() / "1/a.htm"), "<p>small <dog></p>\r\n");
  EXPECT_EQ(fs::file_size(site.site() / "big.htm"), largePageBytes);
}

// The preview window on the real screen, over a UTF-8 page and a Big5 page that change, one that
// does not and one that is skipped: reached through the real confirmation's 預覽(&P)…, its
// screenshot saved as preview.png, closed with Escape, nothing written.
TEST(LivePreviewTest, PreviewWindowIsDrawnWithVerdictsAndADecodedDiff) {
  testing::FaultSite site;
  site.write("a-utf8.htm", "<html>\r\n<p>我的貓 cat 在這裡</p>\r\n<p>keep</p>\r\n<p>cat</p>\r\n");
  // 中文網頁 in Big5, declared so.
  site.write("b-big5.htm",
             "<meta charset=\"big5\">\r\n<p>\xA4\xA4\xA4\xE5\xBA\xF4\xAD\xB6 cat</p>\r\n");
  site.write("c-same.htm", "<p>nothing to change</p>\r\n");
  site.write("d-skip.htm", "<p>cat</p>\r\n");
  fs::create_directories(site.site() / "1");
  fs::create_symlink(site.site() / "d-skip.htm", site.site() / "1" / "d-skip.htm");
  CurrentFolder cwd(site.site());

  QtPlatform platform;
  MainWindow window(platform);
  platform.setOwner(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* replace = findControl<QCheckBox>(&window, "Check1", 4);
  QTest::mouseClick(replace, Qt::LeftButton, {}, QPoint(6, replace->height() / 2));
  QTest::keyClicks(findControl<QLineEdit>(&window, "Text6", 0), "cat");
  QTest::keyClicks(findControl<QLineEdit>(&window, "Text7", 0), "dog");

  bool shot = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    auto* preview = window.findChild<PreviewWindow*>();
    if (box) {
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == "預覽(&P)…") b->click();
      }
    } else if (preview && preview->isVisible() && !shot) {
      shot = true;
      ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
      preview->findChild<QListWidget*>("previewFiles")->setCurrentRow(1);  // the Big5 page
      ASSERT_TRUE(QTest::qWaitFor([&] { return preview->shownDiff().contains("中文網頁"); }, 60000))
          << preview->shownDiff().toStdString();
      QTest::qWait(300);  // for the X server to show what was painted
      saveScreen("preview.png");
      QTest::keyClick(preview, Qt::Key_Escape);
    }
  });
  user.start(20);
  QTest::mouseClick(findControl<QPushButton>(&window, "OK"), Qt::LeftButton);
  user.stop();
  EXPECT_TRUE(shot);
  EXPECT_EQ(testing::entriesOf(site.site() / "1"), std::set<std::string>{"d-skip.htm"});
}

}  // namespace
}  // namespace htmlbatch

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  htmlbatch::installQtTranslations(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The real message box and busy pointer on the offscreen platform, with Qt's own texts in
// Traditional Chinese as test_main.cc installs them.
#include "qt_platform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace htmlbatch {
namespace {

// Runs inspect on the message box once it is up, then lets answer close it.
MessageAnswer withBox(QtPlatform& platform, const QString& text, MessageButtons buttons,
                      MessageIcon icon, std::function<void(QMessageBox&)> inspectAndAnswer) {
  // Queues the inspection for once the event loop turns, which happens inside the message box's
  // own modal loop. The lambda captures inspectAndAnswer by reference, so it relies on running
  // before withBox returns. ASSERT_NE inside the lambda leaves only the lambda, not the test.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    inspectAndAnswer(*box);
  });
  // Every box shown through withBox gets the same title, "轉換 1 個檔案", so the tests below can check
  // it.
  return platform.messageBox(text, buttons, icon, "轉換 1 個檔案");
}

// Each lone \r becomes \n, so "a\rb\r\rc" shows as three lines with a blank one between b and c.
TEST(QtPlatformTest, MessageBoxShowsCrAsLineBreaks) {
  QWidget owner;
  QtPlatform platform;
  platform.setOwner(&owner);
  const MessageAnswer answer = withBox(
      platform, "a\rb\r\rc", MessageButtons::kOkCancel, MessageIcon::kNone, [&](QMessageBox& box) {
        EXPECT_EQ(box.text(), "a\nb\n\nc");
        EXPECT_EQ(box.windowTitle(), "轉換 1 個檔案");
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        // The owner given to setOwner becomes the box's parent widget.
        EXPECT_EQ(box.parentWidget(), &owner);
        box.button(QMessageBox::Ok)->click();
      });
  EXPECT_EQ(answer, MessageAnswer::kOk);
}

// With no owner set, rejecting the box (as its close button or Escape does) still yields kCancel.
TEST(QtPlatformTest, ClosingTheConfirmationAnswersCancel) {
  QtPlatform platform;
  const MessageAnswer answer = withBox(platform, "x", MessageButtons::kOkCancel, MessageIcon::kNone,
                                       [](QMessageBox& box) { box.reject(); });
  EXPECT_EQ(answer, MessageAnswer::kCancel);
}

// The run's confirmation: 確定, 預覽(&P)… and 取消; Alt+P answers kPreview, 確定 stays the default,
// Escape still cancels.
TEST(QtPlatformTest, ConfirmationWithPreviewAnswersEachButton) {
  QtPlatform platform;
  struct Case {
    const char* what;
    std::function<void(QMessageBox&)> press;
    MessageAnswer answer;
  };
  const Case cases[] = {
      {"預覽(&P)…",
       [](QMessageBox& box) {
         // Clicks only the button whose text matches. If none matches, nothing is pressed and the
         // done(-1) fallback closes the box, so the answer check fails instead of hanging.
         for (QAbstractButton* b : box.buttons()) {
           if (b->text() != "預覽(&P)…") continue;
           EXPECT_EQ(b->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));
           b->click();
         }
       },
       MessageAnswer::kPreview},
      {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
       MessageAnswer::kOk},
      {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
       MessageAnswer::kCancel},
  };
  for (const Case& c : cases) {
    const MessageAnswer answer =
        withBox(platform, "x", MessageButtons::kOkPreviewCancel, MessageIcon::kNone,
                [&](QMessageBox& box) {
                  // 預覽 is not among the standard buttons: only Ok and Cancel are, so the preview
                  // button is an added one.
                  EXPECT_EQ(box.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
                  QStringList texts;
                  for (QAbstractButton* b : box.buttons()) texts << b->text();
                  EXPECT_TRUE(texts.contains("預覽(&P)…")) << texts.join(",").toStdString();
                  c.press(box);
                  // A key the box did not take must not leave the test waiting for ever.
                  QTimer::singleShot(0, &box, [&box] { box.done(-1); });
                });
    EXPECT_EQ(answer, c.answer) << c.what;
  }
}

// The refusal offers a single choice, so even a rejected box answers kOk.
TEST(QtPlatformTest, RefusalHasTheStopIconAndOnlyOk) {
  QtPlatform platform;
  const MessageAnswer answer = withBox(platform, "請選擇作用", MessageButtons::kOk,
                                       MessageIcon::kStop, [](QMessageBox& box) {
                                         EXPECT_EQ(box.icon(), QMessageBox::Critical);
                                         EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
                                         box.reject();
                                       });
  EXPECT_EQ(answer, MessageAnswer::kOk);
}

TEST(QtPlatformTest, ReportShowsItsDetailsInAScrollingAreaAtOnce) {
  QWidget owner;
  QtPlatform platform;
  platform.setOwner(&owner);
  QString details;
  // 200 lines, each ending in \r, which the box must show with \n as line breaks.
  for (int i = 0; i < 200; ++i) details += QString("p%1.htm: 無法讀取\r").arg(i);
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    // The \r in the main text also becomes a line break.
    EXPECT_EQ(box->text(), "部分檔案沒有轉換。\n已轉換 1 個檔案");
    EXPECT_EQ(box->detailedText(), QString(details).replace('\r', '\n'));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->parentWidget(), &owner);
    auto* area = box->findChild<QTextEdit*>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisible()) << "the details are shown without a click";
    // A maximum above zero means the 200 lines are taller than the visible area.
    EXPECT_TRUE(area->verticalScrollBar()->maximum() > 0) << "200 lines scroll";
    box->accept();
  });
  // The title names 201 files, unlike the one withBox uses. The return value is not needed because
  // the box is only accepted.
  platform.messageBoxWithDetails("部分檔案沒有轉換。\r已轉換 1 個檔案", details,
                                 MessageIcon::kWarning, "轉換 201 個檔案");
}

// Relies on the Traditional Chinese translator that test_main.cc installs for Qt's own button
// texts.
TEST(QtPlatformTest, StandardButtonsReadInTraditionalChinese) {
  QtPlatform platform;
  withBox(platform, "x", MessageButtons::kOkCancel, MessageIcon::kNone, [](QMessageBox& box) {
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "確定");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "取消");
    box.reject();
  });
}

TEST(QtPlatformTest, BusyPointerIsRestored) {
  QtPlatform platform;
  platform.setBusyPointer(true);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // A second true does not push another cursor, so a single false removes the override entirely.
  platform.setBusyPointer(true);  // nested calls do not stack
  platform.setBusyPointer(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// "\r\n" counts as one break, not two, and a trailing \r still becomes a trailing \n.
TEST(QtPlatformTest, ShownTextBreaksLinesAtEachCr) {
  EXPECT_EQ(shownMessageText("a\rb\r\nc\r"), "a\nb\nc\n");
}

}  // namespace
}  // namespace htmlbatch

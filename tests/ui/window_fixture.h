// The base of the window tests: a temporary folder tree made the process's current folder, the
// recording fake platform, the file system runs go through, and the window, made on first use so
// a test can fill the tree and choose the folder it starts in and the file system first; and the
// user's hand on its controls.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

#include "control_lookup.h"
#include "fake_platform.h"
#include "main_window.h"
#include "window_test_support.h"

namespace htmlbatch {

class WindowFixture : public ::testing::Test {
 public:  // scenarios outside the test class drive the window through these
  MainWindow& window() {
    if (!window_) {
      window_ = std::make_unique<MainWindow>(platform_, startFolder_, *fileSystem_);
      window_->setRunJobs(runJobs_);
      window_->show();
    }
    return *window_;
  }

  // The control with this designer name (and index, for arrays); a test failure when missing.
  template <typename W = QWidget>
  W* control(const char* name, int index = kNoIndex) {
    W* w = findControl<W>(&window(), name, index);
    EXPECT_NE(w, nullptr) << name << " " << index;
    return w;
  }

  // Clicks a check box or option button on its indicator, as a user does.
  void tick(const char* name, int index) {
    QWidget* w = control(name, index);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
  }
  void type(const char* name, int index, const QString& text) {
    QTest::keyClicks(control(name, index), text);
  }
  void replaceText(const char* name, const QString& text) {
    auto* box = control<QLineEdit>(name);
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  void pressOk() { QTest::mouseClick(control("OK"), Qt::LeftButton); }
  bool okEnabled() { return control("OK")->isEnabled(); }

 protected:
  ScopedFolder tree_;
  CurrentFolder cwd_{tree_.path()};
  FakePlatform platform_;
  std::filesystem::path startFolder_;  // empty: the process's current folder
  FileSystem* fileSystem_ = &defaultFileSystem();
  int runJobs_ = 0;  // files a run converts at once; 0: one per core
  std::unique_ptr<MainWindow> window_;
};

}  // namespace htmlbatch

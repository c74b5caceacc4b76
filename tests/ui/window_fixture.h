// The base of the window tests: a temporary folder tree made the process's current folder, the
// recording fake platform, and the window, made on first use so a test can fill the tree first (and
// choose the folder it starts in).
#pragma once

#include <gtest/gtest.h>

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
      window_ = std::make_unique<MainWindow>(platform_, startFolder_);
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

 protected:
  ScopedFolder tree_;
  CurrentFolder cwd_{tree_.path()};
  FakePlatform platform_;
  std::filesystem::path startFolder_;  // empty: the process's current folder
  std::unique_ptr<MainWindow> window_;
};

}  // namespace htmlbatch

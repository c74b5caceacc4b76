// Keeps a window from taking user input while it lives. Mouse, keyboard, wheel, touch, drops and
// shortcuts aimed at the window or any control in it are dropped as they arrive, never queued for
// later; painting goes on, and other windows (a dialog over it) take input as usual.
#pragma once

#include <QObject>

class QWidget;

namespace htmlbatch {

class InputBlocker : public QObject {
 public:
  // Starts dropping the input of window (watched through the application); window must outlive
  // the blocker.
  explicit InputBlocker(QWidget* window);
  ~InputBlocker() override;

  InputBlocker(const InputBlocker&) = delete;
  InputBlocker& operator=(const InputBlocker&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
};

}  // namespace htmlbatch

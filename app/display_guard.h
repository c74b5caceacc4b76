// Guards the start of Qt's GUI platform, the construction of QApplication. When no platform can
// start (no display is set, or none answers where one is set) Qt aborts the process; while a guard
// lives, the process ends instead with one line on standard error saying there is no display and
// where it was looked for, and exit status 1. What Qt writes meanwhile is held back and written to
// standard error when the guard ends, so a start that succeeds says what it always said and a
// start that fails says one line.
#pragma once

#include <QtGlobal>

namespace htmlbatch {

class DisplayGuard {
 public:
  DisplayGuard();
  ~DisplayGuard();
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;

 private:
  QtMessageHandler previous_;
};

}  // namespace htmlbatch

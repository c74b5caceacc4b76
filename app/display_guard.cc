#include "display_guard.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "printable_name.h"

namespace htmlbatch {
namespace {

// What Qt wrote while the guard lived, formatted as Qt's own handler writes it.
std::vector<QString> heldMessages;

// Where Qt looked for a display: the variables it reads that are set, with their values.
std::string whereLooked() {
  std::string where;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (const char* value = std::getenv(name)) {
      where += (where.empty() ? "" : " ") + std::string(name) + "=" + printableName(value);
    }
  }
  return where.empty() ? "DISPLAY and WAYLAND_DISPLAY are not set"
                       : "none could be opened with " + where;
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // Qt's next step is abort(): end first, with one line in place of Qt's account.
    std::fprintf(stderr, "htmlbatch: no display to show the window on (%s)\n",
                 whereLooked().c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  heldMessages.push_back(qFormatLogMessage(type, context, message));
}

}  // namespace

DisplayGuard::DisplayGuard() : previous_(qInstallMessageHandler(holdOrEnd)) {}

DisplayGuard::~DisplayGuard() {
  qInstallMessageHandler(previous_);
  for (const QString& text : heldMessages) std::fprintf(stderr, "%s\n", qPrintable(text));
  heldMessages.clear();
}

}  // namespace htmlbatch

// htmlbatch: the window over the conversion engine. The command line is read before Qt starts, so
// --help and --version need no display.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "display_guard.h"
#include "interface_language.h"
#include "kept_edits.h"
#include "main_window.h"
#include "qt_platform.h"
#include "window_command_line.h"

int main(int argc, char* argv[]) {
  using namespace htmlbatch;
  const WindowCommandLine line =
      parseWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    std::fprintf(stderr, "htmlbatch: %s\nTry 'htmlbatch --help'.\n", line.error.c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(windowUsage().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::puts("htmlbatch " HTMLBATCH_VERSION);
    return 0;
  }
  std::filesystem::path startFolder = line.folder;
  if (!startFolder.empty()) {
    if (const std::string problem = startFolderProblem(startFolder); !problem.empty()) {
      std::fprintf(stderr, "htmlbatch: %s\n", problem.c_str());
      startFolder.clear();  // the usual start, on the current folder
    }
  }

  // Qt sees only the program name: every argument was ours, and a folder that looks like one of
  // Qt's own options stays a folder.
  int qtArgc = 1;
  std::unique_ptr<QApplication> app;
  {
    DisplayGuard guard;
    app = std::make_unique<QApplication>(qtArgc, argv);
  }
  // The desktop finds the window's menu entry, and so its icon and name, by this id (Wayland); the
  // icon is also set on the window itself for desktops that look only there (X11).
  QGuiApplication::setDesktopFileName(QStringLiteral(HTMLBATCH_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("htmlbatch")));
  installQtTranslations(*app);
  QtPlatform platform;
  MainWindow window(platform, startFolder);
  platform.setOwner(&window);
  window.show();
  if (!line.editsFile.empty()) loadKeptEdits(window, platform, line.editsFile);
  return app->exec();
}

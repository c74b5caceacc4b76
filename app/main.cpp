// htmlbatch: the window over the conversion engine.
#include <QApplication>

#include "interface_language.h"
#include "main_window.h"
#include "qt_platform.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  htmlbatch::installQtTranslations(app);
  htmlbatch::QtPlatform platform;
  htmlbatch::MainWindow window(platform);
  platform.setOwner(&window);
  window.show();
  return app.exec();
}

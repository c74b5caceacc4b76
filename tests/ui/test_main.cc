// Runs the window tests on Qt's offscreen platform, so they need no display and see 96 DPI, with
// Qt's own texts in Traditional Chinese as the program has them.
#include <gtest/gtest.h>

#include <QApplication>

#include "interface_language.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  htmlbatch::installQtTranslations(app);  // as the program does
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

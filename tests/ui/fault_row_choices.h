// The choices the window's fault-table tests make before OK: the replacement <cat> → <dog> ticked
// and typed, and the row's output folder name typed over the default, as a user does it.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "control_lookup.h"
#include "main_window.h"

namespace htmlbatch {

// Makes the choices in window and returns its OK; null, with a test failure, when a control is
// missing.
inline QPushButton* chooseCatToDog(MainWindow& window, const std::string& outputFolder) {
  auto* check = findControl<QWidget>(&window, "Check1", 4);
  auto* search = findControl<QLineEdit>(&window, "Text6", 0);
  auto* replacement = findControl<QLineEdit>(&window, "Text7", 0);
  auto* outputName = findControl<QLineEdit>(&window, "Text2");
  auto* ok = findControl<QPushButton>(&window, "OK");
  if (!(check && search && replacement && outputName && ok)) {
    ADD_FAILURE() << "a control of the window is missing";
    return nullptr;
  }
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
  QTest::keyClicks(search, "<cat>");
  QTest::keyClicks(replacement, "<dog>");
  outputName->selectAll();
  QTest::keyClick(outputName, Qt::Key_Delete);
  QTest::keyClicks(outputName, QString::fromStdString(outputFolder));
  EXPECT_EQ(outputName->text().toStdString(), outputFolder);
  return ok;
}

}  // namespace htmlbatch

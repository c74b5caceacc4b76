// The window as designed: captions, defaults, geometry at 96 DPI and keyboard order, read back from
// the live widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <set>

#include "control_lookup.h"
#include "fake_platform.h"
#include "main_window.h"
#include "window_test_support.h"

namespace htmlbatch {
namespace {

// Tries button, line edit, plain text edit, label and group box in turn and returns the text the
// first match shows, so check boxes, option buttons and OK all go through QAbstractButton::text();
// a widget of any other kind gives an empty string and so matches an expected empty caption.
QString captionOf(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return {};
}

// Turns a control array member into the form used by the tab-order list and the uniqueness check:
// a Check1 carrying index 2 becomes "Check1(2)", while a control without the index property keeps
// its bare object name.
QString designName(const QWidget* w) {
  const QVariant index = w->property(kIndexProperty);
  return index.isValid() ? w->objectName() + "(" + QString::number(index.toInt()) + ")"
                         : w->objectName();
}

// Member order matters: folder_ exists before cwd_ makes it the current folder, and platform_ is
// built before the window that is given it and destroyed after it.
class ControlTableTest : public ::testing::Test {
 protected:
  ScopedFolder folder_;
  CurrentFolder cwd_{folder_.path()};
  FakePlatform platform_;
  MainWindow window_{platform_};
};

// A screen of another DPI fails here on its own, apart from the pixel mismatches it would also
// cause in GeometryAt96Dpi.
TEST_F(ControlTableTest, ScreenOfTheTestsHas96Dpi) {
  ASSERT_DOUBLE_EQ(window_.screen()->logicalDotsPerInch(), 96.0);
}

// Captions are UTF-8 literals read with fromUtf8; kNoIndex marks a control that is not a member of
// an array, and the empty captions of Text5 and Text3 mean they start blank.
TEST_F(ControlTableTest, CaptionsAndDefaults) {
  struct Case {
    const char* name;
    int index;
    const char* caption;
  } const cases[] = {
      {"Text1", kNoIndex, "*.htm;*.html"},
      {"OK", kNoIndex, "OK"},
      {"Label1", kNoIndex, "目錄"},
      {"Text2", kNoIndex, "1"},
      {"Check1", 0, "去除註解內容"},
      {"Check1", 1, "去除前後空白及不分行"},
      {"Frame1", kNoIndex, "插入文字"},
      {"Check1", 3, "分大小寫"},
      {"Option1", 0, "前"},
      {"Text4", kNoIndex, "</BODY>"},
      {"Option1", 1, "後"},
      {"Text5", kNoIndex, ""},
      {"Check1", 2, "去除符號<!--,恢復文字"},
      {"Text3", kNoIndex, ""},
      {"Check1", 4, "取代文字"},
  };
  // The ASSERT ends the test at the first missing control, before captionOf would be handed a null
  // widget.
  for (const auto& c : cases) {
    const QWidget* w = findControl(&window_, c.name, c.index);
    ASSERT_NE(w, nullptr) << c.name << " " << c.index;
    EXPECT_EQ(captionOf(w), QString::fromUtf8(c.caption)) << c.name << " " << c.index;
  }
  // Each replacement row starts with blank search and replacement boxes and the "---->" label
  // between them.
  for (int i = 0; i < kReplacementRows; ++i) {
    EXPECT_EQ(captionOf(findControl(&window_, "Text6", i)), "") << i;
    EXPECT_EQ(captionOf(findControl(&window_, "Label2", i)), "---->") << i;
    EXPECT_EQ(captionOf(findControl(&window_, "Text7", i)), "") << i;
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(findControl<QCheckBox>(&window_, "Check1", i)->isChecked()) << i;
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(findControl<QRadioButton>(&window_, "Option1", i)->isChecked()) << i;
  }
  EXPECT_TRUE(findControl(&window_, "OK")->isEnabled());
  EXPECT_NE(findControl<QPlainTextEdit>(&window_, "Text5"), nullptr) << "Text5 is multi-line";
}

TEST_F(ControlTableTest, OkIsBoldMsSansSerif) {
  const QFont font = findControl(&window_, "OK")->font();
  EXPECT_TRUE(font.bold());
  EXPECT_EQ(font.family(), "MS Sans Serif");
  // 9.75 points is exactly 13 pixels at 96 DPI (9.75 × 96 / 72), and the value is exact in binary,
  // so a double comparison holds.
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
}

TEST_F(ControlTableTest, GeometryAt96Dpi) {
  ASSERT_DOUBLE_EQ(window_.screen()->logicalDotsPerInch(), 96.0);
  EXPECT_EQ(window_.size(), QSize(501, 548));  // 7515 x 8220 twips
  // Pixel rectangles at 15 twips a pixel; inside Frame1 relative to the frame.
  struct Case {
    const char* name;
    int index;
    QRect rect;
  } const cases[] = {
      {"Drive1", kNoIndex, {8, 8, 81, 21}},     {"Dir1", kNoIndex, {8, 32, 233, 96}},
      {"File1", kNoIndex, {256, 8, 201, 97}},   {"Text1", kNoIndex, {256, 112, 65, 19}},
      {"OK", kNoIndex, {424, 112, 33, 25}},     {"Label1", kNoIndex, {328, 112, 49, 17}},
      {"Text2", kNoIndex, {352, 112, 65, 19}},  {"Check1", 0, {8, 144, 113, 17}},
      {"Check1", 1, {184, 144, 169, 17}},       {"Frame1", kNoIndex, {8, 168, 345, 81}},
      {"Check1", 3, {8, 20, 73, 13}},           {"Option1", 0, {88, 8, 33, 25}},
      {"Text4", kNoIndex, {120, 8, 105, 19}},   {"Option1", 1, {232, 8, 33, 25}},
      {"Text5", kNoIndex, {8, 32, 313, 41}},    {"Check1", 2, {8, 256, 153, 17}},
      {"Text3", kNoIndex, {160, 256, 137, 19}}, {"Check1", 4, {8, 280, 113, 17}},
      {"Text6", 0, {8, 304, 217, 19}},          {"Label2", 0, {232, 304, 33, 17}},
      {"Text7", 0, {264, 304, 217, 19}},        {"Text6", 9, {8, 520, 217, 19}},
      {"Label2", 9, {232, 520, 33, 17}},        {"Text7", 9, {264, 520, 217, 19}},
  };
  // geometry() is relative to the parent, which is why the Frame1 members above have small
  // coordinates such as Check1(3) at (8, 20).
  for (const auto& c : cases) {
    const QWidget* w = findControl(&window_, c.name, c.index);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->geometry(), c.rect) << c.name << " " << c.index;
  }
  // Text4 and Text5 must be children of Frame1, or their rectangles above would be window
  // coordinates instead of frame ones.
  const QWidget* frame = findControl(&window_, "Frame1");
  for (const char* inside : {"Text4", "Text5"}) {
    EXPECT_EQ(findControl(&window_, inside)->parentWidget(), frame) << inside;
  }
  // Rows lie 24 pixels apart from 304, so row 9 sits at 304 + 24 × 9 = 520, matching the Text6(9)
  // rectangle above.
  for (int row = 0; row < kReplacementRows; ++row) {
    EXPECT_EQ(findControl(&window_, "Text6", row)->y(), 304 + 24 * row) << row;
  }
}

// A table entry for a replacement row stands for one widget per row, any other entry for the
// single widget at its index; set::insert reports false for a name seen before, so two entries
// resolving to one widget, or two widgets sharing a design name, fail.
TEST_F(ControlTableTest, EveryControlHasItsOwnDesignName) {
  std::set<QString> names;
  for (const ControlSpec& control : kControlTable) {
    const int rows = isReplacementRow(control) ? kReplacementRows : 1;
    for (int row = 0; row < rows; ++row) {
      const QWidget* w =
          findControl(&window_, control.name, isReplacementRow(control) ? row : control.index);
      ASSERT_NE(w, nullptr) << control.name << " " << row;
      EXPECT_TRUE(names.insert(designName(w)).second) << designName(w).toStdString();
    }
  }
  EXPECT_EQ(names.size(), 48u);
}

TEST_F(ControlTableTest, TabOrder) {
  // Only the first replacement row goes search then replacement; the loop below appends each later
  // row replacement first, e.g. "Text7(1)" then "Text6(1)", and Check1(4) comes last of all.
  QStringList expected = {"Drive1",     "Dir1",      "File1", "Text1",      "OK",
                          "Text2",      "Check1(0)", "Text3", "Check1(1)",  "Check1(2)",
                          "Option1(0)", "Text4",     "Text5", "Option1(1)", "Check1(3)",
                          "Text6(0)",   "Text7(0)"};
  for (int i = 1; i < kReplacementRows; ++i) {
    expected << QString("Text7(%1)").arg(i) << QString("Text6(%1)").arg(i);
  }
  expected << "Check1(4)";

  QStringList order;
  QWidget* first = findControl(&window_, "Drive1");
  QWidget* w = first;
  // Walks the focus ring from Drive1 back to Drive1, keeping only the window's own tab stops, so
  // labels, the frame and widgets of other windows are left out.
  do {
    // Qt's own inner widgets (viewports, scroll bars) are named "qt_..." and take no tab stop.
    if ((w->focusPolicy() & Qt::TabFocus) && window_.isAncestorOf(w) &&
        !w->objectName().startsWith("qt_")) {
      order << designName(w);
    }
    w = w->nextInFocusChain();
  } while (w != first && order.size() < 100);
  EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace htmlbatch

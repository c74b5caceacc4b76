// The design of the one window: every control with its designer name, array index, kind,
// container, caption, position and size in twips (1/1440 inch) and tab order. The window is built
// from this table, so the table is the one place to read or change the layout.
#pragma once

#include <array>
#include <string_view>

#include "edit_captions.h"

namespace htmlbatch {

enum class ControlKind {
  kDriveList,
  kFolderList,
  kFileList,
  kTextBox,
  kMultiLineTextBox,
  kButton,
  kLabel,
  kCheckBox,
  kGroupBox,
  kOptionButton,
};

inline constexpr int kNoIndex = -1;      // the control is not part of an array
inline constexpr int kRowTabOrder = -1;  // tab order given by replacementRowTabOrder()

struct ControlSpec {
  const char* name;
  int index;  // array index, or kNoIndex
  ControlKind kind;
  const char* container;         // nullptr: the window; otherwise the name of a group box
  const char* caption;           // text or caption at start
  int left, top, width, height;  // twips, relative to the container
  int tabOrder;                  // or kRowTabOrder
};

// The client area of the window, in twips.
inline constexpr int kClientWidthTwips = 7515;
inline constexpr int kClientHeightTwips = 8220;

// The ten replacement rows: Text6(i) ----> Text7(i), one row every kRowStepTwips from the top of
// row 0.
inline constexpr int kReplacementRows = 10;
inline constexpr int kRowStepTwips = 360;

using K = ControlKind;
// clang-format off
inline constexpr std::array<ControlSpec, 21> kControlTable{{
//  name       index     kind                  container  caption                   left  top   width height tab
  {"Drive1",  kNoIndex, K::kDriveList,        nullptr,   "",                        120,  120, 1215,  315,  0},
  {"Dir1",    kNoIndex, K::kFolderList,       nullptr,   "",                        120,  480, 3495, 1440,  1},
  {"File1",   kNoIndex, K::kFileList,         nullptr,   "",                       3840,  120, 3015, 1455,  2},
  {"Text1",   kNoIndex, K::kTextBox,          nullptr,   "*.htm;*.html",           3840, 1680,  975,  285,  3},
  {"OK",      kNoIndex, K::kButton,           nullptr,   "OK",                     6360, 1680,  495,  375,  4},
  {"Label1",  kNoIndex, K::kLabel,            nullptr,   "目錄",                   4920, 1680,  735,  255, 15},
  {"Text2",   kNoIndex, K::kTextBox,          nullptr,   "1",                      5280, 1680,  975,  285,  5},
  {"Check1",  0,        K::kCheckBox,         nullptr,   captions::kRemoveComments, 120, 2160, 1695,  255,  6},
  {"Check1",  1,        K::kCheckBox,         nullptr,   captions::kTrimAndJoin,    2760, 2160, 2535,  255,  8},
  {"Frame1",  kNoIndex, K::kGroupBox,         nullptr,   captions::kInsert,         120, 2520, 5175, 1215, 10},
  {"Check1",  3,        K::kCheckBox,         "Frame1",  "分大小寫",                120,  300, 1095,  195, 16},
  {"Option1", 0,        K::kOptionButton,     "Frame1",  "前",                     1320,  120,  495,  375, 11},
  {"Text4",   kNoIndex, K::kTextBox,          "Frame1",  "</BODY>",                1800,  120, 1575,  285, 12},
  {"Option1", 1,        K::kOptionButton,     "Frame1",  "後",                     3480,  120,  495,  375, 14},
  {"Text5",   kNoIndex, K::kMultiLineTextBox, "Frame1",  "",                        120,  480, 4695,  615, 13},
  {"Check1",  2,        K::kCheckBox,         nullptr,   captions::kRestore,        120, 3840, 2295,  255,  9},
  {"Text3",   kNoIndex, K::kTextBox,          nullptr,   "",                       2400, 3840, 2055,  285,  7},
  {"Check1",  4,        K::kCheckBox,         nullptr,   captions::kReplace,        120, 4200, 1695,  255, 47},
  // One row per replacement pair; the top of row i is top + kRowStepTwips * i.
  {"Text6",   kNoIndex, K::kTextBox,          nullptr,   "",                        120, 4560, 3255,  285, kRowTabOrder},
  {"Label2",  kNoIndex, K::kLabel,            nullptr,   "---->",                  3480, 4560,  495,  255, kRowTabOrder},
  {"Text7",   kNoIndex, K::kTextBox,          nullptr,   "",                       3960, 4560, 3255,  285, kRowTabOrder},
}};
// clang-format on

// True for the three controls that repeat once per replacement row.
constexpr bool isReplacementRow(const ControlSpec& design) {
  return design.tabOrder == kRowTabOrder;
}

// The tab order of a replacement-row control. Row 0 runs Text6, Text7, Label2; every later row
// runs Text7, Text6, Label2.
constexpr int replacementRowTabOrder(std::string_view name, int row) {
  const int base = 17 + 3 * row;
  if (name == "Label2") return base + 2;
  const bool first = row == 0 ? name == "Text6" : name == "Text7";
  return first ? base : base + 1;
}

// The caption the design gives the control name (with index, for arrays); "" when there is none.
constexpr const char* designCaption(std::string_view name, int index = kNoIndex) {
  for (const ControlSpec& design : kControlTable) {
    if (name == design.name && index == design.index) return design.caption;
  }
  return "";
}

// Twips to pixels at the given logical DPI (15 twips a pixel at 96 DPI), rounded to the nearest.
constexpr int twipsToPixels(int twips, double dpi) {
  const double pixels = twips * dpi / 1440.0;
  return static_cast<int>(pixels >= 0 ? pixels + 0.5 : pixels - 0.5);
}

}  // namespace htmlbatch

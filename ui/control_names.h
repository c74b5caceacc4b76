// What a screen reader speaks for each control of the window: a name in the window's language,
// taken from what a sighted user reads beside the control, and for some a description. A control
// whose own caption names it (a check box, an option button, OK) keeps that caption as its name.
#pragma once

#include <QString>
#include <array>
#include <string_view>

#include "control_table.h"

namespace htmlbatch {

struct ControlName {
  const char* name;         // designer name
  int index;                // array index, or kNoIndex; for the replacement rows kNoIndex
  const char* spoken;       // "" keeps the caption; "%1" in a row's name is the row's number
  const char* description;  // "" for none
};

// clang-format off
inline constexpr std::array<ControlName, 17> kControlNames{{
  {"Drive1",  kNoIndex, "磁碟機",          ""},
  {"Dir1",    kNoIndex, "資料夾",          "按 Enter 開啟選取的資料夾"},
  {"File1",   kNoIndex, "檔案清單",        "符合檔案類型的檔案，都會轉換；按 Enter 開啟選取的檔案"},
  {"Text1",   kNoIndex, "檔案類型",        "以分號分隔的萬用字元，例如 *.htm;*.html"},
  {"OK",      kNoIndex, "",                "轉換檔案清單中的每個檔案"},
  {"Text2",   kNoIndex, "輸出目錄",        "轉換後的檔案寫入資料夾下這個名稱的目錄"},
  {"Check1",  0,        "",                "去除 <!-- 與 --> 之間的內容，包括跨行的註解"},
  {"Check1",  1,        "",                "去除每行前後的空白，並把所有行接成一行"},
  {"Check1",  2,        "",                "註解開頭那一行含有關鍵字時，去除註解符號，恢復其中的文字"},
  {"Text3",   kNoIndex, "關鍵字",          "註解開頭那一行含有這段文字時，恢復註解中的文字"},
  {"Option1", 0,        "",                "把插入文字放在定位文字之前"},
  {"Text4",   kNoIndex, "定位文字",        "插入文字放在每行第一個定位文字的前面或後面"},
  {"Text5",   kNoIndex, "要插入的文字",    "可輸入多行；每個換行依網頁本身的行尾寫入"},
  {"Option1", 1,        "",                "把插入文字放在定位文字之後"},
  {"Check1",  3,        "",                "搜尋定位文字時區分大小寫"},
  {"Text6",   kNoIndex, "第 %1 組搜尋文字", "每行第一個出現的搜尋文字換成同一組的取代文字"},
  {"Text7",   kNoIndex, "第 %1 組取代為",   ""},
}};
// clang-format on

// The spoken name of a control, "" when its caption names it; row is the replacement row, 0 for
// the first, and is spoken counting from 1.
inline QString spokenName(std::string_view name, int index, int row = 0) {
  for (const ControlName& c : kControlNames) {
    if (name != c.name || index != c.index) continue;
    QString spoken = QString::fromUtf8(c.spoken);
    return spoken.replace(QStringLiteral("%1"), QString::number(row + 1));
  }
  return {};
}

// The description a screen reader reads for a control on request; "" for none.
inline QString spokenDescription(std::string_view name, int index) {
  for (const ControlName& c : kControlNames) {
    if (name == c.name && index == c.index) return QString::fromUtf8(c.description);
  }
  return {};
}

}  // namespace htmlbatch

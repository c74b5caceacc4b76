// The captions that name the five edits, one text each: the window's controls show them and the
// run summary lists the chosen edits by them.
#pragma once

namespace htmlbatch::captions {

inline constexpr const char* kRemoveComments = "去除註解內容";
inline constexpr const char* kTrimAndJoin = "去除前後空白及不分行";
inline constexpr const char* kRestore = "去除符號<!--,恢復文字";
inline constexpr const char* kInsert = "插入文字";
inline constexpr const char* kReplace = "取代文字";

}  // namespace htmlbatch::captions

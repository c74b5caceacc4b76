// The preview's words in the window's language: each file's verdict (會變更 N 行, 不變, 略過: 原因,
// 會失敗: 原因), its encoding with why it was chosen, and the counts over all files.
#pragma once

#include <QString>
#include <vector>

#include "preview.h"

namespace htmlbatch {

// "會變更 3 行", "不變", "略過: 找不到檔案", "會失敗: 無法讀取 (權限不足)", "已停止".
QString verdictText(const FilePreview& preview);

// "Big5 (CP950)，依網頁的宣告" and the like; empty for a file that was not read.
QString encodingText(const FilePreview& preview);

// "3 個檔案會變更，1 個不變，1 個略過", with "，1 個會失敗" and "，1 個未處理" when there are any;
// listed counts the names that were to be previewed, previews those that have a verdict.
QString previewCounts(const std::vector<FilePreview>& previews, std::size_t listed);

}  // namespace htmlbatch

/*
 * Reads an edits file over a copy of the window's current options and shows the result in the
 * controls; on failure it shows a warning and leaves the controls unchanged.
 */
#include "kept_edits.h"

#include "edits_file.h"

namespace htmlbatch {

bool loadKeptEdits(MainWindow& window, Platform& platform, const std::string& path) {
  ConversionOptions options = window.currentOptions();
  EditsFileExtras extras;
  std::string error;
  if (!readEditsFile(path, &options, &extras, &error)) {
    // The reader's own error text follows the fixed message.
    platform.messageBox(QStringLiteral("無法讀取編輯檔，視窗以預設的選項開啟。\r") +
                            QString::fromStdString(error),
                        MessageButtons::kOk, MessageIcon::kWarning, window.windowTitle());
    return false;
  }
  window.showOptions(options, extras.pattern);
  return true;
}

}  // namespace htmlbatch

// The platform pieces the window uses that a test cannot watch on a screen: modal message boxes,
// the busy pointer, the desktop's file opener and starting another program. The application uses
// QtPlatform; tests use a recording fake.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

namespace htmlbatch {

// kOkPreviewCancel: 確定, 預覽(&P)… and 取消, as the run's confirmation offers them.
enum class MessageButtons { kOk, kOkCancel, kOkPreviewCancel };
enum class MessageIcon { kNone, kStop, kWarning };
enum class MessageAnswer { kOk, kCancel, kPreview };

class Platform {
 public:
  virtual ~Platform() = default;

  // Shows a modal message box and returns the button chosen; closing the box without a choice
  // answers kCancel when there is a Cancel button, kOk otherwise; kPreview comes only from the
  // button of kOkPreviewCancel. A CR (code 13) in text is a line
  // break.
  virtual MessageAnswer messageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                   const QString& title) = 0;

  // Shows a modal message box with the single button OK: text, and below it details in an area
  // that scrolls when they are long. A CR (code 13) in either text is a line break.
  virtual void messageBoxWithDetails(const QString& text, const QString& details, MessageIcon icon,
                                     const QString& title) = 0;

  // Shows the busy pointer over the whole application, or the default pointer again.
  virtual void setBusyPointer(bool busy) = 0;

  // Asks the desktop to open path with the application it associates with the file; the outcome
  // is not reported.
  virtual void openWithDesktop(const std::filesystem::path& path) = 0;

  // Starts program directly (no shell) with arguments, detached and not waited for. Returns false
  // when it could not be started.
  virtual bool startProgram(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments) = 0;
};

}  // namespace htmlbatch

// The platform pieces of the running application, on Qt: message boxes owned by the main window,
// the application-wide wait cursor, the desktop's opener and detached processes.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform.h"

namespace htmlbatch {

class QtPlatform : public Platform {
 public:
  // The window that owns the message boxes; until it is set they have no owner.
  void setOwner(QWidget* owner) { owner_ = owner; }

  MessageAnswer messageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                           const QString& title) override;
  void messageBoxWithDetails(const QString& text, const QString& details, MessageIcon icon,
                             const QString& title) override;
  void setBusyPointer(bool busy) override;
  void openWithDesktop(const std::filesystem::path& path) override;
  bool startProgram(const std::filesystem::path& program,
                    const std::vector<std::string>& arguments) override;

 private:
  QPointer<QWidget> owner_;
  bool busy_ = false;
};

// The text as a message box shows it: each CR, alone or followed by LF, becomes a line break.
QString shownMessageText(const QString& text);

}  // namespace htmlbatch

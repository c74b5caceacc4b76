// A Platform for tests: records every message box (with its details), busy-pointer change, desktop
// open and program start, and answers message boxes from a queue (OK when the queue is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform.h"

namespace htmlbatch {

class FakePlatform : public Platform {
 public:
  struct Message {
    QString text;
    MessageButtons buttons;
    MessageIcon icon;
    QString title;
    QString details;  // of a box with details
  };
  struct ProgramStart {
    std::filesystem::path program;
    std::vector<std::string> arguments;
  };

  MessageAnswer messageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                           const QString& title) override {
    messages.push_back({text, buttons, icon, title, {}});
    events.push_back("message");
    if (answers.empty()) return MessageAnswer::kOk;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void messageBoxWithDetails(const QString& text, const QString& details, MessageIcon icon,
                             const QString& title) override {
    messages.push_back({text, MessageButtons::kOk, icon, title, details});
    events.push_back("message");
  }
  void setBusyPointer(bool busy) override { events.push_back(busy ? "busy" : "default pointer"); }
  void openWithDesktop(const std::filesystem::path& path) override {
    desktopOpens.push_back(path);
    events.push_back("desktop open");
  }
  bool startProgram(const std::filesystem::path& program,
                    const std::vector<std::string>& arguments) override {
    programStarts.push_back({program, arguments});
    events.push_back("program start");
    return programStartSucceeds;
  }

  std::deque<MessageAnswer> answers;
  bool programStartSucceeds = true;

  std::vector<Message> messages;
  std::vector<std::string> events;
  std::vector<std::filesystem::path> desktopOpens;
  std::vector<ProgramStart> programStarts;
};

}  // namespace htmlbatch

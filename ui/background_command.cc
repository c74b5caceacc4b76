#include "background_command.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <system_error>

namespace htmlbatch {

void BackgroundCommand::start() {
  if (thread_.joinable() || finished_) return;
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error& e) {  // no thread to be had: the work ends before it began
    error_ = QString::fromLocal8Bit(e.what());
    finished_ = true;
    emit finished();
  }
}

void BackgroundCommand::finish(const QString& error) {
  if (thread_.joinable()) thread_.join();
  error_ = error;
  finished_ = true;
  emit finished();
}

void BackgroundCommand::endWork() {
  stop();
  if (thread_.joinable()) thread_.join();
}

void BackgroundCommand::waitForFinished() {
  if (finished_ || !thread_.joinable()) return;  // over, or never started
  QEventLoop loop;
  connect(this, &BackgroundCommand::finished, &loop, &QEventLoop::quit);
  loop.exec();
  if (finished_) return;
  // The loop was ended from outside: end the work here and deliver what it posted.
  endWork();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

}  // namespace htmlbatch

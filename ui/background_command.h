// The engine's work for the window on a thread of its own: started once, stopped at any time,
// what it tells handed back as queued calls on the thread the command lives in, and finished()
// emitted once when it has ended. The run and the preview are its two kinds.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <atomic>
#include <thread>
#include <utility>

namespace htmlbatch {

class BackgroundCommand : public QObject {
  Q_OBJECT

 public:
  explicit BackgroundCommand(QObject* parent = nullptr) : QObject(parent) {}
  BackgroundCommand(const BackgroundCommand&) = delete;
  BackgroundCommand& operator=(const BackgroundCommand&) = delete;

  // Starts work() on its thread; once only. When no thread can be had, the command ends at once
  // with that error.
  void start();
  // Asks the work to stop; safe at any time, also before start() and after the end.
  void stop() { stop_ = true; }
  // Runs a local event loop until finished() was emitted, so the window keeps painting; returns
  // at once when it was, or when the work never started. When the loop is ended from outside,
  // stops the work, waits for it and delivers what it posted.
  void waitForFinished();
  bool isFinished() const { return finished_; }
  // Why the work could not be done (no thread, or an exception), when it could not.
  const QString& error() const { return error_; }

 signals:
  // The work has ended; emitted once, after everything it told.
  void finished();

 protected:
  // The work, on the command's own thread. Its last step is a post() that calls finish().
  virtual void work() = 0;
  bool stopRequested() const { return stop_.load(); }

  // Queued to this object: delivered on its thread in the order posted, dropped if it is gone.
  template <typename F>
  void post(F&& f) {
    QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
  }

  // On the command's thread, after the work has told everything: ends the thread and emits
  // finished() with error (empty when none).
  void finish(const QString& error);

  // Stops the work and waits for its thread; every kind calls it first in its destructor, while
  // the members the work uses still stand.
  void endWork();

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  bool finished_ = false;
  QString error_;
};

}  // namespace htmlbatch

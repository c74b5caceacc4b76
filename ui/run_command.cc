#include "run_command.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <system_error>
#include <utility>

#include "file_listing.h"

namespace htmlbatch {

namespace fs = std::filesystem;

// The run's observer, on the run's thread: hands everything over to the command's thread.
class RunCommand::Relay : public RunObserver {
 public:
  explicit Relay(RunCommand& command) : command_(command) {}

  void fileDone(const FileReport& report) override {
    command_.post([&command = command_, report] { emit command.fileDone(report); });
  }
  void fileFinished(const FileReport& /*report*/) override {
    command_.post([&command = command_] { emit command.fileFinished(); });
  }
  void progress(std::uint64_t bytes) override {
    command_.bytesDone_ += bytes;
    // One progress signal waiting is enough: it carries the count as it is when it is delivered.
    if (!command_.progressPosted_.exchange(true)) {
      command_.post([&command = command_] {
        command.progressPosted_ = false;
        emit command.progressed(command.bytesDone_.load());
      });
    }
  }
  bool stopRequested() override { return command_.stop_.load(); }

 private:
  RunCommand& command_;
};

RunCommand::RunCommand(ConversionOptions options, fs::path folder, std::vector<fs::path> names,
                       FileSystem& fileSystem, int jobs, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      folder_(std::move(folder)),
      names_(std::move(names)),
      fileSystem_(fileSystem),
      jobs_(jobs),
      policy_(EncodingPolicy::fromLocale()) {}

RunCommand::~RunCommand() {
  stop();
  if (thread_.joinable()) thread_.join();
}

template <typename F>
void RunCommand::post(F&& f) {
  // Queued to this object: delivered on its thread in the order posted, dropped if it is gone.
  QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
}

void RunCommand::start() {
  if (thread_.joinable() || finished_) return;
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error& e) {  // no thread to be had: the run ends before it began
    error_ = QString::fromLocal8Bit(e.what());
    finished_ = true;
    emit finished();
  }
}

void RunCommand::stop() { stop_ = true; }

void RunCommand::work() {
  // The sizes only measure the progress, so they are read from the disk directly and the run's
  // own file operations stay exactly those of the engine.
  const std::uint64_t total = listedBytes(folder_, names_);
  post([this, total] { emit sized(total); });

  Relay relay(*this);
  RunResult result;
  QString error;
  try {
    result = BatchRun(policy_, fileSystem_, jobs_).run(options_, folder_, names_, &relay);
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  post([this, result = std::move(result), error] {
    if (thread_.joinable()) thread_.join();
    result_ = result;
    error_ = error;
    finished_ = true;
    emit finished();
  });
}

void RunCommand::waitForFinished() {
  if (finished_ || !thread_.joinable()) return;  // over, or never started
  QEventLoop loop;
  connect(this, &RunCommand::finished, &loop, &QEventLoop::quit);
  loop.exec();
  if (finished_) return;
  // The loop was ended from outside: end the run here and deliver what it posted.
  stop();
  if (thread_.joinable()) thread_.join();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

}  // namespace htmlbatch

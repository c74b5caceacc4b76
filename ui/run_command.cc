#include "run_command.h"

#include <exception>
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
  bool stopRequested() override { return command_.stopRequested(); }

 private:
  RunCommand& command_;
};

RunCommand::RunCommand(ConversionOptions options, fs::path folder, std::vector<fs::path> names,
                       FileSystem& fileSystem, int jobs, QObject* parent)
    : BackgroundCommand(parent),
      options_(std::move(options)),
      folder_(std::move(folder)),
      names_(std::move(names)),
      fileSystem_(fileSystem),
      jobs_(jobs),
      policy_(EncodingPolicy::fromLocale()) {}

RunCommand::~RunCommand() { endWork(); }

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
    result_ = result;
    finish(error);
  });
}

}  // namespace htmlbatch

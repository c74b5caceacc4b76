// The run command's engine side: one batch run over a snapshot of the options, the folder and the
// listed names, on a thread of its own so that the window stays live while files are converted.
// What the run tells comes back as signals, emitted on the thread the command lives in (queued
// from the run's thread), in the order the engine told it. The run can be stopped at any time: the
// file in progress then leaves nothing, the files done stay.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

#include "batch_run.h"
#include "conversion_options.h"
#include "encoding_policy.h"
#include "file_system.h"
#include "run_observer.h"

namespace htmlbatch {

class RunCommand : public QObject {
  Q_OBJECT

 public:
  // A run of options over names (plain names in folder, in list order); every file operation
  // goes through fileSystem, which must outlive the command. Nothing runs before start().
  RunCommand(ConversionOptions options, std::filesystem::path folder,
             std::vector<std::filesystem::path> names, FileSystem& fileSystem = defaultFileSystem(),
             int jobs = 0, QObject* parent = nullptr);
  // Stops a run still going and waits for its thread.
  ~RunCommand() override;

  RunCommand(const RunCommand&) = delete;
  RunCommand& operator=(const RunCommand&) = delete;

  // Starts the run on its thread; once only.
  void start();
  // Asks the run to stop. It ends at the next look (before each file, and about every 256 KB
  // read); finished() follows. Safe to call at any time, also before start() and after the end.
  void stop();
  // Runs a local event loop until finished() was emitted, so the window keeps painting and taking
  // events meanwhile; returns at once when it was, or when the run was never started. Should the
  // loop be ended from outside (the application quits), the run is stopped and waited for here.
  void waitForFinished();

  const std::vector<std::filesystem::path>& names() const { return names_; }
  bool isFinished() const { return finished_; }
  // How the run ended; valid once finished.
  const RunResult& result() const { return result_; }
  // The text of a fault that ended the run before its end (an exception on its thread), if any.
  const QString& error() const { return error_; }

 signals:
  // The listed files' sizes added up, before the first file is converted.
  void sized(quint64 totalBytes);
  // Bytes read from the sources so far; emitted often, but never queued more than once at a time.
  void progressed(quint64 bytesDone);
  // One more name has been converted, or has ended otherwise, in whatever order they end.
  void fileFinished();
  // The outcome of one name, in list order.
  void fileDone(const htmlbatch::FileReport& report);
  // The run has ended; result() and error() tell how. Emitted once, after every fileDone().
  void finished();

 private:
  class Relay;

  void work();
  // Runs f on the command's thread, after everything posted before it.
  template <typename F>
  void post(F&& f);

  const ConversionOptions options_;
  const std::filesystem::path folder_;
  const std::vector<std::filesystem::path> names_;
  FileSystem& fileSystem_;
  int jobs_;  // files converted at once; 0: one per core
  const EncodingPolicy policy_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> bytesDone_{0};
  std::atomic<bool> progressPosted_{false};
  bool finished_ = false;
  RunResult result_;
  QString error_;
};

}  // namespace htmlbatch

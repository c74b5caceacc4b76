// The run command's engine side: one batch run over a snapshot of the options, the folder and the
// listed names, on a thread of its own so that the window stays live while files are converted.
// What the run tells comes back as signals, emitted on the thread the command lives in (queued
// from the run's thread), in the order the engine told it. The run can be stopped at any time: the
// file in progress then leaves nothing, the files done stay.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "background_command.h"
#include "batch_run.h"
#include "conversion_options.h"
#include "encoding_policy.h"
#include "file_system.h"
#include "run_observer.h"

namespace htmlbatch {

class RunCommand : public BackgroundCommand {
  Q_OBJECT

 public:
  // A run of options over names (plain names in folder, in list order); every file operation
  // goes through fileSystem, which must outlive the command. Nothing runs before start().
  RunCommand(ConversionOptions options, std::filesystem::path folder,
             std::vector<std::filesystem::path> names, FileSystem& fileSystem = defaultFileSystem(),
             int jobs = 0, QObject* parent = nullptr);
  // Stops a run still going and waits for its thread.
  ~RunCommand() override;

  // start(), stop() and waitForFinished() as every background command has them: a stop ends the
  // run at its next look (before each file, and about every 256 KB read); finished(), emitted once
  // after every fileDone(), follows, and result() and error() then tell how the run ended.

  const std::vector<std::filesystem::path>& names() const { return names_; }
  // How the run ended; valid once finished.
  const RunResult& result() const { return result_; }

 signals:
  // The listed files' sizes added up, before the first file is converted.
  void sized(quint64 totalBytes);
  // Bytes read from the sources so far; emitted often, but never queued more than once at a time.
  void progressed(quint64 bytesDone);
  // One more name has been converted, or has ended otherwise, in whatever order they end.
  void fileFinished();
  // The outcome of one name, in list order.
  void fileDone(const htmlbatch::FileReport& report);

 private:
  class Relay;

  void work() override;

  const ConversionOptions options_;
  const std::filesystem::path folder_;
  const std::vector<std::filesystem::path> names_;
  FileSystem& fileSystem_;
  int jobs_;  // files converted at once; 0: one per core
  const EncodingPolicy policy_;
  std::atomic<std::uint64_t> bytesDone_{0};
  std::atomic<bool> progressPosted_{false};
  RunResult result_;
};

}  // namespace htmlbatch

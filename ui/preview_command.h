// The preview's engine side: the engine's preview of a snapshot of the options, the folder and the
// listed names, on a thread of its own so that the window stays live while every file is read and
// converted in memory. Nothing is written. Each file's verdict comes back as a signal on the
// thread the command lives in, in list order; the preview can be stopped at any time.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "conversion_options.h"
#include "encoding_policy.h"
#include "file_system.h"
#include "preview.h"

namespace htmlbatch {

class PreviewCommand : public QObject {
  Q_OBJECT

 public:
  // A preview of options over names (plain names in folder, in list order); sources are read
  // through fileSystem, which must outlive the command. Nothing runs before start().
  PreviewCommand(ConversionOptions options, std::filesystem::path folder,
                 std::vector<std::filesystem::path> names,
                 FileSystem& fileSystem = defaultFileSystem(), QObject* parent = nullptr);
  // Stops a preview still going and waits for its thread.
  ~PreviewCommand() override;

  PreviewCommand(const PreviewCommand&) = delete;
  PreviewCommand& operator=(const PreviewCommand&) = delete;

  // Starts the preview on its thread; once only.
  void start();
  // Asks the preview to stop; it ends before the next file, or within the file being read.
  void stop();
  // Runs a local event loop until finished() was emitted; returns at once when it was, or when
  // the preview was never started.
  void waitForFinished();

  bool isFinished() const { return finished_; }
  // True when the preview ended before every name had its verdict (stopped, or a fault).
  bool incomplete() const { return stopped_ || !error_.isEmpty(); }
  // The verdicts told so far, in list order.
  const std::vector<FilePreview>& previews() const { return previews_; }
  // Why the output folder could not be made, when it could not (empty otherwise).
  const QString& outputFolderProblem() const { return outputFolderProblem_; }
  const QString& error() const { return error_; }

 signals:
  // One more name has its verdict: previews().back().
  void filePreviewed();
  // The preview has ended; emitted once, after every filePreviewed().
  void finished();

 private:
  class Relay;

  void work();
  template <typename F>
  void post(F&& f);

  const ConversionOptions options_;
  const std::filesystem::path folder_;
  const std::vector<std::filesystem::path> names_;
  FileSystem& fileSystem_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  bool finished_ = false;
  bool stopped_ = false;
  std::vector<FilePreview> previews_;
  QString outputFolderProblem_;
  QString error_;
};

}  // namespace htmlbatch

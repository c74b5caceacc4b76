// The preview's engine side: the engine's preview of a snapshot of the options, the folder and the
// listed names, on a thread of its own so that the window stays live while every file is read and
// converted in memory. Nothing is written. Each file's verdict comes back as a signal on the
// thread the command lives in, in list order; the preview can be stopped at any time.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

#include "background_command.h"
#include "conversion_options.h"
#include "encoding_policy.h"
#include "file_system.h"
#include "preview.h"

namespace htmlbatch {

class PreviewCommand : public BackgroundCommand {
  Q_OBJECT

 public:
  // A preview of options over names (plain names in folder, in list order); sources are read
  // through fileSystem, which must outlive the command. Nothing runs before start().
  PreviewCommand(ConversionOptions options, std::filesystem::path folder,
                 std::vector<std::filesystem::path> names,
                 FileSystem& fileSystem = defaultFileSystem(), QObject* parent = nullptr);
  // Stops a preview still going and waits for its thread.
  ~PreviewCommand() override;

  // start(), stop() and waitForFinished() as every background command has them: a stop ends the
  // preview before the next file, or within the file being read; finished(), emitted once after
  // every filePreviewed(), follows.

  // True when the preview ended before every name had its verdict (stopped, or a fault).
  bool incomplete() const { return stopped_ || !error().isEmpty(); }
  // The verdicts told so far, in list order.
  const std::vector<FilePreview>& previews() const { return previews_; }
  // Why the output folder could not be made, when it could not (empty otherwise).
  const QString& outputFolderProblem() const { return outputFolderProblem_; }

 signals:
  // One more name has its verdict: previews().back().
  void filePreviewed();

 private:
  class Relay;

  void work() override;

  const ConversionOptions options_;
  const std::filesystem::path folder_;
  const std::vector<std::filesystem::path> names_;
  FileSystem& fileSystem_;
  bool stopped_ = false;
  std::vector<FilePreview> previews_;
  QString outputFolderProblem_;
};

}  // namespace htmlbatch

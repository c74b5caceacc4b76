// Makes the diff of the file a preview window shows, on a thread of its own, so that moving to a
// huge page leaves the window live. Only the newest request counts: one asked for while another
// is made waits for it, and one superseded before it began is never made. Results come back as a
// signal on the thread the loader lives in.
#pragma once

#include <QObject>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "conversion_options.h"
#include "file_system.h"
#include "preview.h"

namespace htmlbatch {

class DiffLoader : public QObject {
  Q_OBJECT

 public:
  // Diffs of files in folder under options, each kept within bounds; sources are read through
  // fileSystem, which must outlive the loader.
  DiffLoader(ConversionOptions options, std::filesystem::path folder, DiffBounds bounds,
             FileSystem& fileSystem = defaultFileSystem(), QObject* parent = nullptr);
  // Waits for a diff being made (a huge page's may take a moment) and ends the thread.
  ~DiffLoader() override;

  DiffLoader(const DiffLoader&) = delete;
  DiffLoader& operator=(const DiffLoader&) = delete;

  // Asks for the diff of name (a plain name in the folder); loaded() follows unless another
  // request comes first.
  void request(const std::filesystem::path& name);

 signals:
  void loaded(const std::filesystem::path& name, const htmlbatch::FileDiffLines& diff);

 private:
  void work();

  const ConversionOptions options_;
  const std::filesystem::path folder_;
  const DiffBounds bounds_;
  Preview preview_;  // used on the loader's thread only
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::filesystem::path> pending_;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace htmlbatch

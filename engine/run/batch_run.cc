#include "batch_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "file_converter.h"
#include "system_error.h"
#include "worker_pool.h"

namespace htmlbatch {
namespace {

// The bytes of input that make one more worker thread worth starting.
constexpr std::uint64_t kBytesPerJob = 64 * 1024;

// Makes the output folder, or says why it cannot be used: a name that stands there already is
// fine when it is (or links to) a folder.
int makeOutputFolder(FileSystem& fileSystem, const std::string& path) {
  const int err = fileSystem.makeFolder(path);
  if (err != EEXIST) return err;
  FileIdentity identity;
  if (const int statError = fileSystem.identifyPath(path, &identity)) return statError;
  return identity.kind == FileKind::kFolder ? 0 : ENOTDIR;
}

// Makes the output folder and every missing folder above it, as mkdir -p does.
int makeOutputFolderAndParents(FileSystem& fileSystem, const std::string& path) {
  const int err = makeOutputFolder(fileSystem, path);
  if (err != ENOENT) return err;
  // The parent is what stands before the last name; the root and a bare name have none to make.
  const std::size_t end = path.find_last_not_of('/');
  const std::size_t slash = end == std::string::npos ? end : path.rfind('/', end);
  if (slash == std::string::npos || slash == 0) return err;
  if (const int parentError = makeOutputFolderAndParents(fileSystem, path.substr(0, slash))) {
    return parentError;
  }
  return makeOutputFolder(fileSystem, path);
}

}  // namespace

BatchRun::BatchRun(EncodingPolicy policy, FileSystem& fileSystem, int jobs)
    : policy_(std::move(policy)),
      fileSystem_(fileSystem),
      jobs_(jobs > 0 ? jobs : defaultJobCount()) {}

RunResult BatchRun::run(const ConversionOptions& options, const std::filesystem::path& sourceFolder,
                        const std::vector<std::filesystem::path>& fileNames,
                        RunObserver* observer) {
  return run(options, sourceFolder, fileNames, observer, RunPlacement{});
}

SourceIdentities BatchRun::identify(const std::filesystem::path& folder,
                                    const std::vector<std::filesystem::path>& names,
                                    std::uint64_t* bytes) const {
  std::uint64_t unwanted = 0;
  return *FileConverter::findSources(fileSystem_, folder.native(), names,
                                     bytes ? bytes : &unwanted);
}

RunResult BatchRun::run(const ConversionOptions& options, const std::filesystem::path& sourceFolder,
                        const std::vector<std::filesystem::path>& fileNames, RunObserver* observer,
                        const RunPlacement& placement) {
  // Paths are joined as texts, exactly as the user sees them: folder + "/" + name.
  const std::string& folder = sourceFolder.native();
  RunResult result;
  result.outputFolder = placement.outputFolder.empty()
                            ? folder + "/" + policy_.fileSystemName(options.outputFolderName)
                            : placement.outputFolder;
  result.outputFolderError =
      placement.makeParents ? makeOutputFolderAndParents(fileSystem_, result.outputFolder)
                            : makeOutputFolder(fileSystem_, result.outputFolder);
  if (result.outputFolderFailed()) {
    result.outputFolderDetail = systemErrorText(result.outputFolderError);
    return result;
  }

  // The sources to protect are found once and shared by every converter: every source of a wider
  // run when it gives them, with this folder's bytes. A worker thread costs more than converting
  // a few small pages, so a run takes one job per kBytesPerJob it reads.
  std::uint64_t bytes = placement.sourceBytes;
  std::shared_ptr<const SourceIdentities> sources = placement.sources;
  if (!sources) sources = FileConverter::findSources(fileSystem_, folder, fileNames, &bytes);
  const std::uint64_t worthwhile = 1 + bytes / kBytesPerJob;
  const int jobs = static_cast<int>(std::min<std::uint64_t>(jobs_, worthwhile));
  WorkerPool pool(jobs, [&](RunObserver* relay) {
    auto converter = std::make_unique<FileConverter>(options, policy_, fileSystem_, folder,
                                                     result.outputFolder, relay);
    converter->protectSources(sources);
    return converter;
  });
  result.stopped = pool.run(fileNames, observer);
  return result;
}

}  // namespace htmlbatch

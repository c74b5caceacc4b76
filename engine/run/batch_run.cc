#include "batch_run.h"

#include <cerrno>

#include "file_converter.h"
#include "system_error.h"
#include "worker_pool.h"

namespace htmlbatch {
namespace {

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
                                    const std::vector<std::filesystem::path>& names) const {
  SourceIdentities sources;
  for (const auto& name : names) {
    FileIdentity identity;
    if (fileSystem_.identifyPath(folder.native() + "/" + name.native(), &identity) == 0) {
      sources.insert({identity.device, identity.inode});
    }
  }
  return sources;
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

  FileConverter converter(options, policy_, fileSystem_, folder, result.outputFolder, observer);
  if (placement.sources) {
    converter.protectSources(placement.sources);
  } else {
    converter.protectSources(fileNames);
  }
  if (jobs_ > 1 && fileNames.size() > 1) {
    // The sources to protect are found once and shared by every worker's converter.
    WorkerPool pool(jobs_, [&](RunObserver* relay) {
      auto worker = std::make_unique<FileConverter>(options, policy_, fileSystem_, folder,
                                                    result.outputFolder, relay);
      worker->shareProtectedSources(converter);
      return worker;
    });
    result.stopped = pool.run(fileNames, observer);
    return result;
  }
  for (const auto& name : fileNames) {
    if (observer && observer->stopRequested()) {
      result.stopped = true;
      break;
    }
    const FileReport report = converter.convert(name);
    if (observer) {
      observer->fileFinished(report);
      observer->fileDone(report);
    }
    if (report.outcome == FileOutcome::kStopped) {
      result.stopped = true;
      break;
    }
  }
  return result;
}

}  // namespace htmlbatch

#include "batch_run.h"

#include <sys/stat.h>

#include "file_converter.h"

namespace htmlbatch {

BatchRun::BatchRun(EncodingPolicy policy) : policy_(std::move(policy)) {}

void BatchRun::run(const ConversionOptions& options, const std::filesystem::path& sourceFolder,
                   const std::vector<std::filesystem::path>& fileNames, RunObserver* observer) {
  // Paths are joined as texts, exactly as the user sees them: folder + "/" + name.
  const std::string& folder = sourceFolder.native();
  const std::string outputFolder = folder + "/" + policy_.fileSystemName(options.outputFolderName);
  ::mkdir(outputFolder.c_str(), 0777);  // one level; an existing folder is reused

  FileConverter converter(options, policy_, folder, outputFolder, observer);
  converter.protectSources(fileNames);
  for (const auto& name : fileNames) {
    const FileReport report = converter.convert(name);
    if (observer) observer->fileDone(report);
  }
}

}  // namespace htmlbatch

// BatchRun converts every listed file of a folder into the output subfolder, line by line, through
// the LinePipeline and the OutputWriter. Nothing is raised to the caller: a name that cannot be
// converted is skipped and the run goes on. Sources are never changed, and every output file that
// exists afterwards is a whole conversion of its source.
#pragma once

#include <filesystem>
#include <vector>

#include "conversion_options.h"
#include "encoding_policy.h"
#include "run_observer.h"

namespace htmlbatch {

class BatchRun {
 public:
  // The policy decides how files without a byte-order mark are read; by default the locale's.
  explicit BatchRun(EncodingPolicy policy = EncodingPolicy::fromLocale());

  // Creates sourceFolder + "/" + options.outputFolderName (one level; failure ignored), then
  // converts each name of fileNames (plain names in sourceFolder, in order) into a same-named file
  // there. The observer, when given, hears the outcome of every name.
  void run(const ConversionOptions& options, const std::filesystem::path& sourceFolder,
           const std::vector<std::filesystem::path>& fileNames, RunObserver* observer = nullptr);

 private:
  EncodingPolicy policy_;
};

}  // namespace htmlbatch
